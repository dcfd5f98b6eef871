#include "defense/Helicopter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "GameTypes.h"
#include "framework/AnimatorParams.h"
#include "framework/GameController.h"
#include "framework/LevelController.h"
#include "platform/anim/Animator.h"
#include "platform/app/EngineTypes.h"
#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "player/CameraFollow.h"
#include "player/PlayerController.h"
#include "support/VectorExpectations.h"
#include "support/WorldFixture.h"

using engine::Vec3;
using KORVEL::AnimatorParams;

namespace {

constexpr float kStep = engine::Time::kPhysicsStep;

// A landing spot at (2, 0, -3): the helicopter settles at (2, 0, 4) with its seat 1 m up and its
// boarding zone at (2, 1, 5.5), reached from the player's start at (2, 0, 9). The player floats
// (no gravity, no floor), so that only the helicopter moves it.
constexpr const char* kScene = R"({"objects": [
  {"name": "Game", "components": {"GameController": {"victoryPanel": "Victory", "gameOverPanel": "GameOver"}}},
  {"name": "Victory", "active": false},
  {"name": "GameOver", "active": false},
  {"name": "Main Camera", "position": [2, 10, -1], "components": {
     "CameraFollow": {"_followOffset": [0, 10, -10], "_lookAtOffset": [40, 0, 0], "cofetti": "Main Camera/Confetti"}},
   "children": [{"name": "Confetti", "components": {"ParticleEffect": {"settings": {"looping": false, "duration": 1, "playOnAwake": false}}}}]},
  {"name": "Start", "position": [2, 0, 9], "rotation": [0, 180, 0]},
  {"name": "Player", "tag": "Player",
   "components": {
     "Rigidbody": {"useGravity": false},
     "CapsuleCollider": {"radius": 0.35, "height": 1.8, "center": [0, 0.9, 0]},
     "Animator": {},
     "PusherUpgrade": {"pusher": ["Player/Pusher"]},
     "PlayerController": {
       "_LevelPositions": [{"name": "one", "reference": "Start"}],
       "_anim": "Player", "_rb": "Player", "_Collider": "Player",
       "pusher": "Player/Pusher", "spiral": "Player/Spiral", "runSmoke": "Player/RunSmoke",
       "_PusherUpgrade": "Player", "_CameraFollow": "Main Camera"}},
   "children": [
     {"name": "Pusher", "position": [0, 0.5, 1]},
     {"name": "Spiral", "scale": [1, 1, 0]},
     {"name": "RunSmoke", "components": {"ParticleEffect": {}}}]},
  {"name": "Heli", "position": [2, 0, -3],
   "components": {
     "BoxCollider": {"isTrigger": true, "center": [0, 1, 8.5], "size": [2, 2, 1.5]},
     "Helicopter": {"playerPosition": "Heli/Model/Seat", "helicopter": "Heli/Model", "arrow": "Heli/Arrow",
                    "trigger": "Heli", "rotor": "Heli/Model/Rotor"FIELDS}},
   "children": [
     {"name": "Model", "position": [0, 0, 7], "children": [
       {"name": "Seat", "position": [0, 1, 0], "rotation": [0, -90, 0]},
       {"name": "Rotor", "position": [0, 3, 0]}]},
     {"name": "Arrow", "position": [0, 3, 8.5]}]}
]})";

constexpr Vec3 kLanded{2.0f, 0.0f, 4.0f};
constexpr Vec3 kZone{2.0f, 0.0f, 5.5f};

