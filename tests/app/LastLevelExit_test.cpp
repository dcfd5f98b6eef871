// The shipped last level's way out: its helicopter and pad as level data (on the floor, clear of
// the level's other parts, in view of the play camera), and the exit played through by a player:
// the win, the dance, the helicopter coming in, the walk to its door, boarding once, the
// take-off, then the victory screen and the next level. No other level has one.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "defense/Helicopter.h"
#include "defense/WaveManager.h"
#include "framework/GameController.h"
#include "framework/LevelController.h"
#include "framework/PlayerPrefsKey.h"
#include "platform/core/Log.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "player/CameraFollow.h"
#include "player/PlayerController.h"
#include "support/GameSceneFixture.h"

using namespace engine;
using KORVEL::PlayerPrefsKey;

namespace {

constexpr int kLastLevel = 4;

bool OnScreen(const Vec3& world) {
  const Vec3 v = Camera::main()->WorldToViewportPoint(world);
  return v.z > 0.0f && v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f;
}

class LastLevelExit : public test_support::GameSceneFixture {
 protected:
  void TearDown() override {
    input_.reset();
    GameSceneFixture::TearDown();
  }

  void LoadLevel(int index) {
    Prefs::SetInt(PlayerPrefsKey::LevelIndex, index);
    LoadShippedScene();
  }
  SceneObject* Level(int index) {
    const auto& levels = LevelController::Instance()->allLevels;
    return static_cast<std::size_t>(index) < levels.size() ? levels[static_cast<std::size_t>(index)].get() : nullptr;
  }
  // The union of the bounds of the renderers below `node`, but for those below `apart`.
  static Bounds3 Footprint(Node& node, const Node& apart) {
    std::optional<Bounds3> all;
    for (Renderer* r : node.sceneObject().GetComponentsInChildren<Renderer>(true)) {
      if (r->node().IsChildOf(apart)) continue;
      if (all) {
        all->Encapsulate(r->bounds());
      } else {
        all = r->bounds();
      }
    }
    return all.value_or(Bounds3{node.position(), Vec3(0.0f)});
  }
  ScriptedInput& Input() {
    if (!input_) input_ = std::make_unique<ScriptedInput>();
    return *input_;
  }
  // Walks the player with the joystick towards `target` until it is within `near` metres, or
  // `done` holds, or time runs out; true when it got there.
  bool WalkTo(Vec3 target, float near, float maxSeconds, const std::function<bool()>& done = {}) {
    for (float t = 0.0f; t < maxSeconds; t += kFrame) {
      if (done && done()) break;
      Vec3 d = target - PlayerController::Instance()->node().position();
      d.y = 0.0f;
      if (glm::length(d) < near) break;
      d = glm::normalize(d);
      Input().SetAxis("Horizontal", d.x);
      Input().SetAxis("Vertical", d.z);
      Frames(1);
    }
    Input().ClearAxes();
    Frames(1);
    Vec3 d = target - PlayerController::Instance()->node().position();
    d.y = 0.0f;
    return (done && done()) || glm::length(d) < near;
  }
  // Seconds of frames until `done` holds; nothing after `limit`.
  std::optional<float> SecondsUntil(const std::function<bool()>& done, float limit) {
    for (float t = kFrame; t <= limit + 1e-4f; t += kFrame) {
      Frames(1);
      if (done()) return t;
    }
    return std::nullopt;
  }
  void Tap(SceneObject& object) {
    const PixelRect area = object.GetComponent<RectTransform>()->worldRect();
    Input().Click(Vec2(area.x + 0.5f * area.width, area.y + 0.5f * area.height));
    Frames(2);
  }
  SceneObject* Named(std::string_view name) {
    for (const auto& o : scene().objects())
      if (o->name() == name && !o->destroyRequested()) return o.get();
    return nullptr;
  }

  std::unique_ptr<ScriptedInput> input_;
};

}  // namespace

TEST_F(LastLevelExit, OnlyTheLastLevelHasAHelicopterAndItIsWhole) {
  LoadLevel(kLastLevel);
  for (int index = 0; index < LevelController::TotalLevels; ++index) {
    SceneObject* level = Level(index);
    ASSERT_NE(level, nullptr);
    const std::vector<Helicopter*> found = level->GetComponentsInChildren<Helicopter>(true);
    EXPECT_EQ(found.size(), index == kLastLevel ? 1u : 0u) << "level " << index + 1;
  }
  Helicopter* heli = scene().FindObjectOfType<Helicopter>();
  ASSERT_NE(heli, nullptr);
  EXPECT_TRUE(heli->arriveOnWin) << "the last level's win is flown out";
  Node* model = heli->helicopter.get();
  ASSERT_NE(model, nullptr);
  ASSERT_TRUE(heli->trigger && heli->trigger->isTrigger());
  ASSERT_TRUE(heli->arrow && heli->playerPosition && heli->rotor);
  EXPECT_TRUE(heli->playerPosition->IsChildOf(*model)) << "the seat flies with the helicopter";
  EXPECT_TRUE(heli->rotor->IsChildOf(*model));
  EXPECT_FALSE(heli->arrow->IsChildOf(*model));
  EXPECT_EQ(heli->_playerController.get(), PlayerController::Instance());

  // Before the win nothing of it is there to see or walk into.
  Seconds(0.5f);
  EXPECT_FALSE(model->sceneObject().activeInHierarchy());
  EXPECT_FALSE(heli->arrow->sceneObject().activeInHierarchy());
  EXPECT_FALSE(heli->trigger->enabled());
  EXPECT_EQ(heli->stage(), Helicopter::Stage::Hidden);
}

