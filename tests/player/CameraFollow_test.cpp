/*
 * Checks how the camera follows the player, stops at the end of the game and makes scripted moves.
 * Load builds a small scene from JSON text, and the tests then raise the GameController events,
 * move the player and advance the world. Following starts with OnGameStart and runs on physics
 * steps, so those tests use PhysicsStep or Seconds, while the scripted moves are timed by Frames
 * and Seconds. The events are static and shared, and a loaded scene must be cleared before another
 * is loaded in the same test.
 */
#include "player/CameraFollow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "GameTypes.h"
#include "framework/GameController.h"
#include "platform/app/EngineTypes.h"
#include "platform/core/Time.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/scene/SceneObject.h"
#include "support/VectorExpectations.h"
#include "support/WorldFixture.h"

using engine::LogLevel;
using engine::Time;
using engine::Vec3;

namespace {

constexpr const char* kNoPlayer = "GameObject with Tag : <color=#00ff00>Player</color> Not Found";
// Moves are checked with one frame of slack.
constexpr float kSlack = 1.0f / 60.0f + 1e-4f;

using test_support::ExpectNear;

class CameraFollowTest : public test_support::WorldFixture {
 protected:
  // The types are registered before any scene is loaded, since the scene text names its components
  // and the loader has to find them by name.
  void SetUp() override {
    WorldFixture::SetUp();
    engine::reflect::RegisterEngineTypes();
    RegisterGameTypes();
  }

  // A scene of a player (tagged "Player" unless `playerTag` says otherwise) at the origin, a
  // spare object "Other" at (5, 0, 5), and the camera at (0, 5, -8) turned down 30 degrees,
  // whose CameraFollow fields are the JSON members `fields`.
  CameraFollow& Load(const std::string& fields, const std::string& playerTag = "Player") {
    // The arguments are pasted into the text as they are, so `fields` must be valid JSON members
    // separated by commas, without outer braces.
    const std::string text = R"({"objects": [
      {"name": "Player", "tag": ")" +
                             playerTag + R"("},
      {"name": "Other", "position": [5, 0, 5]},
      {"name": "Main Camera", "position": [0, 5, -8], "rotation": [30, 0, 0],
       "components": {"CameraFollow": {)" +
                             fields + R"(}}}
    ]})";
    engine::reflect::ReadError error;
    // An EXPECT is used because the fatal ASSERT macros work only in functions that return void.
    EXPECT_TRUE(engine::reflect::SceneLoader::LoadText(scene(), text, "Camera.scene.json", &error)) << error.Text();
    player_ = scene().Find("Player");
    CameraFollow* camera = CameraFollow::Instance();
    camera_ = &camera->node();
    return *camera;
  }

  // One frame that holds exactly one physics step.
  void PhysicsStep() { world().Step(Time::kPhysicsStep); }

  // Both pointers are set by Load and refer to objects of the scene, so they are stale after
  // DestroyAll until the next Load.
  engine::SceneObject* player_ = nullptr;
  engine::Node* camera_ = nullptr;
};

}  // namespace

TEST_F(CameraFollowTest, RigidFollowMovesWithThePlayerOnThePhysicsStepAndNeverTurnsTheCamera) {
  CameraFollow& camera = Load(R"("_followOffset": [0, 5, -8])");
  const Vec3 rotation = camera_->eulerAngles();
  EXPECT_FALSE(camera.enabled()) << "off until the game starts";
  GameController::OnGameStart.Invoke();
  EXPECT_TRUE(camera.enabled());

  player_->node().SetPosition({3.0f, 0.0f, 4.0f});
  world().Step(Time::kPhysicsStep / 2.0f);
  ExpectNear(camera_->position(), {0.0f, 5.0f, -8.0f});  // a frame without a physics step
  // The two halves add up to one physics step, and the camera jumps to the player's position plus
  // the offset: (3, 0, 4) + (0, 5, -8) = (3, 5, -4).
  world().Step(Time::kPhysicsStep / 2.0f);
  ExpectNear(camera_->position(), {3.0f, 5.0f, -4.0f});
  ExpectNear(camera_->eulerAngles(), rotation);
}

TEST_F(CameraFollowTest, SmoothFollowClosesTwentyPercentOfTheGapEachPhysicsStep) {
  Load(R"("useSmooth": true)");
  camera_->SetPosition({0.0f, 0.0f, 0.0f});
  player_->node().SetPosition({10.0f, 0.0f, 0.0f});
  GameController::OnGameStart.Invoke();
  float gap = 10.0f;
  for (int step = 1; step <= 4; ++step) {
    PhysicsStep();
    // Each step leaves 80 % of the gap: 10, 8, 6.4, 5.12, 4.096, so x goes through 2, 3.6, 4.88
    // and 5.904.
    gap *= 0.8f;
    EXPECT_NEAR(camera_->position().x, 10.0f - gap, 1e-4f) << "after step " << step;
  }
}

