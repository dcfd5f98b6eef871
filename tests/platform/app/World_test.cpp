// The world's clock at high speeds: game time, physics steps and per-frame motion stay in step.
#include "platform/app/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {
constexpr float kHeadlessFrame = 1.0f / 120.0f;

// The largest game time one frame carried, and whether its object entered a trigger.
class FrameWatch : public Component {
 public:
  float largestDelta = 0.0f;
  int entered = 0;
  void OnUpdate() override { largestDelta = std::max(largestDelta, Time::deltaTime()); }
  void OnTriggerEnter(Collider&) override { ++entered; }
};

class WorldClock : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    world().AddPhaseHandler(FramePhase::PhysicsSimulation, [this] { ++physicsSteps_; });
  }
  int physicsSteps_ = 0;
};

class WorldAtSpeed : public WorldClock, public ::testing::WithParamInterface<float> {};

TEST_P(WorldAtSpeed, OneRealSecondRunsAllItsGameTimeInFixedPhysicsStepsAndShortFrames) {
  const float speed = GetParam();
  Time::SetSpeed(speed);
  FrameWatch& watch = scene().CreateObject("watch").AddComponent<FrameWatch>();
  world().StepFrames(120, kHeadlessFrame);

  EXPECT_NEAR(Time::timeAsDouble(), speed, 1e-3 * speed) << "no game time is lost";
  EXPECT_NEAR(physicsSteps_ * Time::kPhysicsStep, Time::timeAsDouble(), Time::kPhysicsStep) << "within one step";
  EXPECT_LE(watch.largestDelta, std::max(kHeadlessFrame, World::kLargestFastFrame) + 1e-5f)
      << "a fast clock splits its steps into frames of at most 1/30 s";
}

// From 24 on, one unsplit frame would carry a climbing enemy past the top of the fence.
INSTANTIATE_TEST_SUITE_P(Speeds, WorldAtSpeed, ::testing::Values(1.0f, 4.0f, 24.0f, 50.0f, Time::kMaximumSpeed));

// A body carried by a tween at 3 m/s through a trigger 10 cm thick, as an enemy's hips climb
// into the top of the fence. Unsplit, a frame at speed 50 moves it 1.25 m and it skips the zone.
TEST_P(WorldAtSpeed, ABodyMovedByATweenEntersAThinTrigger) {
  Time::SetSpeed(GetParam());
  SceneObject& zone = scene().CreateObject("zone");
  zone.node().SetPosition(Vec3(0.0f, 5.6f, 0.0f));
  BoxCollider& box = zone.AddComponent<BoxCollider>();
  box.SetSize(Vec3(4.0f, 0.1f, 4.0f));
  box.SetIsTrigger(true);
  SceneObject& climber = scene().CreateObject("climber");
  climber.AddComponent<SphereCollider>().SetRadius(0.25f);
  climber.AddComponent<Rigidbody>().SetIsKinematic(true);
  FrameWatch& watch = climber.AddComponent<FrameWatch>();
  Tweens::MoveY(climber.node(), 10.0f, 3.0f).SetSpeedBased().SetEase(Ease::Linear);

  world().StepSeconds(10.0f / 3.0f / GetParam() + 0.1f, kHeadlessFrame);
  EXPECT_FLOAT_EQ(climber.node().position().y, 10.0f);
  EXPECT_EQ(watch.entered, 1);
}

TEST_F(WorldClock, AClockBeyondWhatAStepCanFollowLosesTimeAndWarnsOnce) {
  Time::SetSpeed(Time::kMaximumSpeed);
  Time::SetTimeScale(2.0f);
  constexpr float kSlowFrame = 0.1f;  // 20 s of game time a step: 200 frames of 0.1 s
  for (int i = 0; i < 3; ++i) world().Step(kSlowFrame);

  const double kept = 3.0 * World::kMaximumFramesPerStep * kSlowFrame;
  EXPECT_NEAR(Time::timeAsDouble(), kept, 1e-3);
  EXPECT_NEAR(physicsSteps_ * Time::kPhysicsStep, kept, Time::kPhysicsStep);
  EXPECT_EQ(log_.Count(LogLevel::Warning), 1u) << "once per world, not per step";
  EXPECT_TRUE(log_.Contains(LogLevel::Warning,
                            "The clock runs 200 times as fast as real time, faster than 100 frames a step can follow: "
                            "game time falls behind."));
}

TEST_F(WorldClock, AtNormalSpeedAStepIsOneFrameWhateverItsLength) {
  FrameWatch& watch = scene().CreateObject("watch").AddComponent<FrameWatch>();
  world().Step(0.25f);
  EXPECT_EQ(Time::frameCount(), 1);
  EXPECT_FLOAT_EQ(watch.largestDelta, 0.25f);
}
}  // namespace

namespace {

// Counts its updates; stands in for everything of the game that moves frame by frame.
class UpdateCounter : public Component {
 public:
  int updates = 0;
  void OnUpdate() override { ++updates; }
};

TEST_F(WorldClock, APausedWorldStandsStillButReadsTheInputAndGoesOnWhenResumed) {
  World& world = this->world();
  SceneObject& ball = scene().CreateObject("ball");
  ball.AddComponent<SphereCollider>();
  ball.AddComponent<Rigidbody>();
  UpdateCounter& counter = ball.AddComponent<UpdateCounter>();
  int delayedCalls = 0, inputPhases = 0;
  world.AddPhaseHandler(FramePhase::Input, [&] { ++inputPhases; });
  world.StepFrames(2, kHeadlessFrame);
  // Both kinds of timed work: one on game time, one that ignores the time scale.
  Tweens::DelayedCall(0.5f, [&] { ++delayedCalls; }, false);
  Tweens::DelayedCall(0.5f, [&] { ++delayedCalls; }, true);

  world.SetPaused(true);
  const double gameTime = Time::timeAsDouble();
  const float height = ball.node().position().y;
  const int updates = counter.updates;
  const int phases = inputPhases;
  world.StepSeconds(2.0f, kHeadlessFrame);
  EXPECT_EQ(Time::timeAsDouble(), gameTime);
  EXPECT_EQ(ball.node().position().y, height) << "no physics step";
  EXPECT_EQ(counter.updates, updates);
  EXPECT_EQ(delayedCalls, 0) << "nothing timed runs out, not even on real time";
  EXPECT_EQ(inputPhases - phases, 240) << "the input is still read, frame after frame";

  world.SetPaused(false);
  world.StepSeconds(0.6f, kHeadlessFrame);
  EXPECT_EQ(delayedCalls, 2);
  EXPECT_GT(counter.updates, updates);
  EXPECT_LT(ball.node().position().y, height) << "the ball falls on";
}

}  // namespace
