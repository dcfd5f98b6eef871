/*
 * Loads a small player scene from JSON text, drives it with scripted input and spawned colliders,
 * and steps the world to check walking, reaction pushes, falls, pusher strokes and the closing
 * dance. Load has to run before the helpers that go through player_; it also hooks the
 * controller's and the game's events, which feed pushes_, falls_ and results_. Timings come from
 * SecondsUntil, which counts from its own call, or from waits measured against a start time. Tests
 * that loop over cases call TearDown and SetUp themselves, so a case starts in a new world.
 */
#include "player/PlayerController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "framework/AnimatorParams.h"
#include "framework/GameController.h"
#include "framework/LevelController.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/app/EngineTypes.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/SceneObject.h"
#include "platform/sdk/Haptics.h"
#include "platform/ui/Canvas.h"
#include "player/CameraFollow.h"
#include "player/PusherDistanceData.h"
#include "player/PusherUpgrade.h"
#include "support/WorldFixture.h"

using engine::Time;
using engine::Vec3;
using KORVEL::AnimatorParams;

namespace {

constexpr float kStep = Time::kPhysicsStep;
// Timings are checked with one frame of slack.
constexpr float kSlack = kStep + 1e-4f;

// The player as a level builds it, standing on start pose 1 (at (3, 0, -2), facing +x): a body
// capsule, push zones in front and at the right side, a wide reach zone that is no push zone,
// the pusher at local z 1 and its spring. Sounds have clips of unknown length, so a source plays
// until restarted and its time tells when it last started.
constexpr const char* kScene = R"({"objects": [
  {"name": "Game", "components": {"GameController": {}}},
  {"name": "Audio",
   "components": {"AudioManager": {"_sounds": [
     {"name": "StackUp", "clip": "Test", "source": "Audio/StackUp"},
     {"name": "Fall", "clip": "Test", "source": "Audio/Fall"},
     {"name": "LevelComplete", "clip": "Test", "source": "Audio/LevelComplete"},
     {"name": "Confetti", "clip": "Test", "source": "Audio/Confetti"}]}},
   "children": [
     {"name": "StackUp", "components": {"AudioSource": {"clip": "Test"}}},
     {"name": "Fall", "components": {"AudioSource": {"clip": "Test"}}},
     {"name": "LevelComplete", "components": {"AudioSource": {"clip": "Test"}}},
     {"name": "Confetti", "components": {"AudioSource": {"clip": "Test"}}}]},
  {"name": "Main Camera", "position": [0, 5, -8], "components": {"CameraFollow": {"_followOffset": [0, 5, -8]}}},
  {"name": "FallScreen", "components": {"Canvas": {"enabled": false}}},
  {"name": "Joystick"},
  {"name": "Burst", "components": {"ParticleEffect": {}}},
  {"name": "Start0", "position": [0, 0, 0]},
  {"name": "Start1", "position": [3, 0, -2], "rotation": [0, 90, 0]},
  {"name": "Player", "tag": "Player",
   "components": {
     "Rigidbody": {"useGravity": false},
     "CapsuleCollider": {"radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
     "Animator": {},
     "PusherUpgrade": {"pusher": ["Player/Pusher"]},
     "PlayerController": {
       "_LevelPositions": [{"name": "one", "reference": "Start0"}, {"name": "two", "reference": "Start1"}],
       "_anim": "Player", "_rb": "Player", "_Collider": "Player",
       "pushCollider": ["Player/PushFront", "Player/PushSide"],
       "hitCollider": ["Player/Reach"],
       "pusher": "Player/Pusher", "spiral": "Player/Spiral",
       "pushDistance": 1.5, "pushSpeed": 0.3,
       "_PusherUpgrade": "Player",
       "levelCompleteHide": ["Joystick"],
       "confetti": "Burst",
       "_Canvas": "FallScreen",
       "_CameraFollow": "Main Camera"FIELDS}},
   "children": [
     {"name": "PushFront", "position": [0, 0.5, 1], "components": {"BoxCollider": {"isTrigger": true, "size": [1, 1, 1]}}},
     {"name": "PushSide", "position": [1.5, 0.5, 0], "components": {"BoxCollider": {"isTrigger": true, "size": [1, 1, 1]}}},
     {"name": "Reach", "position": [0, 0.5, 0], "components": {"SphereCollider": {"isTrigger": true, "radius": 4}}},
     {"name": "Pusher", "position": [0, 0.5, 1]},
     {"name": "Spiral", "scale": [1, 1, 0]}]}
]})";

