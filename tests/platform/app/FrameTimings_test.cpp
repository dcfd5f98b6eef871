// The world's stage times: each stage of a step measured where it runs, for the inspector.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/app/World.h"
#include "platform/core/FrameTimings.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

using Clock = std::chrono::steady_clock;

// Loops on the clock instead of sleeping, so the stage that calls it is busy for at least
// `length`. The lower bounds in the tests rest on that; there is no upper bound, as the thread may
// be held up.
void Spin(std::chrono::microseconds length) {
  const Clock::time_point end = Clock::now() + length;
  while (Clock::now() < end) {
  }
}

// Busy for a known time in the per-frame and the late hooks.
class SlowUpdate : public Component {
 public:
  void OnUpdate() override { Spin(std::chrono::milliseconds(3)); }
  void OnLateUpdate() override { Spin(std::chrono::milliseconds(1)); }
};

using FrameTimingsTest = test_support::WorldFixture;

TEST_F(FrameTimingsTest, EachStageCarriesTheTimeSpentInIt) {
  scene().CreateObject("Slow").AddComponent<SlowUpdate>();
  const Clock::time_point start = Clock::now();
  world().Step(kFrame);
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();

  const FrameTimings& t = world().frameTimings();
  EXPECT_EQ(t.frames, 1);
  EXPECT_GE(t[FrameStage::Update], 0.003);
  EXPECT_GE(t[FrameStage::LateUpdate], 0.001);
  EXPECT_LT(t[FrameStage::LateUpdate], t[FrameStage::Update]);
  for (double seconds : t.seconds) EXPECT_GE(seconds, 0.0);
  // `wall` is taken around the whole call of Step, so time counted in two stages at once could
  // push the total past it.
  EXPECT_LE(t.Total(), wall) << "the stages lie within the step";
  EXPECT_EQ(t[FrameStage::Render], 0.0) << "the world draws nothing itself";
}

TEST_F(FrameTimingsTest, EveryStepStartsAfreshAndCountsAllItsFrames) {
  scene().CreateObject("Slow").AddComponent<SlowUpdate>();
  world().Step(kFrame);
  // Time can also be added from outside, after the step. The next Step must clear this half
  // second, or it would still show in the Render check below.
  world().AddStageTime(FrameStage::Render, 0.5);
  EXPECT_DOUBLE_EQ(world().frameTimings()[FrameStage::Render], 0.5);

  Time::SetSpeed(8.0f);  // a step of four frames of 1/30 s
  world().Step(kFrame);
  Time::SetSpeed(1.0f);
  const FrameTimings& t = world().frameTimings();
  EXPECT_EQ(t.frames, 4);
  EXPECT_EQ(t[FrameStage::Render], 0.0);
  // Update adds up over the four frames, 4 x 3 ms = 12 ms, instead of keeping the last frame's 3
  // ms.
  EXPECT_GE(t[FrameStage::Update], 4 * 0.003);
}

TEST_F(FrameTimingsTest, APausedStepRunsNoUpdates) {
  scene().CreateObject("Slow").AddComponent<SlowUpdate>();
  // A running step first, so that Update and LateUpdate hold times the paused step has to clear.
  world().Step(kFrame);
  world().SetPaused(true);
  world().Step(kFrame);
  const FrameTimings& t = world().frameTimings();
  EXPECT_EQ(t.frames, 1);
  EXPECT_EQ(t[FrameStage::Update], 0.0);
  EXPECT_EQ(t[FrameStage::LateUpdate], 0.0);
  // Summed because a single stage may be too short for the clock to show.
  EXPECT_GT(t[FrameStage::Draw] + t[FrameStage::Input] + t[FrameStage::CleanUp], 0.0);
}

}  // namespace