class HelicopterTest : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    engine::Audio::Init(engine::AudioOutput::Null);
    engine::reflect::RegisterEngineTypes();
    RegisterGameTypes();
    LevelController::LevelIndex = 0;
  }
  void TearDown() override {
    input_.reset();
    WorldFixture::TearDown();
    engine::Audio::Shutdown();
  }

  // Loads the scene with `fields` added to the helicopter's members (", \"arriveOnWin\": true");
  // the game has started.
  Helicopter& Load(const std::string& fields = "") {
    std::string text = kScene;
    text.replace(text.find("FIELDS"), 6, fields);
    world().RegisterScene("Heli", [text](engine::Scene& s) {
      engine::reflect::ReadError error;
      EXPECT_TRUE(engine::reflect::SceneLoader::LoadText(s, text, "Heli.scene.json", &error)) << error.Text();
    });
    EXPECT_TRUE(world().LoadSceneNow("Heli"));
    player_ = PlayerController::Instance();
    engine::Animator& anim = *player_->_anim.get();
    for (const char* name : {"Move", "Jump", "Sit", "Dance"})
      anim.AddParameter(name, engine::AnimatorParameterType::Bool);
    anim.AddLayer("Carry", 1.0f);
    heli_ = scene().FindObjectOfType<Helicopter>();
    Steps(1);
    return *heli_;
  }

  engine::SceneObject& Object(const std::string& path) {
    const std::size_t slash = path.find('/');
    engine::SceneObject* root = scene().Find(path.substr(0, slash));
    if (slash == std::string::npos) return *root;
    return root->node().Find(path.substr(slash + 1))->sceneObject();
  }
  engine::Node& model() { return Object("Heli/Model").node(); }
  engine::Node& seat() { return Object("Heli/Model/Seat").node(); }
  bool ArrowShown() { return Object("Heli/Arrow").activeSelf(); }
  bool ZoneOpen() { return heli_->trigger.get()->enabled(); }
  bool ConfettiPlaying() { return Object("Main Camera/Confetti").GetComponent<engine::ParticleEffect>()->isPlaying(); }
  bool AnimBool(int id) { return player_->_anim.get()->GetBool(id); }
  CameraFollow& camera() { return *CameraFollow::Instance(); }
  std::size_t LevelCompleteLines() { return log_.Count(engine::LogLevel::Info, "Level Complete"); }

  // The player steps into the zone (or wherever), seen by the next physics step.
  void StepTo(const Vec3& at) {
    player_->node().SetPosition(at);
    Steps(2);
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world().Step(kStep);
  }
  // Seconds until `done` holds, one physics step per frame; nothing after `limit` seconds.
  std::optional<float> SecondsUntil(const std::function<bool()>& done, float limit = 8.0f) {
    for (float elapsed = kStep; elapsed <= limit + 1e-4f; elapsed += kStep) {
      world().Step(kStep);
      if (done()) return elapsed;
    }
    return std::nullopt;
  }
  // Arrives and waits for the helicopter to settle.
  void Arrived() {
    heli_->Arrive();
    ASSERT_TRUE(SecondsUntil([this] { return heli_->IsWaitingForPlayer(); }));
  }

  PlayerController* player_ = nullptr;
  Helicopter* heli_ = nullptr;
  std::optional<engine::ScriptedInput> input_;
};

float Pitch(const engine::Node& node) {
  float x = node.eulerAngles().x;
  return x > 180.0f ? x - 360.0f : x;
}

}  // namespace