// Compares axis by axis, not by distance. A tolerance of 0 asks for exact equality.
void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Degrees of the facing about the vertical axis, 0 for +z and 90 for +x.
float Yaw(const engine::Node& node) {
  // With x as the first argument, +z gives 0 and +x gives 90. The result runs from -180 to 180 and
  // facing -z may come out at either end, so tests of that direction compare the absolute value.
  const Vec3 forward = node.forward();
  return std::atan2(forward.x, forward.z) * 180.0f / 3.14159265f;
}

// Fixture for one player scene. SetUp prepares the global state but loads nothing, which lets a
// test change the level or choose controller fields before it calls Load.
class PlayerControllerTest : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    engine::Audio::Init(engine::AudioOutput::Null);
    // Both registrations come before Load, because the scene text names engine and game components
    // that the loader has to find by name.
    engine::reflect::RegisterEngineTypes();
    RegisterGameTypes();
    // Level 1 selects the second entry of _LevelPositions, Start1. The index is static and
    // outlives the world, so TearDown puts it back to 0.
    LevelController::LevelIndex = 1;
    // Looping tests run SetUp again on the same fixture object, so the counts of the case before
    // must be cleared here.
    pushes_ = 0;
    falls_ = 0;
    results_.clear();
  }
  void TearDown() override {
    // Emptying the optional makes the next Joystick call build a new scripted input for the next
    // case.
    script_.reset();
    WorldFixture::TearDown();
    engine::Audio::Shutdown();
    LevelController::LevelIndex = 0;
  }

  // Loads the scene with `fields` added to the controller's JSON members (",\"_useSmooth\": true").
  PlayerController& Load(const std::string& fields = "") {
    std::string text = kScene;
    // The marker sits right after the controller's last member, so `fields` must open with a
    // comma. An empty string just removes the marker and leaves valid JSON.
    text.replace(text.find("FIELDS"), 6, fields);
    engine::reflect::ReadError error;
    EXPECT_TRUE(engine::reflect::SceneLoader::LoadText(scene(), text, "Player.scene.json", &error)) << error.Text();
    player_ = PlayerController::Instance();
    engine::Animator& anim = *player_->_anim.get();
    // The scene's Animator is declared empty, so the parameters and the extra layer are added by
    // hand. The seat and dance tests read that layer's weight at index 1.
    for (const char* name : {"Move", "Fall", "Dance"}) anim.AddParameter(name, engine::AnimatorParameterType::Bool);
    anim.AddLayer("Carry", 1.0f);
    // The handlers are added after the scene is loaded, so events raised while loading are not
    // counted.
    player_->Pushed.Add([this] { ++pushes_; });
    player_->Falled.Add([this] { ++falls_; });
    GameController::OnGameFinish.Add([this](bool isWin) { results_.push_back(isWin); });
    return *player_;
  }

  // Splits at the first slash: "Player/Pusher" looks up the root "Player" and then "Pusher" below
  // its node. Without a slash the whole text is the root's name. The object must exist, since the
  // result is dereferenced.
  engine::SceneObject& Object(const std::string& path) {
    const std::size_t slash = path.find('/');
    engine::SceneObject* root = scene().Find(path.substr(0, slash));
    if (slash == std::string::npos) return *root;
    return root->node().Find(path.substr(slash + 1))->sceneObject();
  }
  engine::Node& player() { return player_->node(); }
  engine::Node& pusher() { return Object("Player/Pusher").node(); }
  engine::Node& spiral() { return Object("Player/Spiral").node(); }
  engine::Collider& PushCollider(const char* name) {
    return *Object(std::string("Player/") + name).GetComponent<engine::BoxCollider>();
  }
  // Reads the objects' active flags, which are separate from the colliders' enabled flags that
  // ToggleCollider switches. One hidden zone is enough for false.
  bool PushCollidersShown() {
    return Object("Player/PushFront").activeSelf() && Object("Player/PushSide").activeSelf();
  }
  bool AnimBool(int id) { return player_->_anim.get()->GetBool(id); }
  engine::AudioSource& Sound(const char* name) {
    return *Object(std::string("Audio/") + name).GetComponent<engine::AudioSource>();
  }

  // The first call installs the scripted input and later calls reuse it. A deflection stays in
  // force until the next call, so a test sets it once and steps on. The returned input lets a
  // caller add key presses.
  engine::ScriptedInput& Joystick(float x, float y) {
    if (!script_) script_.emplace();
    script_->SetAxis("Horizontal", x);
    script_->SetAxis("Vertical", y);
    return *script_;
  }

  // A solid enemy body of 0.5 m on a kinematic rigid body, so that moving it is seen by the
  // player's trigger zones on the next physics step.
  engine::SceneObject& Enemy(const Vec3& at, const std::string& tag = "Enemy") {
    engine::SceneObject& enemy = scene().CreateObject("Enemy");
    enemy.SetTag(tag);
    enemy.node().SetPosition(at);
    enemy.AddComponent<engine::BoxCollider>().SetSize(Vec3(0.5f));
    enemy.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
    return enemy;
  }
  // A static trigger cube of 1 m, so the player's own body has to make the contact. The object
  // name lets a test find the zone again and destroy it.
  engine::SceneObject& FallZone(const Vec3& at) {
    engine::SceneObject& zone = scene().CreateObject("Edge");
    zone.SetTag("Fall");
    zone.node().SetPosition(at);
    engine::BoxCollider& box = zone.AddComponent<engine::BoxCollider>();
    box.SetSize(Vec3(1.0f));
    box.SetIsTrigger(true);
    return zone;
  }
  // A point in the player's frame: x to its right, z ahead, from the start pose (3, 0, -2)
  // facing +x.
  static Vec3 Ahead(float right, float up, float ahead) { return Vec3(3.0f + ahead, up, -2.0f - right); }

  // Frames of one physics step each.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world().Step(kStep);
  }
  // Seconds until `done` holds, stepping one physics step per frame; nothing after `limit` seconds.
  std::optional<float> SecondsUntil(const std::function<bool()>& done, float limit = 5.0f) {
    // The condition is tested after a step, so the shortest possible answer is one kStep, even
    // when `done` held from the start. The small margin on the limit keeps rounding in `elapsed`
    // from dropping the last step.
    for (float elapsed = kStep; elapsed <= limit + 1e-4f; elapsed += kStep) {
      world().Step(kStep);
      if (done()) return elapsed;
    }
    return std::nullopt;
  }

  // Null until Load has run; player() and AnimBool go through it.
  PlayerController* player_ = nullptr;
  std::optional<engine::ScriptedInput> script_;
  int pushes_ = 0;
  int falls_ = 0;
  // One entry for each finish event, true for a win.
  std::vector<bool> results_;
};