// Where it settles: on the floor, its body (below the blades, which turn above everything) clear
// of every solid and every zone of the level, even those still to be unlocked, its door zone on
// the floor and clear of the level's other zones, all in view of the play camera
// from the level's start and from the door.
TEST_F(LastLevelExit, ItSettlesOnTheFloorClearOfTheLevelAndInView) {
  LoadLevel(kLastLevel);
  WaveManager::Instance()->spawnEnemy = false;
  Helicopter* heli = scene().FindObjectOfType<Helicopter>();
  ASSERT_NE(heli, nullptr);
  heli->Arrive();
  ASSERT_TRUE(SecondsUntil([&] { return heli->IsWaitingForPlayer(); }, 3.0f));
  Seconds(0.3f);

  // The level's floor may come in pieces (a gap in front, say): the helicopter stands on one.
  SceneObject* level = Level(kLastLevel);
  std::vector<Bounds3> floors;
  for (Collider* c : level->GetComponentsInChildren<Collider>(true))
    if (c->sceneObject().CompareTag("Ground")) floors.push_back(c->bounds());
  ASSERT_FALSE(floors.empty());
  const auto floorUnder = [&](const Vec3& at) -> const Bounds3* {
    for (const Bounds3& floor : floors)
      if (at.x > floor.min().x && at.x < floor.max().x && at.z > floor.min().z && at.z < floor.max().z) return &floor;
    return nullptr;
  };
  const Bounds3 body = Footprint(*heli->helicopter, *heli->rotor);
  const Bounds3 zone = heli->trigger->bounds();
  const Vec3 landed = heli->helicopter->position();
  const Bounds3* floor = floorUnder(landed);
  ASSERT_NE(floor, nullptr);
  EXPECT_NEAR(landed.y, floor->max().y, 0.05f) << "on the floor";
  for (const Vec3& corner :
       {zone.min(), zone.max(), Vec3(body.min().x, 0, body.min().z), Vec3(body.max().x, 0, body.max().z)}) {
    EXPECT_EQ(floorUnder(corner), floor) << "over the floor: " << corner.x << ", " << corner.z;
  }
  const float bladeHeight = heli->rotor->position().y;
  const Bounds3 cabin = Bounds3::FromMinMax(body.min(), {body.max().x, bladeHeight - 0.1f, body.max().z});
  for (Collider* c : level->GetComponentsInChildren<Collider>(true)) {
    const std::string& tag = c->sceneObject().tag();
    if (c == heli->trigger.get() || tag == "Ground" || tag == "Fall" || tag == "Outside") continue;
    if (c->bounds().max().y > 100.0f) continue;  // level-wide volumes
    EXPECT_FALSE(cabin.Intersects(c->bounds())) << c->sceneObject().name() << " under the helicopter";
    if (c->isTrigger() && c->sceneObject().activeInHierarchy() && c->enabled()) {
      EXPECT_FALSE(zone.Intersects(c->bounds())) << c->sceneObject().name() << " in the boarding zone";
    }
  }

  CameraFollow::Instance()->Follow();
  EXPECT_TRUE(OnScreen(landed) && OnScreen(zone.center) && OnScreen(heli->arrow->position())) << "seen from the start";
  PlayerController::Instance()->node().SetPosition(heli->DoorPosition());
  CameraFollow::Instance()->Follow();
  EXPECT_TRUE(OnScreen(landed + Vec3(0.0f, 1.5f, 0.0f)) && OnScreen(heli->playerPosition->position()))
      << "seen from the door";
}

