/*
 * Exercises coroutines that run on a component: when their waits end, who owns them, and what
 * stops or frees them. Starting a routine runs its body at once up to the first wait, and later
 * parts run as the world steps. The bodies report through pointers to the test's locals. A Routine
 * moved into StartRoutine belongs to the scheduler, which releases it when it is stopped or cut
 * short. One passed as a named object stays with the caller and can be started again.
 */
#include "platform/routine/Routine.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Time.h"
#include "support/AllocationCounter.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {
struct Host : Component {};

// Shows whether a coroutine's frame still exists. As a local in the body it sets the flag when the
// body begins and clears it when the body ends or the suspended frame is destroyed.
struct Alive {
  bool* flag;
  explicit Alive(bool* f) : flag(f) { *flag = true; }
  ~Alive() { *flag = false; }
};

// The coroutine frame keeps the reference, not a copy, so the caller's wait object must outlive
// the routine.
Routine WaitThenMark(const WaitForSeconds& wait, double* resumedAt) {
  co_await wait;
  *resumedAt = Time::timeAsDouble();
}

class Routines : public test_support::WorldFixture {
 protected:
  // Made on first use. The pointer is not cleared when a test destroys the host, so such a test
  // goes on with another component.
  Host& host() {
    if (!host_) host_ = &scene().CreateObject("host").AddComponent<Host>();
    return *host_;
  }
  Host* host_ = nullptr;
};
}  // namespace

TEST_F(Routines, ATimedWaitEndsOnTheFirstFrameAfterItHasElapsed) {
  struct Case {
    float seconds;
    float timeScale;
  };
  // Waits are measured in game time: at scale 0.5 a wait of 0.5 s takes about one real second of
  // frames. The zero wait still has to last until a later frame.
  for (const Case k : {Case{0.5f, 1.0f}, Case{0.25f, 1.0f}, Case{0.5f, 0.5f}, Case{0.0f, 1.0f}}) {
    Time::SetTimeScale(k.timeScale);
    const WaitForSeconds wait(k.seconds);
    double resumedAt = -1;
    const double startedAt = Time::timeAsDouble();
    host().StartRoutine(WaitThenMark(wait, &resumedAt));
    EXPECT_EQ(resumedAt, -1) << "never resumes within the frame it started";
    int frames = 0;
    // The cap ends the loop if the routine never resumes. resumedAt is then still -1, elapsed is
    // negative and the check below fails.
    while (resumedAt < 0 && frames < 1000) {
      world().Step(kFrame);
      ++frames;
    }
    const double elapsed = resumedAt - startedAt;
    EXPECT_GE(elapsed, k.seconds - 1e-6);
    EXPECT_LT(elapsed, k.seconds + kFrame * k.timeScale + 1e-6) << "at most one frame late";
  }
}

TEST_F(Routines, RealTimeWaitsIgnoreTheTimeScale) {
  bool done = false;
  // The lambdas here take pointers as parameters instead of capturing. Parameters are copied into
  // the coroutine frame, whereas captures live in the lambda object, a temporary that is gone
  // before the routine resumes.
  host().StartRoutine([](bool* d) -> Routine {
    co_await WaitForRealSeconds{0.5f};
    *d = true;
  }(&done));
  // Game time now stands still, so only the real clock can end the wait, between the checks at
  // 0.45 and 0.55 s.
  Time::SetTimeScale(0.0f);
  Seconds(0.45f);
  EXPECT_FALSE(done);
  Seconds(0.1f);
  EXPECT_TRUE(done);
}

TEST_F(Routines, NextFrameConditionsAndOtherRoutines) {
  std::vector<std::string> steps;
  bool gate = false;
  Routine inner = [](std::vector<std::string>* s) -> Routine {
    co_await NextFrame{};
    s->push_back("inner done");
  }(&steps);
  host().StartRoutine([](std::vector<std::string>* s, bool* g, Routine* in) -> Routine {
    s->push_back("begin");
    co_await WaitUntil{[g] { return *g; }};
    s->push_back("gate open");
    // Holds the outer routine until the inner one has ended. The test keeps the inner Routine
    // object, so this pointer stays valid throughout.
    co_await *in;
    s->push_back("after inner");
  }(&steps, &gate, &inner));
  Frames(3);
  EXPECT_EQ(steps, (std::vector<std::string>{"begin"}));
  gate = true;
  Frames(1);
  host().StartRoutine(inner);
  Frames(3);
  EXPECT_EQ(steps, (std::vector<std::string>{"begin", "gate open", "inner done", "after inner"}));
}