// ---- start and movement --------------------------------------------------------------------------

TEST_F(PlayerControllerTest, StartsOnTheCurrentLevelsPoseAndRunsOnceTheGameStarts) {
  PlayerController& controller = Load();
  ExpectNear(player().position(), Vec3(3.0f, 0.0f, -2.0f));
  EXPECT_NEAR(Yaw(player()), 90.0f, 0.01f);
  EXPECT_TRUE(controller.enabled()) << "the scene's game controller starts the game in its start hook";
}

TEST_F(PlayerControllerTest, AMissingStartPoseForTheLevelLeavesThePlayerWhereTheSceneHasIt) {
  // The scene lists two start poses, so index 4 has no entry. It must be set after SetUp, which
  // writes 1, and before Load.
  LevelController::LevelIndex = 4;
  Load();
  ExpectNear(player().position(), Vec3(0.0f));
}

// The joystick's horizontal axis is world x and its vertical axis world z, whatever the camera.
TEST_F(PlayerControllerTest, EveryJoystickDeflectionWalksAtFullSpeedInBothVariants) {
  struct Case {
    const char* name;
    bool smooth;
    float x, y;
  };
  // The slight deflections matter most here: (0.03, -0.02) has a length of about 0.036, and is
  // still expected to give the full 5 m/s.
  const Case cases[] = {
      {"direct, full left", false, -1.0f, 0.0f},
      {"direct, slight diagonal", false, 0.03f, -0.02f},
      {"smooth, full ahead", true, 1.0f, 0.0f},
      {"smooth, slight turn back", true, -0.02f, 0.01f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first pass tears down the world that the test framework has already set up, which keeps
    // setups and teardowns paired through the loop and the framework's final teardown.
    TearDown();
    SetUp();
    Load(c.smooth ? R"(, "_useSmooth": true)" : "");
    Joystick(c.x, c.y);
    Vec3 last = player().position();
    for (int step = 0; step < 20; ++step) {
      Steps(1);
      const Vec3 now = player().position();
      // At 5 m/s a step covers 0.1 m. Measuring between neighbouring steps, not over the whole
      // run, also catches a slow start, and in the smooth variant allows for a path that curves.
      EXPECT_NEAR(engine::Distance(now, last), 5.0f * kStep, 1e-3f) << "step " << step;
      EXPECT_NEAR(now.y, 0.0f, 1e-4f);
      last = now;
    }
    EXPECT_TRUE(AnimBool(AnimatorParams::Move));
  }
}

TEST_F(PlayerControllerTest, DirectVariantFacesTheJoystickAtOnceAndWalksAlongIt) {
  Load();
  Joystick(0.0f, -0.5f);
  Steps(10);
  EXPECT_NEAR(std::fabs(Yaw(player())), 180.0f, 0.01f);
  // Ten steps of 0.1 m lead from z -2 to z -3 although the joystick is only half deflected. An
  // unchanged x shows that the turn took effect before the first move.
  ExpectNear(player().position(), Vec3(3.0f, 0.0f, -3.0f));
}

TEST_F(PlayerControllerTest, SmoothVariantTurnsGraduallyAndWalksWhereItFaces) {
  Load(R"(, "_useSmooth": true)");
  Joystick(0.0f, 1.0f);  // from facing +x towards +z
  Steps(1);
  const float firstYaw = Yaw(player());
  EXPECT_LT(firstYaw, 90.0f - 1.0f);
  EXPECT_GT(firstYaw, 45.0f) << "one frame turns only a part of the way";
  // The first step went straight ahead along the old facing.
  EXPECT_NEAR(player().position().x, 3.0f + 5.0f * kStep, 1e-3f);
  // Three more seconds let the gradual turn settle to within half a degree of +z.
  Steps(150);
  EXPECT_NEAR(Yaw(player()), 0.0f, 0.5f);
}

TEST_F(PlayerControllerTest, ReleasingTheJoystickStopsAtOnceAndKeepsTheFacing) {
  for (const bool smooth : {false, true}) {
    SCOPED_TRACE(smooth ? "smooth" : "direct");
    TearDown();
    SetUp();
    Load(smooth ? R"(, "_useSmooth": true)" : "");
    Joystick(-1.0f, 0.0f);
    // Two seconds, so that the smooth variant can finish its half turn from +x to -x before the
    // joystick is let go.
    Steps(100);
    // The comma expression releases the joystick, runs the step that sees the release, and then
    // reads the position. Movement is compared from that step on.
    const Vec3 stoppedAt = (Joystick(0.0f, 0.0f), Steps(1), player().position());
    const float yaw = Yaw(player());
    Steps(10);
    ExpectNear(player().position(), stoppedAt, 1e-4f);
    EXPECT_NEAR(Yaw(player()), yaw, 0.01f);
    EXPECT_NEAR(std::fabs(yaw), 90.0f, 0.5f) << "still facing the way it last walked (-x)";
    EXPECT_FALSE(AnimBool(AnimatorParams::Move));
  }
}

// ---- trigger checks and the reaction push --------------------------------------------------------

TEST_F(PlayerControllerTest, OnlyAnEnemyTouchingAPushZonePushesThePlayer) {
  struct Case {
    const char* name;
    const char* tag;
    Vec3 at;
    bool pushes;
  };
  // The front enemy spans 0.95 to 1.45 m ahead, within the front zone's 0.5 to 1.5. The side one
  // spans 1.35 to 1.85 m to the right, within 1 to 2. At 2 m to the left an enemy meets neither
  // zone but is well inside the 4 m reach, which must not push.
  const Case cases[] = {
      {"enemy in front", "Enemy", Ahead(0.0f, 0.5f, 1.2f), true},
      {"enemy at the side", "Enemy", Ahead(1.6f, 0.5f, 0.0f), true},
      {"enemy in reach but off the push zones", "Enemy", Ahead(-2.0f, 0.5f, 0.0f), false},
      {"other thing in front", "Untagged", Ahead(0.0f, 0.5f, 1.2f), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    PlayerController& controller = Load();
    // Cleared after loading, so that the count below belongs to this case's contact alone.
    engine::Haptics::ClearRecord();
    Enemy(c.at, c.tag);
    Steps(2);
    EXPECT_EQ(controller.isPushed, c.pushes);
    // A reaction push raises the same Pushed event as a pusher stroke, so pushes_ counts both
    // kinds.
    EXPECT_EQ(pushes_, c.pushes ? 1 : 0);
    EXPECT_EQ(engine::Haptics::Played().size(), c.pushes ? 1u : 0u) << "the push vibrates";
    EXPECT_EQ(PushCollidersShown(), !c.pushes);
  }
}

TEST_F(PlayerControllerTest, AReactionPushSlidesThePlayerThenRecoversAndBringsThePushZonesBack) {
  PlayerController& controller = Load();
  engine::SceneObject& enemy = Enemy(Ahead(0.0f, 0.5f, 1.2f));
  Steps(1);
  ASSERT_TRUE(controller.isPushed);
  Joystick(0.0f, 1.0f);  // ignored while pushed
  // Left in place, the enemy would stand at x 4.2, in the way of the slide to x 4.5, and could
  // touch a push zone again once the zones return.
  enemy.node().SetPosition(Vec3(50.0f));
  Enemy(Ahead(1.6f, 0.5f, 0.0f), "Enemy");  // a second contact while pushed does nothing
  EXPECT_FALSE(PushCollidersShown());

  // 1.5 m ahead (+x) over 0.3 s, linearly, on the physics step.
  Steps(8);
  EXPECT_TRUE(AnimBool(AnimatorParams::Fall));
  // The slide takes 15 steps of 0.02 s, so 7 of them give 0.7 m. The tolerance of 0.1 m is one
  // step's travel, which allows the slide to begin a step earlier or later.
  EXPECT_NEAR(player().position().x, 3.0f + 1.5f * 7.0f / 15.0f, 0.1f) << "half-way after about 0.15 s";
  const std::optional<float> slid = SecondsUntil([&] { return player().position().x >= 4.5f - 1e-3f; });
  ASSERT_TRUE(slid.has_value());
  // SecondsUntil counts from its own call, so the contact step and the eight steps already taken
  // are added back.
  EXPECT_NEAR(*slid + 9 * kStep, 0.3f, kSlack + kStep);
  ExpectNear(player().position(), Vec3(4.5f, 0.0f, -2.0f));

  // Recovery 0.5 s after the slide, the push zones 1.5 s after that.
  const std::optional<float> recovered = SecondsUntil([&] { return !controller.isPushed; });
  ASSERT_TRUE(recovered.has_value());
  // Counted from the end of the slide, as the search before it stopped there. The next search
  // starts at the recovery in the same way, so the zones return about 0.3 + 0.5 + 1.5 = 2.3 s
  // after the contact.
  EXPECT_NEAR(*recovered, 0.5f, kSlack);
  EXPECT_FALSE(AnimBool(AnimatorParams::Fall));
  EXPECT_FALSE(PushCollidersShown());
  const std::optional<float> back = SecondsUntil([&] { return PushCollidersShown(); });
  ASSERT_TRUE(back.has_value());
  EXPECT_NEAR(*back, 1.5f, kSlack);
  // Still one: the enemy placed at the side during the push added no second event.
  EXPECT_EQ(pushes_, 1);

  // Input works again: the joystick turns the player to +z.
  Steps(1);
  EXPECT_NEAR(Yaw(player()), 0.0f, 0.01f);
}

TEST_F(PlayerControllerTest, FallingOffStopsInputOnceAndResetBringsThePlayerBack) {
  PlayerController& controller = Load();
  FallZone(Ahead(0.0f, 0.5f, 0.0f));
  Steps(1);
  ASSERT_TRUE(controller.isFall);
  EXPECT_EQ(falls_, 1) << "enemies stop chasing a fallen player";
  EXPECT_FALSE(CameraFollow::Instance()->enabled());
  EXPECT_TRUE(Object("FallScreen").GetComponent<engine::Canvas>()->enabled());
  EXPECT_TRUE(Sound("Fall").isPlaying());

  Joystick(1.0f, 0.0f);
  FallZone(Ahead(0.0f, 0.5f, 0.2f));  // a second edge while fallen does nothing
  const Vec3 fallenAt = player().position();
  Steps(10);
  ExpectNear(player().position(), fallenAt, 1e-4f);
  EXPECT_EQ(falls_, 1);

  Joystick(0.0f, 0.0f);
  // Moved far off first, so that the start pose checked below can come from the reset alone.
  player().SetPosition(Vec3(10.0f, -5.0f, 10.0f));
  controller.ResetPosition();
  EXPECT_FALSE(controller.isFall);
  // No step runs between the reset and these checks, so ResetPosition has to place the player and
  // restore camera and screen within the call.
  ExpectNear(player().position(), Vec3(3.0f, 0.0f, -2.0f));
  EXPECT_TRUE(CameraFollow::Instance()->enabled());
  EXPECT_FALSE(Object("FallScreen").GetComponent<engine::Canvas>()->enabled());
  EXPECT_FALSE(AnimBool(AnimatorParams::Fall));
}

TEST_F(PlayerControllerTest, AFallDuringAReactionPushKeepsThePlayerDownUntilReset) {
  PlayerController& controller = Load();
  Enemy(Ahead(0.0f, 0.5f, 1.2f)).node();
  Steps(1);
  ASSERT_TRUE(controller.isPushed);
  FallZone(Ahead(0.0f, 0.5f, 1.0f));  // met half-way through the slide
  // These 240 steps last 4.8 s, more than twice the 2.3 s an undisturbed push needs to bring the
  // zones back. A recovery still pending from the push would have ended it by now.
  Steps(4 * 60);
  EXPECT_TRUE(controller.isFall);
  EXPECT_TRUE(controller.isPushed);
  EXPECT_TRUE(AnimBool(AnimatorParams::Fall));
  EXPECT_FALSE(PushCollidersShown());

  scene().Destroy(*scene().Find("Edge"));
  controller.ResetPosition();
  EXPECT_FALSE(controller.isPushed);
  EXPECT_FALSE(AnimBool(AnimatorParams::Fall));
  // After a reset the zones wait the same 1.5 s as after a normal recovery, without the 0.5 s
  // recovery delay in front.
  const std::optional<float> back = SecondsUntil([&] { return PushCollidersShown(); });
  ASSERT_TRUE(back.has_value());
  EXPECT_NEAR(*back, 1.5f, kSlack);
}

TEST_F(PlayerControllerTest, AResetDuringTheSlideIsNotDraggedAwayFromTheStart) {
  PlayerController& controller = Load();
  engine::SceneObject& enemy = Enemy(Ahead(0.0f, 0.5f, 1.2f));
  Steps(1);
  ASSERT_TRUE(controller.isPushed);
  enemy.node().SetPosition(Vec3(50.0f));
  // Three steps leave the slide unfinished, at roughly 0.3 of its 1.5 m.
  Steps(3);
  controller.ResetPosition();
  // 0.6 s is twice the full slide time, so a slide that survived the reset would have pulled the
  // player away from the start.
  Steps(30);
  ExpectNear(player().position(), Vec3(3.0f, 0.0f, -2.0f));
}

TEST_F(PlayerControllerTest, ToggleColliderSwitchesOnlyTheFirstPushZone) {
  PlayerController& controller = Load();
  controller.ToggleCollider(false);
  // Checks the collider's enabled flag; the zone's object stays active, unlike after a push.
  EXPECT_FALSE(PushCollider("PushFront").enabled());
  EXPECT_TRUE(PushCollider("PushSide").enabled());
  Enemy(Ahead(0.0f, 0.5f, 1.2f));
  Steps(2);
  EXPECT_FALSE(controller.isPushed) << "a switched-off zone cannot be touched";

  // The enemy already stands inside the zone when it is switched on, so the push must come from
  // the existing overlap and not from a new approach.
  controller.ToggleCollider(true);
  EXPECT_TRUE(PushCollider("PushFront").enabled());
  Steps(2);
  EXPECT_TRUE(controller.isPushed);
}

// A weapon's seat carries the player as a kinematic child with the pusher put away; leaving it
// hands the character back to physics where it stands.
TEST_F(PlayerControllerTest, LeavingASeatFreesTheBodyWhereItStandsAndBringsThePusherBack) {
  PlayerController& controller = Load();
  engine::SceneObject& seat = scene().CreateObject("Seat");
  seat.node().SetPosition(Vec3(-4.0f, 1.0f, 6.0f));
  seat.node().SetEulerAngles(Vec3(0.0f, 30.0f, 0.0f));
  player().SetParent(&seat.node(), true);
  player().SetLocalPosition(Vec3(0.0f, 0.5f, 1.0f));
  // World position while seated, taken before LeaveSeat so that a jump caused by dropping the
  // parent would show. The seat is both moved and turned, so local and world values differ.
  const Vec3 seated = player().position();
  controller._rb.get()->SetIsKinematic(true);
  // The seated state is built by hand here: kinematic body, hidden pusher and spiral, and the
  // upper layer at weight 0. LeaveSeat has to undo each of these.
  pusher().sceneObject().SetActive(false);
  spiral().sceneObject().SetActive(false);
  controller._anim.get()->SetLayerWeight(1, 0.0f);

  controller.LeaveSeat();

  EXPECT_EQ(player().parent(), nullptr);
  ExpectNear(player().position(), seated);
  EXPECT_FALSE(controller._rb.get()->isKinematic());
  EXPECT_TRUE(pusher().sceneObject().activeSelf());
  EXPECT_TRUE(spiral().sceneObject().activeSelf());
  EXPECT_EQ(controller._anim.get()->GetLayerWeight(1), 1.0f) << "the upper body plays again";
}

// ---- the pusher stroke ---------------------------------------------------------------------------

TEST_F(PlayerControllerTest, TheStrokeLengthAndTimingFollowThePusherLevel) {
  PusherDistanceData distances;
  distances.pusherDistance = {2.0f, 4.0f, 6.0f};
  for (int level = 0; level < 3; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    TearDown();
    SetUp();
    PlayerController& controller = Load();
    controller._PusherUpgrade.get()->_PusherDistanceData = &distances;
    // The level is the index into pusherDistance, so levels 0, 1 and 2 give strokes of 2, 4 and 6
    // m.
    controller.UpgradePusher(UpgradeType::PusherDistance, level);
    const float length = distances.pusherDistance[static_cast<std::size_t>(level)];
    // The stroke runs at 20 m/s, so 2 m take 0.1 s and 6 m take 0.3 s.
    const float seconds = length / 20.0f;

    controller.OnPushed();
    EXPECT_TRUE(controller.isReadyToPush);
    EXPECT_EQ(pushes_, 1);
    EXPECT_TRUE(Sound("StackUp").isPlaying());
    // Despite its name, pusherSpeed holds the duration of one way in seconds: 0.2 for a 4 m
    // stroke.
    EXPECT_NEAR(controller.pusherSpeed, seconds, 1e-5f);

    // The way back starts on the frame the stroke ends, so the frames see the stroke's ends
    // only to within its last frame's stretch.
    float reach = 0.0f, stretch = 0.0f;
    // The maxima are gathered inside the condition, so they are sampled after each step until
    // isReadyToPush drops, which marks the end of the way out.
    const std::optional<float> out = SecondsUntil([&] {
      reach = std::max(reach, pusher().localPosition().z);
      stretch = std::max(stretch, spiral().localScale().z);
      return !controller.isReadyToPush;
    });
    ASSERT_TRUE(out.has_value());
    EXPECT_NEAR(*out, seconds, kSlack);
    EXPECT_NEAR(reach, length, 0.05f * length);
    // The spiral's z scale follows the stroke length divided by 3.5, about 1.14 for 4 m. The
    // margin is 5 percent of that, as for the reach.
    EXPECT_NEAR(stretch, length / 3.5f, 0.05f * length / 3.5f);

    // Home is local z 1, where the scene puts the pusher, and the way back takes as long as the
    // way out.
    const std::optional<float> home =
        SecondsUntil([&] { return std::fabs(pusher().localPosition().z - 1.0f) < 1e-4f; });
    ASSERT_TRUE(home.has_value());
    EXPECT_NEAR(*home, seconds, kSlack);
    Steps(2);
    EXPECT_NEAR(spiral().localScale().z, 0.0f, 1e-4f);
  }
}

// Enemies are knocked by the stroke's event and flag, whether or not a pusher model moves.
TEST_F(PlayerControllerTest, APlayerWithoutAPusherModelStillStrokesForTheSameTime) {
  PlayerController& controller = Load();
  scene().Destroy(Object("Player/Pusher"));
  // The frame lets the destruction take effect before the stroke begins.
  Frames(1);
  // Set directly, without an upgrade: 3 m at 20 m/s gives the 0.15 s expected below.
  controller.pusherDistance = 3.0f;
  controller.OnPushed();
  EXPECT_EQ(pushes_, 1);
  const std::optional<float> out = SecondsUntil([&] { return !controller.isReadyToPush; });
  ASSERT_TRUE(out.has_value());
  EXPECT_NEAR(*out, 0.15f, kSlack);
}

TEST_F(PlayerControllerTest, AStrokeIsIgnoredWhileBusy) {
  struct Case {
    const char* name;
    std::function<void()> makeBusy;
    int pushesBefore;
  };
  // The lambdas capture the fixture and read player_ when called, since Load replaces the
  // controller for each case. The reaction push begins with a count of 1 because the contact
  // itself raises Pushed.
  const Case cases[] = {
      {"during a stroke", [this] { player_->OnPushed(); }, 1},
      {"fallen", [this] { FallZone(Ahead(0.0f, 0.5f, 0.0f)), Steps(1); }, 0},
      {"during a reaction push", [this] { Enemy(Ahead(0.0f, 0.5f, 1.2f)), Steps(1); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    PlayerController& controller = Load();
    c.makeBusy();
    ASSERT_EQ(pushes_, c.pushesBefore);
    // During a stroke the flag must stay true, and in the other two cases the refused call must
    // not set it. Comparing with the earlier value covers both.
    const bool stroking = controller.isReadyToPush;
    controller.OnPushed();
    EXPECT_EQ(pushes_, c.pushesBefore);
    EXPECT_EQ(controller.isReadyToPush, stroking);
    // In a running stroke the pusher is rightly away from home, so the position check applies to
    // the other cases.
    if (stroking) continue;
    Steps(5);
    EXPECT_NEAR(pusher().localPosition().z, 1.0f, 1e-4f) << "the pusher stays home";
  }
}

TEST_F(PlayerControllerTest, ThePushButtonsStrokeOnTheFrameTheyArePressed) {
  struct Case {
    const char* name;
    std::function<void()> press;
  };
  // Neither case sends a release, so the button stays held through the second that follows and a
  // repeat would raise the count.
  const Case cases[] = {
      {"Space", [this] { Joystick(0.0f, 0.0f).KeyDown(engine::KeyCode::Space); }},
      {"gamepad south", [this] { world().input().GamepadButtonDown(0, engine::GamepadButton::South); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    PlayerController& controller = Load();
    c.press();
    Frames(1);
    EXPECT_TRUE(controller.isReadyToPush);
    EXPECT_EQ(pushes_, 1);
    Seconds(1.0f);
    EXPECT_EQ(pushes_, 1) << "holding the button strokes once";
  }
}

TEST_F(PlayerControllerTest, UpgradePusherIgnoresAnUnknownKind) {
  PusherDistanceData distances;
  // A one-entry table: if the unknown kind were handled as a distance upgrade, level 0 would write
  // 7 into pusherDistance.
  distances.pusherDistance = {7.0f};
  PlayerController& controller = Load();
  controller._PusherUpgrade.get()->_PusherDistanceData = &distances;
  const float before = controller.pusherDistance;
  const Vec3 scale = pusher().localScale();
  controller.UpgradePusher(static_cast<UpgradeType>(2), 0);
  EXPECT_EQ(controller.pusherDistance, before);
  ExpectNear(pusher().localScale(), scale, 0.0f);
}

// ---- the level-end dance -------------------------------------------------------------------------

TEST_F(PlayerControllerTest, TheDanceTurnsToTheCameraThrowsConfettiAt1500MsAndWinsAt3000Ms) {
  PlayerController& controller = Load();
  Joystick(1.0f, 0.0f);
  Steps(5);
  const Vec3 dancedAt = player().position();
  engine::SceneObject& hud = Object("Joystick");
  engine::ParticleEffect& confetti = *player_->confetti.get();
  const double start = Time::unscaledTimeAsDouble();
  // Frames of 1/60 s up to `seconds` after the dance started.
  const auto until = [&](float seconds) {
    Seconds(seconds - static_cast<float>(Time::unscaledTimeAsDouble() - start));
  };

  controller.DancePlayer();
  // These hold as soon as DancePlayer returns, before any step: the upper layer is off, the listed
  // objects are hidden and the sound has started.
  EXPECT_EQ(player_->_anim.get()->GetLayerWeight(1), 0.0f);
  EXPECT_FALSE(hud.activeSelf());
  EXPECT_TRUE(Sound("LevelComplete").isPlaying());

  until(0.5f + kFrame);
  EXPECT_NEAR(std::fabs(Yaw(player())), 180.0f, 0.01f);
  EXPECT_TRUE(AnimBool(AnimatorParams::Dance));
  // The joystick no longer moves the player.
  ExpectNear(player().position(), dancedAt, 1e-4f);

  // The 1.5 s and 3 s events are each bracketed: nothing one frame before the mark, done one frame
  // after it.
  until(1.5f - kFrame);
  EXPECT_FALSE(confetti.isEmitting());
  EXPECT_FALSE(Sound("Confetti").isPlaying());
  until(1.5f + kFrame);
  EXPECT_TRUE(confetti.isEmitting());
  EXPECT_TRUE(Sound("Confetti").isPlaying());

  until(3.0f - kFrame);
  EXPECT_TRUE(results_.empty());
  until(3.0f + kFrame);
  EXPECT_EQ(results_, std::vector<bool>{true});
  // Checked again at the end, with the joystick still held to +x, so input must not have turned
  // the dancer in the meantime.
  EXPECT_NEAR(std::fabs(Yaw(player())), 180.0f, 0.01f);
}

// The confetti sound plays in pairs 0.7 s apart, a pair every 2.5 s, from 1.5 s into the dance.
// Each wait may end up to one frame late.
TEST_F(PlayerControllerTest, TheConfettiSoundRepeatsInPairs) {
  Load().DancePlayer();
  engine::AudioSource& sound = Sound("Confetti");
  // A playback time under one and a half steps means the source started on this step or the one
  // before.
  const auto restarted = [&] { return sound.isPlaying() && sound.time() < 1.5f * kStep; };
  // Waits between successive starts: the sound begins at 1.5, 2.2, 4.0, 4.7 and 6.5 s, so 0.7 +
  // 1.8 makes the 2.5 s period.
  const float gaps[] = {1.5f, 0.7f, 1.8f, 0.7f, 1.8f};
  for (const float gap : gaps) {
    SCOPED_TRACE("gap " + std::to_string(gap));
    // Two steps carry the playback time past the threshold, so the start just found is not found
    // again. They are added back in the check below.
    Steps(2);
    const std::optional<float> next = SecondsUntil(restarted, 3.0f);
    ASSERT_TRUE(next.has_value());
    EXPECT_NEAR(*next + 2 * kStep, gap, kSlack);
  }
}

}  // namespace