// The whole way out as a person plays it, and the game going on to the next level after it.
TEST_F(LastLevelExit, TheWinIsFlownOutAndTheNextLevelFollows) {
  LoadLevel(kLastLevel);
  WaveManager* waves = WaveManager::Instance();
  waves->spawnEnemy = false;
  Frames(2);
  Helicopter* heli = scene().FindObjectOfType<Helicopter>();
  ASSERT_NE(heli, nullptr);
  PlayerController* player = PlayerController::Instance();
  GameController* game = GameController::Instance();
  SceneObject* victory = game->victoryPanel.get();
  ASSERT_NE(victory, nullptr);

  // The winning wave's last enemy falls; the dance starts a second later and wins at 3 s.
  waves->completeLevel = true;
  waves->totalEnemy = 1;
  waves->FallEnemy();
  ASSERT_TRUE(SecondsUntil([&] { return player->IsDancing(); }, 1.5f));
  EXPECT_EQ(heli->stage(), Helicopter::Stage::Hidden) << "not during the dance";
  ASSERT_TRUE(SecondsUntil([] { return GameController::IsGameOver; }, 3.5f));
  EXPECT_EQ(Prefs::GetInt(PlayerPrefsKey::LevelIndex, -1), 0) << "the win is stored at once";
  EXPECT_EQ(heli->stage(), Helicopter::Stage::Arriving);
  EXPECT_TRUE(heli->helicopter->sceneObject().activeInHierarchy());
  EXPECT_FALSE(victory->activeInHierarchy()) << "the screen waits for the helicopter";

  ASSERT_TRUE(SecondsUntil([&] { return heli->IsWaitingForPlayer(); }, 2.5f));
  EXPECT_TRUE(heli->arrow->sceneObject().activeInHierarchy());
  EXPECT_FALSE(player->IsDancing());
  Seconds(1.0f);
  EXPECT_TRUE(CameraFollow::Instance()->enabled() && !CameraFollow::Instance()->isStopFollow)
      << "the camera follows the walk to the door";
  EXPECT_FALSE(heli->IsBoarded()) << "the player has to walk in";

  ASSERT_TRUE(WalkTo(heli->DoorPosition(), 0.3f, 12.0f, [&] { return heli->IsBoarded(); }))
      << "the door is reachable from the start";
  ASSERT_TRUE(heli->IsBoarded());
  EXPECT_FALSE(player->enabled()) << "no joystick aboard";
  EXPECT_FALSE(heli->arrow->sceneObject().activeInHierarchy());

  const std::optional<float> confetti = SecondsUntil(
      [] { return CameraFollow::Instance()->cofetti && CameraFollow::Instance()->cofetti->isPlaying(); }, 3.0f);
  ASSERT_TRUE(confetti);
  EXPECT_NEAR(*confetti, Helicopter::kSeatDelay + Helicopter::kConfettiDelay, 0.1f);
  EXPECT_TRUE(player->node().IsChildOf(*heli->playerPosition));

  ASSERT_TRUE(SecondsUntil([&] { return heli->stage() == Helicopter::Stage::Leaving; }, 2.5f));
  const Vec3 cameraAt = CameraFollow::Instance()->node().position();
  EXPECT_FALSE(victory->activeInHierarchy());
  ASSERT_TRUE(SecondsUntil([&] { return victory->activeInHierarchy(); }, 2.5f));
  EXPECT_EQ(log_.Count(LogLevel::Info, "Level Complete"), 1u);
  EXPECT_EQ(heli->stage(), Helicopter::Stage::Gone);
  EXPECT_LT(player->node().position().x, -20.0f) << "flown away aboard";
  EXPECT_GT(player->node().position().y, 10.0f);
  const Vec3 cameraNow = CameraFollow::Instance()->node().position();
  EXPECT_NEAR(glm::length(cameraNow - cameraAt), 0.0f, 1e-3f) << "the camera stayed behind";

  // The victory screen goes on to the next level as after every win.
  Seconds(3.0f);
  SceneObject* claim = Named("ClaimButton");
  if (claim && claim->activeInHierarchy()) Tap(*claim);
  SceneObject* next = Named("NextButton");
  ASSERT_NE(next, nullptr);
  Tap(*next);
  // The interstitial between the levels plays first (it ends by itself headless).
  Seconds(1.5f + engine::AdNetwork::Timings().interstitialSeconds);
  ASSERT_NE(LevelController::Instance(), nullptr);
  EXPECT_EQ(LevelController::LevelIndex, 0);
  EXPECT_TRUE(Level(0)->activeSelf());
  EXPECT_FALSE(Level(kLastLevel)->activeSelf());
  EXPECT_EQ(scene().FindObjectOfType<Helicopter>(), nullptr);
  EXPECT_FALSE(GameController::IsGameOver);
}

// A level without a helicopter wins as ever: the screen comes with the result.
TEST_F(LastLevelExit, AnyOtherLevelShowsTheVictoryScreenWithTheResult) {
  LoadLevel(0);
  WaveManager::Instance()->spawnEnemy = false;
  Frames(2);
  PlayerController::Instance()->DancePlayer();
  ASSERT_TRUE(SecondsUntil([] { return GameController::IsGameOver; }, 3.5f));
  EXPECT_TRUE(GameController::Instance()->victoryPanel->activeInHierarchy());
}
