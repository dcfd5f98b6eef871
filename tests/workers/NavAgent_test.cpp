#include "workers/NavAgent.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/AnimatorParams.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavWalkable.h"
#include "platform/nav/Navigation.h"
#include "platform/scene/Scene.h"
#include "platform/tween/Tweens.h"
#include "support/WorldFixture.h"

namespace {

using engine::Vec3;

// A walker with nothing of its own: the base as every helper uses it.
class Walker : public NavAgent {};

// Counts the live copies of a callback's capture and tells whether this copy is still alive.
struct Capture {
  explicit Capture(int* live) : live(live) { ++*live; }
  Capture(const Capture& other) : live(other.live) { ++*live; }
  Capture& operator=(const Capture&) = delete;
  ~Capture() {
    --*live;
    alive = false;
  }
  int* live;
  bool alive = true;
};

// A level of walkable boxes and one walker on it, with the "Move" parameter its animator shows.
class NavAgentTest : public test_support::WorldFixture {
 protected:
  engine::SceneObject& Floor(const char* name, const Vec3& min, const Vec3& max) {
    engine::SceneObject& object = scene().CreateObject(name);
    object.node().SetPosition((min + max) * 0.5f);
    object.AddComponent<engine::NavWalkable>().SetBox(Vec3(0.0f), max - min);
    return object;
  }

  // The main floor: x, z in [-10, 10], its top at y = 0.
  void MainFloor() { Floor("floor", Vec3(-10, -0.2f, -10), Vec3(10, 0, 10)); }

  Walker& SpawnWalker(const Vec3& at, float stoppingDistance = 0.3f) {
    engine::SceneObject& object = scene().CreateObject("walker");
    object.node().SetPosition(at);
    agent_ = &object.AddComponent<engine::NavMeshAgent>();
    agent_->SetStoppingDistance(stoppingDistance);
    engine::SceneObject& model = scene().CreateObject("model", &object.node());
    animator_ = &model.AddComponent<engine::Animator>();
    animator_->AddParameter("Move", engine::AnimatorParameterType::Bool);
    walker_ = &object.AddComponent<Walker>();
    Frames(1);
    return *walker_;
  }

  bool Moving() const { return animator_->GetBool(KORVEL::AnimatorParams::Move); }
  Vec3 Position() const { return walker_->node().position(); }
  static float Flat(const Vec3& a, const Vec3& b) { return engine::Distance(Vec3(a.x, 0, a.z), Vec3(b.x, 0, b.z)); }

  // Frames until `done` holds; the frames stepped, or -1 after `limit`.
  int FramesUntil(const std::function<bool()>& done, int limit) {
    for (int frame = 1; frame <= limit; ++frame) {
      Frames(1);
      if (done()) return frame;
    }
    return -1;
  }