// Hidden at first; called in, it comes from high on the right nose down, levels out just before
// it settles beside the landing spot, and only then shows the arrow and opens the zone.
TEST_F(HelicopterTest, ItFliesInAndOpensTheZoneOnlyOnceSettled) {
  Helicopter& heli = Load();
  EXPECT_FALSE(model().sceneObject().activeSelf());
  EXPECT_FALSE(ArrowShown());
  EXPECT_FALSE(ZoneOpen());
  EXPECT_EQ(heli.stage(), Helicopter::Stage::Hidden);

  heli.Arrive();
  EXPECT_TRUE(model().sceneObject().activeSelf());
  test_support::ExpectNear(model().position(), Vec3(25.0f, 12.0f, 4.0f));
  EXPECT_NEAR(Pitch(model()), 12.0f, 0.01f);
  EXPECT_NEAR(model().forward().x, -0.978f, 0.01f) << "nose to the left";

  // Walking onto the spot while it comes in does nothing.
  StepTo(kZone);
  Steps(80);  // 1.6 s
  EXPECT_FALSE(heli.IsBoarded());
  EXPECT_FALSE(ZoneOpen());
  EXPECT_FALSE(ArrowShown());
  EXPECT_GT(Pitch(model()), 11.0f) << "still nose down before 1.9 s";
  Steps(17);  // 1.94 s: levelling out
  EXPECT_LT(Pitch(model()), 11.9f);
  EXPECT_GT(Pitch(model()), 0.5f);

  const std::optional<float> settled = SecondsUntil([&] { return heli.IsWaitingForPlayer(); });
  ASSERT_TRUE(settled);
  EXPECT_NEAR(*settled, 2.0f - 1.94f, 2 * kStep);
  test_support::ExpectNear(model().position(), kLanded);
  EXPECT_TRUE(ArrowShown());
  EXPECT_TRUE(ZoneOpen());
  test_support::ExpectNear(heli.DoorPosition(), kZone);
  Steps(10);  // 2.2 s
  EXPECT_NEAR(Pitch(model()), 0.0f, 0.01f);
  EXPECT_NEAR(model().forward().x, -1.0f, 1e-4f);
}

// A player who stood in the zone while it was shut boards as soon as it opens; one who walks in
// later boards on entering. Either way the arrow goes at once.
TEST_F(HelicopterTest, WhoeverIsInTheOpenZoneBoards) {
  for (const bool waitedInside : {true, false}) {
    SCOPED_TRACE(waitedInside ? "waited inside" : "walked in");
    Helicopter& heli = Load();
    if (waitedInside) StepTo(kZone);
    Arrived();
    if (!waitedInside) {
      Steps(10);
      EXPECT_FALSE(heli.IsBoarded());
      StepTo(kZone);
    }
    Steps(1);
    EXPECT_TRUE(heli.IsBoarded());
    EXPECT_FALSE(ArrowShown());
    EXPECT_FALSE(ZoneOpen());
  }
}

// The jump lands on the seat; half a second after it starts the player is the seat's passenger;
// confetti 1.7 s later, the take-off 3.5 s after the seat (4 s after the jump) with the camera
// left behind; "Level Complete" once the helicopter is gone, the player still aboard.
TEST_F(HelicopterTest, BoardingRunsItsTimelineAndThePlayerRidesAway) {
  Helicopter& heli = Load();
  Arrived();
  StepTo(kZone);
  ASSERT_TRUE(heli.IsBoarded());
  EXPECT_TRUE(AnimBool(AnimatorParams::Jump));
  const float boardedAt = 2 * kStep;  // seen on the first of the two steps, jump starting next

  const std::optional<float> seated = SecondsUntil([&] { return player_->node().parent() == &seat(); });
  ASSERT_TRUE(seated);
  EXPECT_NEAR(*seated + boardedAt, Helicopter::kSeatDelay, 3 * kStep);
  EXPECT_FALSE(AnimBool(AnimatorParams::Jump));
  EXPECT_TRUE(AnimBool(AnimatorParams::Sit));

  const std::optional<float> confetti = SecondsUntil([&] { return ConfettiPlaying(); });
  ASSERT_TRUE(confetti);
  EXPECT_NEAR(*confetti, Helicopter::kConfettiDelay, 2 * kStep);
  test_support::ExpectNear(player_->node().position(), seat().position(), 1e-3f);
  test_support::ExpectNear(model().position(), kLanded);  // still on the pad

  const std::optional<float> takeoff = SecondsUntil([&] { return model().position().x < kLanded.x - 1e-3f; });
  ASSERT_TRUE(takeoff);
  EXPECT_NEAR(*takeoff + Helicopter::kConfettiDelay, Helicopter::kTakeoffDelay, 3 * kStep);
  EXPECT_TRUE(camera().isStopFollow);
  EXPECT_EQ(heli.stage(), Helicopter::Stage::Leaving);
  const Vec3 cameraAt = camera().node().position();

  const std::optional<float> gone = SecondsUntil([&] { return heli.stage() == Helicopter::Stage::Gone; });
  ASSERT_TRUE(gone);
  EXPECT_NEAR(*gone, Helicopter::kFlightTime, 2 * kStep);
  test_support::ExpectNear(model().position(), Vec3(-25.0f, 12.0f, 4.0f));
  EXPECT_NEAR(Pitch(model()), 12.0f, 0.01f);
  EXPECT_EQ(LevelCompleteLines(), 1u);
  test_support::ExpectNear(player_->node().position(), seat().position(), 1e-3f);
  test_support::ExpectNear(camera().node().position(), cameraAt, 1e-3f);
}