TEST_F(Routines, StopPausesStartResumesAtOnceAndAFinishedOneStaysFinished) {
  int passes = 0;
  bool keepGoing = true;
  const WaitForSeconds wait(1.0f);
  Routine loop = [](int* n, bool* go, const WaitForSeconds* w) -> Routine {
    while (*go) {
      ++*n;
      co_await *w;
    }
  }(&passes, &keepGoing, &wait);
  host().StartRoutine(loop);
  EXPECT_EQ(passes, 1);
  host().StopRoutine(loop);
  Seconds(3.0f);
  EXPECT_EQ(passes, 1) << "a stopped routine stays where it waits";
  host().StartRoutine(loop);
  EXPECT_EQ(passes, 2) << "starting it again runs its next pass at once";
  keepGoing = false;
  // The second pass began waiting for 1 s when the routine was started again. Once that ends, the
  // loop finds keepGoing false and the body runs out.
  Seconds(1.1f);
  EXPECT_TRUE(loop.done());
  host().StartRoutine(loop);
  EXPECT_EQ(passes, 2) << "a finished routine does nothing when started";
}

TEST_F(Routines, RoutinesDieWithTheirComponentAndStopWithTheirObject) {
  bool alive = false;
  auto body = [](bool* a) -> Routine {
    Alive guard(a);
    for (;;) co_await NextFrame{};
  };
  host().StartRoutine(body(&alive));
  EXPECT_TRUE(alive);
  scene().Destroy(host());
  Frames(1);
  EXPECT_FALSE(alive) << "the frame is destroyed with its component";

  auto& other = scene().CreateObject("other").AddComponent<Host>();
  int ticks = 0;
  other.StartRoutine([](int* t) -> Routine {
    for (;;) {
      ++*t;
      co_await NextFrame{};
    }
  }(&ticks));
  Frames(2);
  other.sceneObject().SetActive(false);
  // Read after the object was switched off, so any tick during the next three frames would mean
  // that the routine had come back.
  const int before = ticks;
  other.sceneObject().SetActive(true);
  Frames(3);
  EXPECT_EQ(ticks, before) << "deactivation stops routines; activation does not restart them";
}

TEST_F(Routines, StartingOnAnInactiveObjectIsRefused) {
  host().sceneObject().SetActive(false);
  bool ran = false;
  host().StartRoutine([](bool* r) -> Routine {
    *r = true;
    // Makes the lambda a coroutine although it never waits. Its body then runs only when the
    // routine is started, not when the lambda is called.
    co_return;
  }(&ran));
  EXPECT_FALSE(ran);
  EXPECT_TRUE(log_.Contains(LogLevel::Error, "A routine cannot start on host: the object is inactive."));
}

TEST_F(Routines, AnOwnedRoutineStoppedByIdIsReleased) {
  bool alive = false;
  const std::uint64_t id = host().StartRoutine([](bool* a) -> Routine {
    Alive guard(a);
    for (;;) co_await NextFrame{};
  }(&alive));
  EXPECT_TRUE(alive);
  // The Routine object was moved into the scheduler, so the id is the only way left to stop it.
  // The frame is freed within this call; no step comes between.
  host().StopRoutine(id);
  EXPECT_FALSE(alive);
  EXPECT_EQ(RoutineScheduler::ScheduledCount(), 0u);
}

TEST_F(Routines, AnExceptionEndsTheRoutineWithAnError) {
  host().StartRoutine([]() -> Routine {
    co_await NextFrame{};
    // Thrown while the world is stepping. It must end only this routine and turn into a log entry,
    // not escape from Frames.
    throw std::runtime_error("boom");
  }());
  Frames(2);
  EXPECT_TRUE(log_.Contains(LogLevel::Error, "A routine stopped with an error: boom"));
  EXPECT_EQ(RoutineScheduler::ScheduledCount(), 0u);
}

namespace {
Routine WaitFramesThenCount(int frames, int* finished) {
  for (int i = 0; i < frames; ++i) co_await NextFrame{};
  ++*finished;
}

Routine GuardForever(bool* alive) {
  Alive guard(alive);
  for (;;) co_await NextFrame{};
}
}  // namespace

TEST_F(Routines, AFinishedRoutinesFrameIsHandedToTheNextOne) {
  int finished = 0;
  Routine first = WaitFramesThenCount(1, &finished);
  // Taken before the move, which hands the frame over to the scheduler. Both routines come from
  // the same function, so their frames have the same size and the second can take the place the
  // first gave back.
  void* const frame = first.handle().address();
  host().StartRoutine(std::move(first));
  Frames(2);
  ASSERT_EQ(finished, 1);
  Routine second = WaitFramesThenCount(1, &finished);
  EXPECT_EQ(second.handle().address(), frame);
}