  engine::NavMeshAgent* agent_ = nullptr;
  engine::Animator* animator_ = nullptr;
  Walker* walker_ = nullptr;
};

// ---- Walking and arriving --------------------------------------------------------------------

struct WalkCase {
  const char* name;
  bool rotating;
  bool stoppedBefore;  // something had halted the agent before the walk was asked for
};

class NavAgentWalkTest : public NavAgentTest, public ::testing::WithParamInterface<WalkCase> {};

// Either form walks from a halt to the target, ends the walk animation, runs the callback once
// and stays put; only the rotating form turns to the rotation asked for.
TEST_P(NavAgentWalkTest, WalksThereStopsAndCallsBackOnce) {
  const WalkCase& c = GetParam();
  MainFloor();
  engine::Navigation::Build();
  Walker& walker = SpawnWalker(Vec3(-5, 0, -5));
  agent_->SetIsStopped(c.stoppedBefore);

  const Vec3 target(4, 0, 3);
  const engine::Quat facing = engine::Euler(0.0f, 90.0f, 0.0f);
  int calls = 0;
  if (c.rotating) {
    walker.SetAgentTarget(target, facing, [&] { ++calls; });
  } else {
    walker.SetAgentTarget(target, [&] { ++calls; });
  }
  EXPECT_TRUE(Moving());
  EXPECT_FALSE(agent_->isStopped());

  // About 11.4 m at 3.5 m/s.
  const int frames = FramesUntil([&] { return calls > 0; }, 6 * 60);
  ASSERT_GT(frames, 0) << "never arrived; at " << Position().x << ", " << Position().z;
  EXPECT_LE(Flat(Position(), target), agent_->stoppingDistance() + NavAgent::kArrivalMargin + 0.05f);
  EXPECT_FALSE(Moving());
  EXPECT_FALSE(walker.IsWalking());

  Frames(60);
  EXPECT_EQ(calls, 1);
  const float alignment = std::abs(glm::dot(walker.node().rotation(), facing));
  if (c.rotating) {
    EXPECT_GT(alignment, 0.9999f) << "did not turn to the rotation asked for";
  } else {
    EXPECT_LT(alignment, 0.99f) << "turned although asked to keep its heading";
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, NavAgentWalkTest,
                         ::testing::Values(WalkCase{"Rotating", true, false}, WalkCase{"Plain", false, false},
                                           WalkCase{"RotatingFromAHalt", true, true},
                                           WalkCase{"PlainFromAHalt", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavAgentTest, ATargetWithinTheStoppingDistanceArrivesOnceThePathIsReady) {
  MainFloor();
  engine::Navigation::Build();
  Walker& walker = SpawnWalker(Vec3(0, 0, 0), 0.5f);
  int calls = 0;
  walker.SetAgentTarget(Vec3(0.2f, 0, 0.2f), [&] { ++calls; });
  const int frames = FramesUntil([&] { return calls > 0; }, 10);
  EXPECT_GT(frames, 0);
  EXPECT_LE(frames, 2) << "the path is ready after one navigation update";
  Frames(30);
  EXPECT_EQ(calls, 1);
}

// The usual chain: the callback sends the walker on and so replaces itself while it runs.
TEST_F(NavAgentTest, ACallbackThatStartsTheNextWalkRunsToItsEnd) {
  MainFloor();
  engine::Navigation::Build();
  Walker& walker = SpawnWalker(Vec3(0, 0, 0));
  int live = 0;
  bool captureAliveAfterNextWalk = false;
  int secondArrivals = 0;
  {
    const Capture capture(&live);
    walker.SetAgentTarget(Vec3(2, 0, 0), [&walker, &captureAliveAfterNextWalk, &secondArrivals, capture] {
      walker.SetAgentTarget(Vec3(2, 0, 3), [&secondArrivals] { ++secondArrivals; });
      captureAliveAfterNextWalk = capture.alive;
    });
  }
  ASSERT_GT(FramesUntil([&] { return secondArrivals > 0; }, 6 * 60), 0);
  EXPECT_TRUE(captureAliveAfterNextWalk) << "the running callback was destroyed under it";
  EXPECT_EQ(live, 0) << "the first callback is let go once replaced";
  EXPECT_EQ(secondArrivals, 1);
}

TEST_F(NavAgentTest, ANewTargetWhileWalkingReplacesTheCallback) {
  MainFloor();
  engine::Navigation::Build();
  Walker& walker = SpawnWalker(Vec3(0, 0, 0));
  int first = 0;
  int second = 0;
  walker.SetAgentTarget(Vec3(6, 0, 0), [&] { ++first; });
  Frames(20);
  walker.SetAgentTarget(Vec3(0, 0, 4), [&] { ++second; });
  ASSERT_GT(FramesUntil([&] { return second > 0; }, 6 * 60), 0);
  EXPECT_LE(Flat(Position(), Vec3(0, 0, 4)), 0.5f);
  Frames(60);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST_F(NavAgentTest, WithoutACallbackArrivalOnlyStops) {
  MainFloor();
  engine::Navigation::Build();
  Walker& walker = SpawnWalker(Vec3(0, 0, 0));
  walker.SetAgentTarget(Vec3(3, 0, 0), nullptr);
  ASSERT_GT(FramesUntil([&] { return !walker.IsWalking(); }, 4 * 60), 0);
  EXPECT_FALSE(Moving());
  EXPECT_LE(Flat(Position(), Vec3(3, 0, 0)), 0.5f);
}

// ---- Targets off the surface, partial and lost paths -----------------------------------------

// A target beside the surface is moved onto it; one far from any surface is never reached.
struct TargetCase {
  const char* name;
  Vec3 target;
  bool arrives;
  Vec3 endsNear;
};

class NavAgentTargetTest : public NavAgentTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(NavAgentTargetTest, SnapsATargetNearTheSurfaceOnly) {
  const TargetCase& c = GetParam();
  MainFloor();
  engine::Navigation::Build();
  Walker& walker = SpawnWalker(Vec3(0, 0, 0));
  int calls = 0;
  walker.SetAgentTarget(c.target, [&] { ++calls; });
  const int frames = FramesUntil([&] { return calls > 0; }, 6 * 60);
  if (c.arrives) {
    ASSERT_GT(frames, 0);
    // The surface keeps an agent's radius (0.5 m) from the floor's edge.
    EXPECT_LE(Flat(Position(), c.endsNear), 0.5f);
  } else {
    EXPECT_EQ(frames, -1);
    EXPECT_TRUE(Moving()) << "still on its way";
    EXPECT_TRUE(walker.IsWalking());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Targets, NavAgentTargetTest,
    ::testing::Values(TargetCase{"AboveTheFloor", Vec3(3, 2, 3), true, Vec3(3, 0, 3)},
                      TargetCase{"BesideTheEdge", Vec3(12, 0, 0), true, Vec3(9.3f, 0, 0)},
                      TargetCase{"FarFromAnySurface", Vec3(16, 0, 0), false, Vec3(0.0f)}),
    [](const auto& info) { return std::string(info.param.name); });

// The end of a partial path (the target on an island) is where the walker gives up, not where it
// arrives.
TEST_F(NavAgentTest, APartialPathIsNeverArrival) {
  MainFloor();
  Floor("island", Vec3(14, -0.2f, -2), Vec3(18, 0, 2));
  engine::Navigation::Build();
  Walker& walker = SpawnWalker(Vec3(0, 0, 0));
  int calls = 0;
  walker.SetAgentTarget(Vec3(16, 0, 0), [&] { ++calls; });
  Frames(6 * 60);
  EXPECT_GT(Position().x, 8.5f) << "walks to the end of what it can reach";
  EXPECT_EQ(agent_->pathStatus(), engine::NavPathStatus::Partial);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(Moving());
}

// A walker asked to go somewhere before any surface exists (or while it stands off it) keeps
// asking, and walks once the surface is there.
TEST_F(NavAgentTest, AStalledWalkerAsksAgainAndWalksOnceTheWayOpens) {
  engine::SceneObject& floor = Floor("floor", Vec3(-10, -0.2f, -10), Vec3(10, 0, 10));
  Floor("elsewhere", Vec3(40, -0.2f, 40), Vec3(42, 0, 42));
  floor.SetActive(false);
  engine::Navigation::Build();
  Walker& walker = SpawnWalker(Vec3(0, 0, 0));
  int calls = 0;
  walker.SetAgentTarget(Vec3(5, 0, 0), [&] { ++calls; });
  Frames(3 * 60);
  EXPECT_EQ(calls, 0);
  EXPECT_LT(Flat(Position(), Vec3(0.0f)), 0.01f);

  floor.SetActive(true);
  engine::Navigation::Rebuild();
  // Within a second it asks again; then about 5 m at 3.5 m/s.
  const int frames = FramesUntil([&] { return calls > 0; }, 4 * 60);
  ASSERT_GT(frames, 0) << "never walked on; at " << Position().x << ", " << Position().z;
  EXPECT_LT(frames, static_cast<int>((NavAgent::kRetrySeconds + 2.5f) * 60));
  EXPECT_LE(Flat(Position(), Vec3(5, 0, 0)), 0.5f);
  Frames(30);
  EXPECT_EQ(calls, 1);
}

// A rebuild that takes the target's ground away loses the path: no arrival, however short the
// distance left reads; when the ground is back the walker goes on and arrives.
TEST_F(NavAgentTest, ALostPathIsNeverArrivalAndTheWalkGoesOnWhenTheGroundReturns) {
  MainFloor();
  engine::SceneObject& far = Floor("far", Vec3(20, -0.2f, -2), Vec3(24, 0, 2));
  Floor("bridge", Vec3(10, -0.2f, -1), Vec3(20, 0, 1));
  engine::Navigation::Build();
  Walker& walker = SpawnWalker(Vec3(0, 0, 0));
  int calls = 0;
  walker.SetAgentTarget(Vec3(23, 0, 0), [&] { ++calls; });
  Frames(30);
  far.SetActive(false);
  engine::Navigation::Rebuild();
  Frames(3 * 60);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(Moving());

  far.SetActive(true);
  engine::Navigation::Rebuild();
  ASSERT_GT(FramesUntil([&] { return calls > 0; }, 8 * 60), 0) << "at " << Position().x << ", " << Position().z;
  EXPECT_LE(Flat(Position(), Vec3(23, 0, 0)), 0.5f);
}

}  // namespace