// Aboard, the player is the helicopter's: the controller is off (the joystick moves nothing), the
// body is kinematic and its collider off, the pusher, spring and run dust are hidden and the
// upper body drops the carrying pose.
TEST_F(HelicopterTest, AboardTheControllerIsOffAndThePlayerIsAPassenger) {
  Helicopter& heli = Load();
  Arrived();
  StepTo(kZone);
  ASSERT_TRUE(heli.IsBoarded());
  EXPECT_FALSE(player_->enabled());
  EXPECT_TRUE(player_->_rb.get()->isKinematic());
  EXPECT_FALSE(player_->_Collider.get()->enabled());
  EXPECT_FALSE(Object("Player/Pusher").activeSelf());
  EXPECT_FALSE(Object("Player/Spiral").activeSelf());
  EXPECT_FALSE(Object("Player/RunSmoke").activeSelf());
  EXPECT_EQ(player_->_anim.get()->GetLayerWeight(1), 0.0f);

  Steps(40);
  const Vec3 onSeat = player_->node().position();
  input_.emplace();
  input_->SetAxis("Horizontal", 1.0f);
  Steps(30);
  test_support::ExpectNear(player_->node().position(), onSeat, 1e-3f);
  EXPECT_FALSE(AnimBool(AnimatorParams::Move));
}

// Boarding is once: stepping out and in again, another player-tagged body in the zone or a
// direct call start no second jump, and the helicopter leaves once.
TEST_F(HelicopterTest, BoardingHappensOnce) {
  Helicopter& heli = Load();
  Arrived();
  StepTo(kZone);
  ASSERT_TRUE(heli.IsBoarded());
  Steps(45);  // past the jump
  ASSERT_EQ(player_->node().parent(), &seat());

  engine::SceneObject& other = scene().CreateObject("Other");
  other.SetTag("Player");
  other.node().SetPosition(kZone + Vec3(0.0f, 1.0f, 0.0f));
  other.AddComponent<engine::BoxCollider>().SetSize(Vec3(0.5f));
  other.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
  heli.trigger.get()->SetEnabled(true);  // even a zone opened again by mistake
  Steps(3);
  heli.GotoHelicopter();
  float furthest = 0.0f;
  for (int i = 0; i < 60; ++i) {
    Steps(1);
    furthest = std::max(furthest, glm::length(player_->node().position() - seat().position()));
    EXPECT_FALSE(AnimBool(AnimatorParams::Jump));
  }
  EXPECT_LT(furthest, 1e-3f) << "no second jump off the seat";
  EXPECT_EQ(player_->node().parent(), &seat());

  ASSERT_TRUE(SecondsUntil([&] { return heli.stage() == Helicopter::Stage::Gone; }));
  Steps(200);
  EXPECT_EQ(LevelCompleteLines(), 1u);
}