TEST_F(Routines, StartingStoppingAndEndingRoutinesAllocatesNothingOnceFramesExist) {
  int finished = 0;
  bool alive = false;
  // Owned and borrowed routines on components that never ran one before, and a stop by id.
  auto round = [&](std::vector<Host*>& hosts) {
    for (Host* h : hosts) h->StartRoutine(WaitFramesThenCount(2, &finished));
    // Borrowed, so the scheduler must be done with it before round returns and destroys it. It
    // finishes after one frame, well within the three stepped below.
    Routine kept = WaitFramesThenCount(1, &finished);
    hosts[0]->StartRoutine(kept);
    const std::uint64_t stopped = hosts[1]->StartRoutine(GuardForever(&alive));
    Frames(3);
    hosts[1]->StopRoutine(stopped);
  };
  std::vector<Host*> warm;
  std::vector<Host*> fresh;
  // Both sets of hosts are made before measuring, so creating components is not counted. The fresh
  // ones also show that a component's first routine needs no memory of its own.
  for (int i = 0; i < 40; ++i) warm.push_back(&scene().CreateObject("warm").AddComponent<Host>());
  for (int i = 0; i < 40; ++i) fresh.push_back(&scene().CreateObject("fresh").AddComponent<Host>());
  round(warm);  // the frames and the schedule exist now

  const long allocations = test_support::AllocationsDuring([&] { round(fresh); });
  if (test_support::kAllocationsCounted) {
    EXPECT_EQ(allocations, 0);
  }
  // Each round finishes 40 owned routines and the kept one, 82 in all; the guarded routine never
  // finishes and is stopped by its id.
  EXPECT_EQ(finished, 2 * (40 + 1));
  EXPECT_FALSE(alive);
  EXPECT_EQ(RoutineScheduler::ScheduledCount(), 0u);
}

TEST_F(Routines, DeactivatingAnObjectReleasesTheRoutinesNobodyCanResume) {
  // A pooled object starts a fresh routine every time it comes back; the ones cut short by its
  // deactivation must not pile up.
  bool alive = false;
  int passes = 0;
  const WaitForSeconds wait(5.0f);
  Routine kept = [](int* n, const WaitForSeconds* w) -> Routine {
    for (;;) {
      ++*n;
      co_await *w;
    }
  }(&passes, &wait);
  // The first pass runs here. The 5 s wait cannot end before the first cycle switches the object
  // off, so passes stays at 1 until the restart at the end.
  host().StartRoutine(kept);
  auto cycle = [&] {
    host().sceneObject().SetActive(true);
    host().StartRoutine(GuardForever(&alive));
    Frames(1);
    host().sceneObject().SetActive(false);
  };
  // The first frames of this size are carved, and the schedule grows to hold a deactivation's
  // vacated places until the next pass.
  cycle();
  cycle();
  long allocations = 0;
  for (int cycles = 2; cycles < 200; ++cycles) {
    allocations += test_support::AllocationsDuring(cycle);
    // Checked after every cycle, as the next one would set the flag again. Leaving at the first
    // failure reports it once instead of up to 198 times.
    if (alive) {
      ADD_FAILURE() << "cycle " << cycles << ": the cut-short routine is still alive";
      break;
    }
  }
  if (test_support::kAllocationsCounted) {
    EXPECT_EQ(allocations, 0);
  }
  host().sceneObject().SetActive(true);
  host().StartRoutine(kept);
  EXPECT_EQ(passes, 2) << "a routine object the component keeps is only stopped, and resumes";
}

TEST_F(Routines, ARoutineIsNotDestroyedWhileAnotherItStartedStopsIt) {
  Host& other = scene().CreateObject("other").AddComponent<Host>();
  bool ranOn = false;
  host().StartRoutine([](Host* self, Host* helper, bool* after) -> Routine {
    // Waiting first means the scheduler is the one resuming the body when the stop arrives.
    co_await NextFrame{};
    // The helper's routine deactivates this routine's own object before its first wait.
    helper->StartRoutine([](Host* target) -> Routine {
      // The outer routine is still on the call stack here, inside StartRoutine. Freeing its frame
      // now would destroy the parameters it uses next, so its release has to wait until it
      // suspends or ends.
      target->sceneObject().SetActive(false);
      co_return;
    }(self));
    *after = true;
  }(&host(), &other, &ranOn));
  Frames(2);
  EXPECT_TRUE(ranOn) << "the routine runs on to its next wait with its frame intact";
  EXPECT_EQ(RoutineScheduler::ScheduledCount(), 0u);
}
