/*
 * Checks how tweens change values over time, when their callbacks run and how they end. A typical
 * test creates tweens through the static Tweens functions, advances the world by Frames, Seconds
 * or world().Step, then compares the animated value, counters raised by the callbacks and
 * Tweens::Count(). Tweens write through references to the test's local variables or to the nodes
 * of scene objects, and the callbacks capture locals by reference, so those must outlive the
 * updates that use them. The set of live tweens is shared state, which is why tests that loop over
 * cases call Tweens::Reset at the top of each pass.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TweenFixture.h"
#include "platform/core/Time.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"

using namespace engine;

namespace {
// Tweens of duration d reach their end on the first frame at which d seconds have passed; the
// checks below allow that one frame of slack.
constexpr int kSlackFrames = 1;

class TweenTest : public tween_test::TweenFixture {};
}  // namespace

TEST_F(TweenTest, AMoveEndsExactlyOnItsEndOnTheFrameItsDurationIsUp) {
  SceneObject& mover = MakeObject("mover", {1.0f, 2.0f, 3.0f});
  const Vec3 end{10.1f, -2.7f, 0.3f};
  int completions = 0;
  Tweens::Move(mover.node(), end, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });

  Frames(30);
  // Half of the 1 s is over, so x should be near 1 + 9.1 * 0.5 = 5.55. The tolerance is the
  // distance a linear move covers in one frame.
  EXPECT_NEAR(mover.node().position().x, 1.0f + (10.1f - 1.0f) * 0.5f, (10.1f - 1.0f) * kFrame * kSlackFrames);
  // The comparison is exact on purpose: the last update has to write the end value itself, because
  // an interpolated result could differ by a rounding error.
  const int frames = FramesUntil([&] { return mover.node().position() == end; });
  EXPECT_GE(30 + frames, 60);
  EXPECT_LE(30 + frames, 60 + kSlackFrames);
  EXPECT_EQ(completions, 1);
  Frames(10);
  EXPECT_EQ(mover.node().position(), end);
  EXPECT_EQ(completions, 1) << "completion runs once";
  EXPECT_EQ(Tweens::Count(), 0u);
}

TEST_F(TweenTest, CallbacksRunInOrderAroundTheValueChanges) {
  float value = 0.0f;
  std::vector<std::string> journal;
  // Three frames of duration give three updates, and the five frames run below leave room for the
  // end and for showing that nothing follows it.
  Tweens::To(value, 1.0f, 3 * kFrame)
      .OnStart([&] { journal.push_back("start " + std::to_string(value)); })
      .OnUpdate([&] { journal.push_back("update"); })
      .OnComplete([&] { journal.push_back("complete " + std::to_string(value)); })
      .OnKill([&] { journal.push_back("kill"); });
  EXPECT_TRUE(journal.empty()) << "nothing runs before the first update";
  Frames(5);
  // The start callback still sees 0 because it runs before the first write, and the completion
  // sees 1 because the end value is written first. Kill also follows a normal completion, so it
  // marks the end of the tween however that came about.
  EXPECT_EQ(journal,
            (std::vector<std::string>{"start 0.000000", "update", "update", "update", "complete 1.000000", "kill"}));
}

TEST_F(TweenTest, TheDelayComesFirstAndTheStartValueIsReadWhenItEnds) {
  SceneObject& mover = MakeObject("mover");
  bool started = false;
  Tweens::MoveX(mover.node(), 10.0f, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear).OnStart([&] { started = true; });
  Seconds(0.45f);
  EXPECT_FALSE(started);
  mover.node().SetPosition({5.0f, 1.0f, 0.0f});  // moved by something else during the delay
  // About 0.567 s have now passed, 0.067 s of them moving. From 5 towards 10 in 0.5 s that gives
  // roughly 5.7, inside the bounds below; a start value read at creation would give about 1.3.
  Seconds(0.1f + kFrame);
  EXPECT_TRUE(started);
  EXPECT_GT(mover.node().position().x, 5.0f) << "runs from where it was when the delay ended";
  EXPECT_LT(mover.node().position().x, 7.0f);
  const int frames = FramesUntil([&] { return mover.node().position().x == 10.0f; });
  EXPECT_GT(frames, 0);
  EXPECT_EQ(mover.node().position().y, 1.0f) << "a one-axis move leaves the other axes";
}

TEST_F(TweenTest, IgnoringTheTimeScaleRunsOnRealTimeAndDelayedCallsDoSoByDefault) {
  Time::SetTimeScale(0.0f);
  float scaled = 0.0f;
  float real = 0.0f;
  Tweens::To(scaled, 1.0f, 0.5f);
  // The second argument makes the tween ignore the time scale; the tween above keeps the default
  // and stays at 0 while the scale is 0.
  Tweens::To(real, 1.0f, 0.5f).SetUpdate(UpdateKind::Normal, true);
  bool realCall = false;
  bool scaledCall = false;
  Tweens::DelayedCall(0.5f, [&] { realCall = true; });
  // Passing false ties the call to scaled time, the opposite of the default used just above.
  Tweens::DelayedCall(
      0.5f, [&] { scaledCall = true; }, false);

  Seconds(0.45f);
  EXPECT_GT(real, 0.0f);
  EXPECT_FALSE(realCall);
  Seconds(0.05f + kFrame * kSlackFrames);
  EXPECT_EQ(real, 1.0f);
  EXPECT_TRUE(realCall);
  EXPECT_EQ(scaled, 0.0f) << "scaled time stands still";
  EXPECT_FALSE(scaledCall);

  Time::SetTimeScale(2.0f);
  // At double speed 0.25 s of real time is 0.5 s of scaled time, the full duration, since nothing
  // was gained while the scale was 0.
  Seconds(0.25f + kFrame * kSlackFrames);
  EXPECT_EQ(scaled, 1.0f) << "twice as fast";
  EXPECT_TRUE(scaledCall);
}

TEST_F(TweenTest, PhysicsStepTweensAdvanceInWholeSteps) {
  float physics = 0.0f;
  float frame = 0.0f;
  // Physics tweens see simulated time: after the first Step 0.04 s of 0.1 s has been simulated,
  // hence 0.4, while the per-frame tween has already counted all 0.05 s.
  Tweens::To(physics, 1.0f, 0.1f).SetEase(Ease::Linear).SetUpdate(UpdateKind::Physics);
  Tweens::To(frame, 1.0f, 0.1f).SetEase(Ease::Linear);
  world().Step(0.05f);  // two 0.02 s steps, 0.01 s carried over
  EXPECT_NEAR(physics, 0.4f, 1e-5f);
  EXPECT_NEAR(frame, 0.5f, 1e-5f);
  // The 0.01 s carried over and these 0.03 s make 0.04 s, so the value reaches 0.8 rather than the
  // 0.7 that whole steps from 0.03 s alone would give plus nothing.
  world().Step(0.03f);  // two more steps
  EXPECT_NEAR(physics, 0.8f, 1e-5f);
  world().Step(0.02f);  // the fifth step
  EXPECT_EQ(physics, 1.0f);
}

TEST_F(TweenTest, KillingByIdCompletesOnlyWhenAsked) {
  for (const bool complete : {false, true}) {
    SCOPED_TRACE(complete ? "complete" : "no complete");
    // Both passes run in one world, so the tween state is reset before each.
    Tweens::Reset();
    SceneObject& mover = MakeObject("mover");
    SceneObject& other = MakeObject("other");
    int completions = 0;
    int kills = 0;
    Tweens::Move(mover.node(), {4.0f, 0.0f, 0.0f}, 1.0f).SetId("walk").OnComplete([&] { ++completions; }).OnKill([&] {
      ++kills;
    });
    // A tween still in its delay counts as a match for its id, and completing it makes it jump to
    // its end although it never started.
    Tweens::MoveY(mover.node(), 4.0f, 1.0f).SetId("walk").SetDelay(5.0f);  // still waiting
    Tweens::Move(other.node(), {4.0f, 0.0f, 0.0f}, 1.0f).SetId(std::string("run"));
    Frames(10);
    ASSERT_TRUE(Tweens::IsTweening("walk"));

    EXPECT_EQ(Tweens::Kill("walk", complete), 2);
    EXPECT_FALSE(Tweens::IsTweening("walk"));
    EXPECT_TRUE(Tweens::IsTweening("run"));
    EXPECT_EQ(completions, complete ? 1 : 0);
    // One, not two, because only the first of the two "walk" tweens carries callbacks.
    EXPECT_EQ(kills, 1);
    if (complete) {
      // The order of completion matters here: Move writes the whole position, so if it finished
      // after MoveY it would put y back to 0.
      EXPECT_EQ(mover.node().position(), Vec3(4.0f, 4.0f, 0.0f)) << "both jumped to their ends";
    } else {
      EXPECT_GT(mover.node().position().x, 0.0f);
      EXPECT_LT(mover.node().position().x, 4.0f);
      EXPECT_EQ(mover.node().position().y, 0.0f);
    }
    const Vec3 after = mover.node().position();
    // Seventy frames outlast the 1 s move, so a surviving tween would have carried the object to
    // its end by now.
    Frames(70);
    EXPECT_EQ(mover.node().position(), after) << "dead tweens do not move it";
  }
}

// All four tweens write the same float, which is harmless because only the number of matches is
// checked.
TEST_F(TweenTest, IdsOfEachKindMatchOnlyTheirOwnKind) {
  SceneObject& owner = MakeObject();
  float value = 0.0f;
  Tweens::To(value, 1.0f, 1.0f).SetId(7);
  Tweens::To(value, 1.0f, 1.0f).SetId("7");
  Tweens::To(value, 1.0f, 1.0f).SetId(owner);
  Tweens::To(value, 1.0f, 1.0f);
  EXPECT_EQ(Tweens::Kill(7), 1);
  // An id made from an object equals one made from its instance id, so either form can be used to
  // kill the tween.
  EXPECT_EQ(Tweens::Kill(owner.GetInstanceID()), 1);
  EXPECT_EQ(Tweens::Kill(TweenId{}), 0) << "the empty id names no tween";
  // The tween with the string "7" and the one without an id are left: the number 7 did not match
  // the string, nor the empty id the missing one.
  EXPECT_EQ(Tweens::Count(), 2u);
  EXPECT_EQ(TweenId("a"), TweenId(std::string("a")));
  EXPECT_NE(TweenId(7), TweenId("7"));
  // Ids that compare equal must also hash equal, or lookups in a hash container would miss them.
  EXPECT_EQ(std::hash<TweenId>{}(TweenId(owner)), std::hash<TweenId>{}(TweenId(owner.GetInstanceID())));
}

TEST_F(TweenTest, KillAllAndKillTargetEndEverythingTheyName) {
  SceneObject& a = MakeObject("a");
  SceneObject& b = MakeObject("b");
  int kills = 0;
  Tweens::Move(a.node(), Vec3(1.0f), 1.0f).OnKill([&] { ++kills; });
  Tweens::Scale(a.node(), 2.0f, 1.0f).OnKill([&] { ++kills; });
  Tweens::Move(b.node(), Vec3(1.0f), 1.0f).OnKill([&] { ++kills; });
  // A delayed call is itself a tween: it has a kill callback and counts towards Count and KillAll,
  // but has no target that KillTarget could match.
  Tweens::DelayedCall(1.0f, [] {}).OnKill([&] { ++kills; });
  Frames(2);
  // The tweens were made from the node and are killed through its object, so both name the same
  // target. The move and the scale match.
  EXPECT_EQ(Tweens::KillTarget(a), 2);
  EXPECT_EQ(Tweens::Count(), 2u);
  // Killing with completion puts b at its end after only two of sixty frames. Each of the four
  // kill callbacks has then run once.
  EXPECT_EQ(Tweens::KillAll(true), 2);
  EXPECT_EQ(b.node().position(), Vec3(1.0f));
  EXPECT_EQ(kills, 4);
  EXPECT_EQ(Tweens::Count(), 0u);
}

TEST_F(TweenTest, CallbacksMayKillTheirOwnTweenAndOthers) {
  float a = 0.0f;
  float b = 0.0f;
  int updates = 0;
  int kills = 0;
  Tween self;
  // The callback captures the handle by reference before it is assigned. That works because no
  // callback runs until the first update, when self already refers to this tween.
  self = Tweens::To(a, 1.0f, 1.0f)
             .OnUpdate([&] {
               if (++updates == 5) self.Kill(true);  // completing from inside its own update
             })
             .OnKill([&] { ++kills; });
  Tweens::To(b, 1.0f, 2 * kFrame).SetId("b").OnComplete([] {
    Tweens::Kill("b");  // itself, while completing
    Tweens::Kill("victim");
  });
  bool victimCompleted = false;
  // The victim writes to the same float as "b", so b staying at 1 below shows that it made no
  // further change after being killed.
  Tweens::To(b, 5.0f, 1.0f).SetId("victim").OnComplete([&] { victimCompleted = true; });
  // Twenty frames are far short of the 1 s durations, so a can only have reached 1 through the
  // completing kill.
  Frames(20);
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(updates, 5) << "the completion does not re-enter the running update callback";
  EXPECT_EQ(kills, 1);
  EXPECT_FALSE(victimCompleted);
  EXPECT_EQ(b, 1.0f);
  EXPECT_EQ(Tweens::Count(), 0u);
}

TEST_F(TweenTest, EveryCallbackMayKillItsOwnTweenWithOrWithoutCompleting) {
  enum class Hook { Start, Update, Complete, Kill };
  for (const Hook hook : {Hook::Start, Hook::Update, Hook::Complete, Hook::Kill}) {
    for (const bool complete : {false, true}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(hook)) + (complete ? " completing" : ""));
      Tweens::Reset();
      float value = 0.0f;
      int completions = 0;
      int kills = 0;
      Tween tween = Tweens::To(value, 1.0f, 0.1f);
      // Builds the callback for one hook: it raises the counter, if there is one, and kills the
      // tween when it is the hook under test. The parameters are captured by value because they
      // are gone once this lambda returns; tween, hook and complete are captured by reference and
      // stay alive through the pass.
      const auto counted = [&](Hook which, int* counter) {
        return [&, which, counter] {
          if (counter) ++*counter;
          if (which == hook) tween.Kill(complete);
        };
      };
      tween.OnStart(counted(Hook::Start, nullptr))
          .OnUpdate(counted(Hook::Update, nullptr))
          .OnComplete(counted(Hook::Complete, &completions))
          .OnKill(counted(Hook::Kill, &kills));
      Seconds(0.2f);
      // Only a plain kill from the start or update callback cuts the tween short. By the time
      // complete or kill runs the end value is already written, and a further completing kill must
      // not count a second completion.
      const bool killedEarly = (hook == Hook::Start || hook == Hook::Update) && !complete;
      EXPECT_EQ(kills, 1);
      EXPECT_EQ(completions, killedEarly ? 0 : 1);
      EXPECT_EQ(value == 1.0f, !killedEarly);
      EXPECT_FALSE(tween.IsActive());
      EXPECT_EQ(Tweens::Count(), 0u);
    }
  }
}

TEST_F(TweenTest, AKillFromACallbackReachesTweensEndingInTheSameUpdate) {
  float a = 0.0f;
  float b = 0.0f;
  int completions = 0;
  // The id also names the tween that is completing, so this callback kills its own tween along
  // with the other one.
  const auto first = [&] {
    ++completions;
    Tweens::Kill("pair");
  };
  Tweens::To(a, 1.0f, 0.1f).SetId("pair").OnComplete(first);
  Tweens::To(b, 1.0f, 0.1f).SetId("pair").OnComplete(first);
  Seconds(0.2f);
  EXPECT_EQ(completions, 1) << "whichever ends first kills the other before its end";
  // Comparing the two results for inequality demands that exactly one float reached its end,
  // without fixing which of the two is stepped first.
  EXPECT_NE(a == 1.0f, b == 1.0f);
  EXPECT_EQ(Tweens::Count(), 0u);
}

TEST_F(TweenTest, KillAllFromACallbackStopsTheRestOfTheUpdate) {
  // The vector gets its full size up front, as the tweens refer to its elements and growing it
  // could move them.
  std::vector<float> values(4, 0.0f);
  for (float& v : values) Tweens::To(v, 1.0f, 1.0f).OnUpdate([] { Tweens::KillAll(); });
  Frames(3);
  int moved = 0;
  for (float v : values) moved += v > 0.0f;
  // The first tween stepped writes its value and then kills all four, so the other three die
  // before their first write.
  EXPECT_EQ(moved, 1);
  EXPECT_EQ(Tweens::Count(), 0u);
}

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedDiesQuietly) {
  SceneObject& mover = MakeObject("mover");
  int callbacks = 0;
  Tweens::Move(mover.node(), Vec3(5.0f), 1.0f)
      .OnUpdate([&] { ++callbacks; })
      .OnComplete([&] { ++callbacks; })
      .OnKill([&] { ++callbacks; });
  float free = 0.0f;
  // The last argument ties a tween of a plain float to the life of an object, although the object
  // is not what it animates.
  Tweens::To(free, 1.0f, 1.0f, &mover).OnKill([&] { ++callbacks; });
  Frames(5);
  const int before = callbacks;
  // Destroying the target ends both tweens without the kill callback, unlike an explicit Kill.
  scene().Destroy(mover);
  Frames(2);
  EXPECT_EQ(callbacks, before);
  EXPECT_EQ(Tweens::Count(), 0u);
  const float frozen = free;
  Frames(2);
  EXPECT_EQ(free, frozen);
}

TEST_F(TweenTest, ATweenMadeInsideAnUpdateStartsOnTheNextOne) {
  float first = 0.0f;
  float second = 0.0f;
  int secondUpdates = 0;
  Tweens::To(first, 1.0f, kFrame).OnComplete([&] {
    Tweens::To(second, 1.0f, 1.0f).OnUpdate([&] { ++secondUpdates; });
  });
  world().Step(kFrame);
  EXPECT_EQ(first, 1.0f);
  EXPECT_EQ(secondUpdates, 0) << "not stepped in the update that made it";
  world().Step(kFrame);
  EXPECT_EQ(secondUpdates, 1);
  // With a duration of 1 s and an end of 1, the time elapsed is also the progress, so the expected
  // value is simply the eased kFrame.
  EXPECT_NEAR(second, EaseValue(kDefaultEase, kFrame), 1e-5f) << "one frame's worth, not two";
}

TEST_F(TweenTest, LoopsRestartOrComeBack) {
  struct Case {
    LoopType type;
    int loops;
    float at0_75;  // value 0.75 s in, each loop 0.5 s
    float end;
  };
  for (const Case c : {Case{LoopType::Restart, 3, 0.5f, 1.0f}, Case{LoopType::Yoyo, 2, 0.5f, 0.0f},
                       Case{LoopType::Yoyo, 3, 0.5f, 1.0f}}) {
    SCOPED_TRACE(c.loops);
    Tweens::Reset();
    float value = 0.0f;
    int completions = 0;
    Tweens::To(value, 1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] { ++completions; });
    Seconds(0.75f);
    // At 0.75 s the second loop is half over, so the value is 0.5 whether it is rising again or
    // coming back. A full range in 0.5 s changes by two units a second, hence two frames' worth of
    // tolerance.
    EXPECT_NEAR(value, c.at0_75, 2 * kFrame * kSlackFrames);
    EXPECT_EQ(completions, 0);
    // Runs out what is left of all loops: 0.75 s for three loops, 0.25 s for two. Completion is
    // counted once for the whole tween, not per loop.
    Seconds(0.5f * c.loops - 0.75f + kFrame * kSlackFrames);
    EXPECT_EQ(value, c.end);
    EXPECT_EQ(completions, 1);
  }
}

TEST_F(TweenTest, EndlessLoopsRunUntilKilledAndCompleteAtTheEndOfALoop) {
  float value = 0.0f;
  Tweens::To(value, 2.0f, 0.5f).SetLoops(-1, LoopType::Yoyo).SetId("pulse");
  // This is 200.5 loops of 0.5 s, so the value is halfway through a loop and strictly between the
  // ends.
  Seconds(100.25f);
  EXPECT_TRUE(Tweens::IsTweening("pulse"));
  EXPECT_GT(value, 0.0f);
  EXPECT_LT(value, 2.0f);
  EXPECT_EQ(Tweens::Complete("pulse"), 1);
  EXPECT_TRUE(value == 0.0f || value == 2.0f) << value;
}

TEST_F(TweenTest, SpeedBasedTweensTakeDistanceOverSpeed) {
  SceneObject& mover = MakeObject("mover");
  SceneObject& turner = MakeObject("turner");
  float value = 4.0f;
  struct Case {
    const char* name;
    Tween tween;
    float duration;
    int endFrame = -1;
  };
  // With SetSpeedBased the third argument is a speed. The durations follow from the distance: the
  // move from the origin to (6, 0, 8) is 10 long, and 10 / 4 = 2.5 s.
  Case cases[] = {
      {"move 10 m at 4 m/s", Tweens::Move(mover.node(), {6.0f, 0.0f, 8.0f}, 4.0f).SetSpeedBased(), 2.5f},
      {"float by 6 at 3 a second", Tweens::To(value, -2.0f, 3.0f).SetSpeedBased(), 2.0f},
      {"turn 90 degrees at 60 a second", Tweens::Rotate(turner.node(), Vec3(0.0f, 90.0f, 0.0f), 60.0f).SetSpeedBased(),
       1.5f},
  };
  for (int frame = 1; frame <= 200; ++frame) {
    world().Step(kFrame);
    for (Case& c : cases)
      if (c.endFrame < 0 && !c.tween.IsActive()) c.endFrame = frame;
    // The duration depends on the start value, so it is read after the first step, while all three
    // tweens are still running.
    if (frame == 1) {
      for (const Case& c : cases) EXPECT_NEAR(c.tween.Duration(), c.duration, 1e-4f) << c.name;
    }
  }
  for (const Case& c : cases) EXPECT_NEAR(c.endFrame, c.duration * 60.0f, kSlackFrames) << c.name;
  EXPECT_EQ(mover.node().position(), Vec3(6.0f, 0.0f, 8.0f));
  EXPECT_EQ(value, -2.0f);
}

TEST_F(TweenTest, RelativeAndFromTweensMeasureFromTheStartValue) {
  float relative = 2.0f;
  float from = 2.0f;
  Tweens::To(relative, 3.0f, 0.1f).SetRelative();
  // SetFrom swaps the direction: the value starts at 10 and returns to 2. One frame is a sixth of
  // 0.1 s, so it stands near 10 - 8 / 6 = 8.67 after the first step.
  Tweens::To(from, 10.0f, 0.1f).SetFrom().SetEase(Ease::Linear);
  world().Step(kFrame);
  EXPECT_GT(from, 8.0f) << "starts near the given value";
  Seconds(0.2f);
  EXPECT_EQ(relative, 5.0f);
  EXPECT_EQ(from, 2.0f);
}

TEST_F(TweenTest, GenericValueTweensGoThroughTheirSetters) {
  Vec3 position(0.0f);
  Color color = Color::Black();
  Quat rotation = IdentityQuat();
  float number = 1.0f;
  Tweens::To([&] { return position; }, [&](const Vec3& v) { position = v; }, Vec3(1.0f, 2.0f, 3.0f), 0.2f);
  Tweens::To([&] { return color; }, [&](const Color& c) { color = c; }, Color::White(), 0.2f);
  const Quat turned = Euler(0.0f, 90.0f, 0.0f);
  Tweens::To([&] { return rotation; }, [&](const Quat& q) { rotation = q; }, turned, 0.2f);
  Tweens::To([&] { return number; }, [&](float f) { number = f; }, -1.0f, 0.2f);
  std::vector<float> seen;
  Tweens::Float(10.0f, 20.0f, 0.2f, [&](float f) { seen.push_back(f); }).SetEase(Ease::Linear);
  Seconds(0.1f);
  // Half of the duration has passed, so the angle still to turn is 90 degrees times the uneased
  // remainder.
  EXPECT_NEAR(Angle(rotation, turned), 90.0f * (1.0f - EaseValue(kDefaultEase, 0.5f)), 8.0f) << "a frame of slack";
  Seconds(0.1f + kFrame * kSlackFrames);
  EXPECT_EQ(position, Vec3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(color, Color::White());
  EXPECT_EQ(rotation, turned);
  EXPECT_EQ(number, -1.0f);
  ASSERT_FALSE(seen.empty());
  // The first value reported is one frame into the tween, about 10.83, not the start value 10.
  EXPECT_NEAR(seen.front(), 10.0f + 10.0f * kFrame / 0.2f, 1e-3f);
  EXPECT_EQ(seen.back(), 20.0f);
}

TEST_F(TweenTest, ChangesToARunningFloatTweenTakeEffectAtOnce) {
  float eased = 0.0f;
  float watched = 0.0f;
  float completed = 0.0f;
  float moved = 0.0f;
  Tween a = Tweens::To(eased, 1.0f, 1.0f);
  Tween b = Tweens::To(watched, 1.0f, 1.0f);
  Tweens::To(completed, 1.0f, 1.0f).SetId("done early");
  Tween d = Tweens::To(moved, 1.0f, 0.5f).SetEase(Ease::Linear);
  Seconds(0.25f);
  a.SetEase(Ease::Linear);
  int updates = 0;
  b.OnUpdate([&] { ++updates; });
  EXPECT_EQ(Tweens::Kill("done early", true), 1);
  EXPECT_EQ(completed, 1.0f);
  // The tween is halfway through its only loop. The new settings keep that progress and extend the
  // total to two loops, 1 s.
  d.SetUpdate(UpdateKind::Physics).SetLoops(2, LoopType::Yoyo);
  Seconds(0.25f);
  // The new curve applies to the time already elapsed: 0.5 s of 1 s gives 0.5, with no restart
  // from the moment of the change.
  EXPECT_NEAR(eased, 0.5f, kFrame * kSlackFrames) << "now linear";
  // The callback was attached at 0.25 s, so it counts only the 15 frames since then.
  EXPECT_NEAR(updates, 15, kSlackFrames);
  // A physics step of 0.02 s is longer than a frame, so the moved value may arrive later than the
  // others; two spare frames cover it.
  Seconds(0.5f + 2 * kFrame);
  EXPECT_EQ(moved, 0.0f) << "two yoyo loops end where they began";
  EXPECT_EQ(eased, 1.0f);
  EXPECT_EQ(watched, 1.0f);
}

TEST_F(TweenTest, AHandleOfADeadTweenStaysInertAfterItsRecordIsReused) {
  float a = 0.0f;
  float b = 0.0f;
  Tween first = Tweens::To(a, 1.0f, 1.0f);
  Frames(2);
  first.Kill();
  const std::size_t pool = Tweens::PoolSize();
  const Tween second = Tweens::To(b, 1.0f, 1.0f).SetId("second");
  EXPECT_EQ(second.index(), first.index()) << "the record was reused";
  EXPECT_EQ(Tweens::PoolSize(), pool);
  // Both handles now hold the same index, yet only the second is active, so a handle has to check
  // more than its index.
  EXPECT_FALSE(first.IsActive());
  // If any of these calls reached the reused record, the second tween would be delayed past the
  // check below or would run the failing callback.
  first.SetEase(Ease::InBack).SetDelay(5.0f).SetLoops(3).OnComplete([] { FAIL() << "reached a reused record"; });
  first.Kill();
  first.Complete();
  EXPECT_TRUE(second.IsActive());
  Seconds(1.0f + kFrame * kSlackFrames);
  EXPECT_EQ(b, 1.0f);
  EXPECT_FALSE(second.IsActive()) << "completed tweens are dead too";
}