// The flight in and out happen once each: calling them again changes nothing.
TEST_F(HelicopterTest, ArriveAndTakeoffHappenOnce) {
  Helicopter& heli = Load();
  heli.Takeoff();
  EXPECT_EQ(heli.stage(), Helicopter::Stage::Hidden) << "nothing to fly away";
  heli.Arrive();
  Steps(50);
  const Vec3 halfway = model().position();
  heli.Arrive();
  Steps(1);
  EXPECT_LT(model().position().x, halfway.x) << "it goes on coming, not back to the start";
  ASSERT_TRUE(SecondsUntil([&] { return heli.IsWaitingForPlayer(); }));

  // Flown away with nobody aboard: the zone and the arrow go with it.
  heli.Takeoff();
  EXPECT_FALSE(ZoneOpen());
  EXPECT_FALSE(ArrowShown());
  Steps(50);
  const Vec3 leaving = model().position();
  heli.Takeoff();
  heli.Arrive();
  Steps(1);
  EXPECT_LT(model().position().x, leaving.x);
  ASSERT_TRUE(SecondsUntil([&] { return heli.stage() == Helicopter::Stage::Gone; }));
  StepTo(kZone);
  EXPECT_FALSE(heli.IsBoarded());
  EXPECT_EQ(LevelCompleteLines(), 1u);
}

// A level whose win is flown out: the dance wins the level, the victory screen waits while the
// helicopter comes, the camera rises back to following and the player walks again once it has
// settled; the screen shows when the helicopter has gone. The win is stored at the dance.
TEST_F(HelicopterTest, AWinFlownOutShowsTheVictoryScreenAfterTheHelicopterHasGone) {
  Helicopter& heli = Load(R"(, "arriveOnWin": true)");
  engine::SceneObject& victory = *GameController::Instance()->victoryPanel.get();
  player_->DancePlayer();
  ASSERT_TRUE(SecondsUntil([] { return GameController::IsGameOver; }));
  EXPECT_FALSE(victory.activeSelf());
  EXPECT_EQ(heli.stage(), Helicopter::Stage::Arriving);
  EXPECT_TRUE(heli.HoldsVictoryScreen());
  EXPECT_TRUE(player_->IsDancing());

  ASSERT_TRUE(SecondsUntil([&] { return heli.IsWaitingForPlayer(); }));
  EXPECT_FALSE(player_->IsDancing());
  EXPECT_FALSE(AnimBool(AnimatorParams::Dance));
  EXPECT_TRUE(camera().enabled());
  EXPECT_FALSE(camera().isStopFollow);
  EXPECT_NEAR(camera().node().eulerAngles().x, 40.0f, 0.01f) << "back to the play view";

  // The joystick walks the player to the door again.
  input_.emplace();
  input_->SetAxis("Vertical", -1.0f);
  ASSERT_TRUE(SecondsUntil([&] { return heli.IsBoarded(); }, 3.0f)) << "from the start 3.5 m away";
  input_->ClearAxes();
  EXPECT_FALSE(victory.activeSelf());

  ASSERT_TRUE(SecondsUntil([&] { return victory.activeSelf(); }));
  EXPECT_EQ(heli.stage(), Helicopter::Stage::Gone);
  EXPECT_EQ(LevelCompleteLines(), 1u);
  EXPECT_FALSE(GameController::Instance()->IsVictoryScreenHeld());
}

// Levels without a helicopter, or one that is not this level's way out, show the victory screen
// with the result, as ever; so does one whose parts are missing (with a warning), and a loss.
TEST_F(HelicopterTest, OtherwiseTheResultScreensShowAtOnce) {
  struct Case {
    const char* name;
    bool flownOut;
    bool win;
    bool withModel;
  };
  const Case cases[] = {
      {"not the way out", false, true, true},
      {"a loss", true, false, true},
      {"no model", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Helicopter& heli = Load(c.flownOut ? R"(, "arriveOnWin": true)" : "");
    if (!c.withModel) heli.helicopter = nullptr;
    log_.Clear();
    GameController::Instance()->Result(c.win);
    GameController& game = *GameController::Instance();
    EXPECT_TRUE((c.win ? game.victoryPanel : game.gameOverPanel).get()->activeSelf());
    EXPECT_EQ(heli.stage(), Helicopter::Stage::Hidden);
    EXPECT_FALSE(heli.HoldsVictoryScreen());
    EXPECT_EQ(log_.Count(engine::LogLevel::Warning), c.withModel ? 0u : 1u);
  }
}