TEST_F(CameraFollowTest, SmoothFollowClosesSpeedTimesStepOfTheGapAndSnapsOnLongSteps) {
  CameraFollow& camera = Load(R"("useSmooth": true)");
  player_->node().SetPosition({10.0f, 0.0f, 0.0f});
  struct Row {
    float step;
    float closed;  // fraction of the gap
  };
  // The fraction is ten times the step, capped at 1: 0.05 s closes half, and 0.15 s would give 1.5
  // but must not overshoot the player.
  for (const Row& row : {Row{0.02f, 0.2f}, Row{0.05f, 0.5f}, Row{0.1f, 1.0f}, Row{0.15f, 1.0f}, Row{0.5f, 1.0f}}) {
    camera_->SetPosition({0.0f, 0.0f, 0.0f});
    // The step length is set on the clock and SmoothFollow called directly, so lengths other than
    // the fixed physics step can be tried.
    Time::Clock().deltaTime = row.step;
    camera.SmoothFollow();
    EXPECT_NEAR(camera_->position().x, 10.0f * row.closed, 1e-4f) << "a step of " << row.step << " s";
  }
}

TEST_F(CameraFollowTest, FinishingTheGameStopsFollowingWhetherWonOrLost) {
  for (const bool isWin : {true, false}) {
    CameraFollow& camera = Load(R"("_followOffset": [0, 5, -8])");
    GameController::OnGameStart.Invoke();
    GameController::OnGameFinish.Invoke(isWin);
    EXPECT_FALSE(camera.enabled()) << (isWin ? "won" : "lost");
    player_->node().SetPosition({3.0f, 0.0f, 4.0f});
    PhysicsStep();
    ExpectNear(camera_->position(), {0.0f, 5.0f, -8.0f});

    // A second start must not switch following back on, because the camera has already removed its
    // handlers from both events.
    GameController::OnGameStart.Invoke();
    EXPECT_FALSE(camera.enabled()) << "both handlers ran once and left";
    EXPECT_TRUE(GameController::OnGameStart.Empty());
    EXPECT_TRUE(GameController::OnGameFinish.Empty());
    // Clears the scene so that the next pass finds its own player and camera rather than those of
    // this one.
    scene().DestroyAll(true);
  }
}

TEST_F(CameraFollowTest, TheClosingShotSwingsBehindThePlayerAndFollowingStaysOff) {
  CameraFollow& camera = Load(R"("_followOffset": [0, 5, -8])");
  GameController::OnGameStart.Invoke();
  player_->node().SetPosition({2.0f, 0.0f, 6.0f});
  camera.TweenCamera();
  Seconds(CameraFollow::kEndShotDuration + kSlack);
  // The closing pose is relative to the player at (2, 0, 6): 3.5 above and 10 behind, tilted down
  // by 10 degrees.
  ExpectNear(camera_->position(), {2.0f, 3.5f, -4.0f});
  ExpectNear(camera_->eulerAngles(), {10.0f, 0.0f, 0.0f}, 1e-3f);

  player_->node().SetPosition({-4.0f, 0.0f, 0.0f});
  Seconds(0.5f);
  // The component stays enabled after the shot; it is isStopFollow that keeps it from following
  // the player's new position.
  EXPECT_TRUE(camera.enabled());
  EXPECT_TRUE(camera.isStopFollow);
  ExpectNear(camera_->position(), {2.0f, 3.5f, -4.0f});
}

TEST_F(CameraFollowTest, WithoutAPlayerTheErrorIsLoggedOnceAndTheCameraStaysPut) {
  // The object is still named "Player", but the search goes by tag, so it is not found.
  CameraFollow& camera = Load(R"("_followOffset": [0, 5, -8])", "Untagged");
  EXPECT_EQ(log_.Count(LogLevel::Error, kNoPlayer), 1u);
  EXPECT_FALSE(camera.target);
  GameController::OnGameStart.Invoke();
  // Several physics steps run with following switched on and no target, which must neither move
  // the camera nor log the error again.
  Seconds(0.2f);
  ExpectNear(camera_->position(), {0.0f, 5.0f, -8.0f});
  EXPECT_EQ(log_.Count(LogLevel::Error, kNoPlayer), 1u);
}

TEST_F(CameraFollowTest, ATargetSetInTheSceneIsFollowedWithoutLookingForThePlayer) {
  // The scene refers to the target by object name. "Other" stands at (5, 0, 5), so the offset puts
  // the camera at (5, 5, -3).
  CameraFollow& camera = Load(R"("target": "Other", "_followOffset": [0, 5, -8])", "Untagged");
  EXPECT_EQ(log_.Count(LogLevel::Error, kNoPlayer), 0u);
  GameController::OnGameStart.Invoke();
  PhysicsStep();
  EXPECT_EQ(camera.target.get(), &scene().Find("Other")->node());
  ExpectNear(camera_->position(), {5.0f, 5.0f, -3.0f});
}

TEST_F(CameraFollowTest, AScriptedMoveWaitsItsDelayEasesInAndOutAndReportsItsArrival) {
  CameraFollow& camera = Load(R"("_followOffset": [0, 5, -8])");
  GameController::OnGameStart.Invoke();
  int arrived = 0;
  const Vec3 start = camera_->position();
  const Vec3 end{0.0f, 5.0f, 12.0f};
  // The numbers are the delay and then the duration, so the move runs from 0.5 s to 1.5 s.
  camera.MoveTo(end, 0.5f, 1.0f, [&] { ++arrived; });
  EXPECT_FALSE(camera.enabled()) << "following stops for the move";

  Frames(29);  // 0.483 s
  ExpectNear(camera_->position(), start);
  Frames(16);  // 0.75 s
  // A quarter of the way through, in-out quadratic easing has covered 2 × 0.25² = 12.5 %.
  const auto inOutQuad = [](float t) { return 2.0f * t * t; };
  const float covered = (camera_->position().z - start.z) / (end.z - start.z);
  // The duration is 1 s, so the slack in seconds can be used directly as a slack in progress.
  EXPECT_GE(covered, inOutQuad(0.25f - kSlack));
  EXPECT_LE(covered, inOutQuad(0.25f + kSlack));
  Seconds(0.75f + kSlack);
  ExpectNear(camera_->position(), end);
  EXPECT_EQ(arrived, 1);
  EXPECT_FALSE(camera.enabled()) << "the move leaves following off";
}

TEST_F(CameraFollowTest, APoseMoveTurnsAtOnceWhileItsMoveWaitsForTheDelay) {
  CameraFollow& camera = Load(R"("_followOffset": [0, 5, -8])");
  const Vec3 start = camera_->position();
  // The turn starts at once and the move after 1 s, so both are over after 2 s, the total waited
  // below.
  camera.MoveTo(Vec3{1.0f, 2.0f, 3.0f}, Vec3{0.0f, 90.0f, 0.0f}, 1.0f, 1.0f);
  Seconds(0.5f);
  ExpectNear(camera_->position(), start);
  EXPECT_GT(camera_->eulerAngles().y, 10.0f) << "the turn ignores the delay";
  Seconds(1.5f + kSlack);
  ExpectNear(camera_->position(), {1.0f, 2.0f, 3.0f});
  ExpectNear(camera_->eulerAngles(), {0.0f, 90.0f, 0.0f}, 1e-3f);
}

TEST_F(CameraFollowTest, MovingToANodeTakesItsPositionAndRotation) {
  CameraFollow& camera = Load(R"("_followOffset": [0, 5, -8])");
  engine::Node& other = scene().Find("Other")->node();
  other.SetEulerAngles({20.0f, 45.0f, 0.0f});
  // Delay 0 and duration 0.5 s; the pose is taken from the node instead of being spelled out.
  camera.MoveTo(other, 0.0f, 0.5f);
  Seconds(0.5f + kSlack);
  ExpectNear(camera_->position(), other.position());
  ExpectNear(camera_->eulerAngles(), {20.0f, 45.0f, 0.0f}, 1e-3f);
}

TEST_F(CameraFollowTest, ReturningToNormalFliesToTheFollowPoseAndLeavesFollowingOff) {
  CameraFollow& camera = Load(R"("_followOffset": [0, 5, -8], "_lookAtOffset": [30, 0, 0])");
  GameController::OnGameStart.Invoke();
  camera.MoveTo(Vec3{9.0f, 9.0f, 9.0f}, Vec3{0.0f, 0.0f, 0.0f}, 0.0f, 0.2f);
  Seconds(0.2f + kSlack);
  // The player moves while the camera is away, so the return must aim at the new follow position,
  // (1, 0, 1) + (0, 5, -8) = (1, 5, -7), with the rotation given by _lookAtOffset.
  player_->node().SetPosition({1.0f, 0.0f, 1.0f});
  bool back = false;
  camera.ReturnToNormal(0.0f, 0.5f, [&] { back = true; });
  Seconds(0.5f + kSlack);
  EXPECT_TRUE(back);
  ExpectNear(camera_->position(), {1.0f, 5.0f, -7.0f});
  ExpectNear(camera_->eulerAngles(), {30.0f, 0.0f, 0.0f}, 1e-3f);
  // Arriving does not resume following; the component stays disabled after the callback has run.
  EXPECT_FALSE(camera.enabled());
}
