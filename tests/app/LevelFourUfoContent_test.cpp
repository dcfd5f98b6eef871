// The shipped scene's fourth level as UFO data: the pad stands hidden behind a zone that the
// second cannon's zone offers, the level's weapons and panel know the UFO, its prefab binds the
// craft, the rider and the label; and one trip played through: the player loads it full, it
// takes off, throws at the enemies under it, flies back and lands on its pad.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "defense/BombCollectible.h"
#include "defense/Enemy.h"
#include "defense/UFO.h"
#include "defense/WeaponManager.h"
#include "economy/UpgradeManager.h"
#include "economy/Unlockable.h"
#include "economy/Workers.h"
#include "framework/LevelController.h"
#include "framework/PlayerPrefsKey.h"
#include "framework/SaveSystem.h"
#include "platform/anim/Animator.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Node.h"
#include "platform/scene/SceneObject.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "player/PlayerController.h"
#include "player/PoolManager.h"
#include "player/Stacker.h"
#include "support/Fields.h"
#include "support/GameSceneFixture.h"

using namespace engine;

namespace {

using test_support::FieldOf;

// Both tests run on the fourth level with its records cleared. The first checks the UFO's setup
// before and after purchase, the second plays one trip. BuyTheUfo and WalkTo drive the game
// through its own zones and joystick input, so they depend on frames being run between steps.
class LevelFourUfoContent : public test_support::GameSceneFixture {
 protected:
  void SetUp() override {
    GameSceneFixture::SetUp();
    // The index counts from zero, so 3 is the fourth level, the same element that at(3) fetches
    // below. It has to be stored before the scene loads, or another level would be the one
    // started.
    Prefs::SetInt(KORVEL::PlayerPrefsKey::LevelIndex, 3);
    KORVEL::SaveSystem::ClearData();
    LoadShippedScene();
    Frames(2);
    level_ = LevelController::Instance()->allLevels.at(3).get();
  }

  Unlockable* Zone(std::string_view name) {
    // The true takes in inactive objects too: the UFO's zone is inactive until the cannon's zone
    // is bought, and would not be found otherwise.
    for (Unlockable* zone : level_->GetComponentsInChildren<Unlockable>(true))
      if (zone->name() == name) return zone;
    // This marks the test as failed but does not stop it, so callers check the result for null
    // before using it.
    ADD_FAILURE() << "no zone " << name;
    return nullptr;
  }

  UFO* TheUfo() {
    const auto& ufos = WeaponManager::Instance()->_Ufos;
    // Null stands for no UFO and for more than one alike; callers assert on it.
    return ufos.size() == 1 ? ufos[0].get() : nullptr;
  }

  // The second cannon's zone bought, then the UFO's.
  void BuyTheUfo() {
    Unlockable* cannonZone = Zone("Cannon2Zone");
    Unlockable* ufoZone = Zone("UfoZone");
    // An ASSERT in a helper leaves only the helper, so a calling test runs on after a failure
    // here.
    ASSERT_TRUE(cannonZone && ufoZone);
    cannonZone->Unlock();
    // The next zone is offered only after this delay; the extra 0.1 s keeps the check off the
    // exact frame.
    Seconds(Unlockable::kNextUnlockTime + 0.1f);
    ASSERT_TRUE(ufoZone->sceneObject().activeSelf()) << "the second cannon's zone offers the UFO's";
    ufoZone->Unlock();
    Frames(2);
  }

  // Walks the player towards `target` until it is within 0.3 m or time runs out.
  void WalkTo(ScriptedInput& input, Vec3 target, float maxSeconds) {
    for (float t = 0.0f; t < maxSeconds; t += kFrame) {
      Vec3 d = target - PlayerController::Instance()->node().position();
      // Only the distance along the floor counts; a difference in height would keep the player
      // from ever getting near enough.
      d.y = 0.0f;
      // Leaving here also keeps a zero-length vector from reaching normalize.
      if (glm::length(d) < 0.3f) break;
      d = glm::normalize(d);
      input.SetAxis("Horizontal", d.x);
      input.SetAxis("Vertical", d.z);
      Frames(1);
    }
    // Without this the last direction would stay held and the player would walk on during the
    // frames the test runs next.
    input.ClearAxes();
  }

  SceneObject* level_ = nullptr;
};

}  // namespace

TEST_F(LevelFourUfoContent, TheUfoStandsHiddenBehindItsZoneAndTheLevelKnowsIt) {
  UFO* ufo = TheUfo();
  ASSERT_NE(ufo, nullptr) << "the level's weapons list one UFO";
  ASSERT_TRUE(ufo->node().IsChildOf(level_->node()));
  SceneObject& pad = ufo->node().parent()->sceneObject();
  EXPECT_EQ(pad.name(), "UfoPad");
  EXPECT_FALSE(pad.activeSelf()) << "hidden until bought";
  EXPECT_EQ(ufo->id, 1.0f);
  const auto& stations = WeaponManager::Instance()->_WeaponStackers;
  // Calling back() on an empty list is undefined, so the test stops here first.
  ASSERT_FALSE(stations.empty());
  EXPECT_EQ(stations.back().get(), ufo) << "after the cannons";

  Unlockable* zone = Zone("UfoZone");
  ASSERT_NE(zone, nullptr);
  EXPECT_FALSE(zone->sceneObject().activeSelf()) << "offered by another zone";
  // The zone unlocks the pad, not the UFO below it, which is why the check after the purchase asks
  // for activeInHierarchy.
  EXPECT_EQ(FieldOf<NodeRef>(*zone, "unlockItem").get(), &pad.node());

  UpgradeManager* panel = UpgradeManager::Instance();
  ASSERT_EQ(panel->_LevelWorkers.size(), 1u);
  EXPECT_EQ(panel->_LevelWorkers[0]._Workerskers.totalUfos, 1);
  bool offered = false;
  // The index is needed because Row(i) describes the same upgrade as _Upgrades[i].
  for (std::size_t i = 0; i < panel->_Upgrades.size(); ++i) {
    const Upgrades& row = panel->_Upgrades[i];
    if (row._UpgradeType != UpgradeEmployeeType::UfoOperator) continue;
    offered = !panel->Row(i).complete && row.content && row.content->sceneObject().activeSelf();
  }
  EXPECT_TRUE(offered) << "the panel sells the UFO's operator";

  BuyTheUfo();
  ASSERT_TRUE(ufo->sceneObject().activeInHierarchy());
  EXPECT_TRUE(ufo->IsLanded());
  // At least as much room as a full stack lets the player hand over every bomb; the trip test
  // relies on this when it expects an empty stack.
  EXPECT_GE(ufo->maxCapacity, PlayerController::Instance()->_Stacker->MAX_CAPACITY) << "one full stack fills it";
  ASSERT_TRUE(ufo->capacityText);
  EXPECT_EQ(ufo->capacityText->text(), "0/" + std::to_string(ufo->maxCapacity));
  ASSERT_TRUE(ufo->capacityCanvas);
  const Canvas* canvas = ufo->capacityCanvas->sceneObject().GetComponent<Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_LT(canvas->sortingOrder(), 0) << "world labels sort below the HUD";
  ASSERT_TRUE(ufo->UFOModel && ufo->bombingTrigger && ufo->_rb && ufo->collisionCollider);
  EXPECT_TRUE(ufo->bombingTrigger->isTrigger());
  EXPECT_FALSE(ufo->collisionCollider->enabled());
  EXPECT_GT(ufo->bombingRate, 0.0f);
  EXPECT_GT(ufo->returnSpeed, 0.0f);
  ASSERT_TRUE(ufo->_operator);
  EXPECT_TRUE(ufo->_operator->sceneObject().activeSelf()) << "the rider is on board";
  EXPECT_EQ(ufo->_operator->GetLayerWeight(2), 1.0f) << "in the riding pose";
  EXPECT_EQ(ufo->_operator->GetLayerWeight(1), 0.0f) << "carrying nothing";
  EXPECT_NE(ufo->_operator->GetBoneTransform(HumanBone::RightLowerArm), nullptr) << "an arm to throw with";
  ASSERT_TRUE(ufo->destination);
  EXPECT_FALSE(ufo->destination->IsChildOf(ufo->node())) << "the worker's spot stays on the floor";
  // A carrier standing on the spot (its body a capsule of 0.35 m round it) is inside a loading
  // volume of the landed UFO, or the UFO never takes its bombs.
  bool loadsThere = false;
  const Vec3 spot = ufo->destination->position();
  for (const Collider* zone : ufo->sceneObject().GetComponents<Collider>()) {
    // The bombing trigger is a trigger on the craft as well, but it does not take bombs in, so it
    // must not count as a loading volume.
    if (!zone->isTrigger() || zone == ufo->bombingTrigger.get()) continue;
    const Bounds3 volume = zone->bounds();
    // Only x and z are compared. A spot at x = 2 needs a volume reaching from 1.65 or less to 2.35
    // or more, and likewise in z.
    loadsThere = loadsThere || (spot.x - 0.35f >= volume.min().x && spot.x + 0.35f <= volume.max().x &&
                                spot.z - 0.35f >= volume.min().z && spot.z + 0.35f <= volume.max().z);
  }
  EXPECT_TRUE(loadsThere) << "the supply spot " << spot.x << ", " << spot.z << " lies outside the loading zone";
}

TEST_F(LevelFourUfoContent, APlayerLoadsItAndItBombsTheEnemiesUnderItAndComesBackToItsPad) {
  BuyTheUfo();
  UFO* ufo = TheUfo();
  ASSERT_NE(ufo, nullptr);
  // Copied before the flight, as the place the UFO must return to.
  const Vec3 spot = ufo->node().position();
  PlayerController* player = PlayerController::Instance();
  Stacker& stack = *player->_Stacker;
  PoolManager* pools = PoolManager::Instance();
  while (!stack.IsFull()) {
    Collectible* bomb = pools->bomb.ObjectPool.Get();
    ASSERT_NE(bomb, nullptr);
    bomb->node().SetPosition(player->node().position());
    stack.AddToStack(*bomb);
  }
  // Read before the hand-over, which brings the count down to zero.
  const int carried = stack.Count();
  ScriptedInput input;
  WalkTo(input, spot + Vec3(0.0f, 0.0f, -1.5f), 8.0f);
  // Allows 0.2 s for each bomb, so a stack of ten would get 2 s.
  Seconds(0.2f * static_cast<float>(carried));
  EXPECT_TRUE(stack.IsEmpty());
  EXPECT_EQ(static_cast<int>(ufo->_BombCollectibles.size()), carried);
  // Out of its way, to the middle of the floor, where the operator keeps near.
  WalkTo(input, Vec3(0.0f, 0.0f, -2.0f), 6.0f);
  for (int frame = 0; frame < 6 * 60 && !ufo->isDriving; ++frame) Frames(1);
  ASSERT_TRUE(ufo->isDriving) << "full, it takes off";

  // Each throw finds a standing enemy where its bomb comes down; the enemy waits there while a
  // bomb flies.
  const auto landing = [ufo] { return ufo->node().position() + ufo->node().forward() * UFO::kThrowReach; };
  std::vector<Enemy*> blasted;
  int held = static_cast<int>(ufo->_BombCollectibles.size());
  // Far enough in the past that no bomb counts as flying before the first throw.
  float lastThrow = -100.0f;
  bool home = false;
  for (int frame = 0; frame < 60 * 60 && !home; ++frame) {
    Frames(1);
    const int now = static_cast<int>(ufo->_BombCollectibles.size());
    // A drop in the number held is the sign of a throw. The window below then covers the time to
    // the release and the flight, with 0.05 s to spare.
    if (now < held) lastThrow = Time::time();
    held = now;
    const bool flying = Time::time() - lastThrow < UFO::kReleaseAt + UFO::kThrowFlight + 0.05f;
    if (ufo->isDriving && !flying) {
      for (Enemy* enemy : scene().FindObjectsOfType<Enemy>()) {
        // Enemies already down, climbing or blasted are passed over; the first one left is moved
        // to the landing point, again each frame as the craft moves, until a throw begins.
        if (enemy->isFall || enemy->isClimbing || enemy->isBlasted) continue;
        enemy->node().SetPosition(landing());
        // A body at rest may be asleep, and physics would then not take up its new position.
        if (Rigidbody* body = enemy->sceneObject().GetComponent<Rigidbody>()) body->WakeUp();
        break;
      }
    }
    // Looked at every frame, so an enemy that is blasted only briefly still counts, and just once.
    for (Enemy* enemy : scene().FindObjectsOfType<Enemy>())
      if (enemy->isBlasted && std::find(blasted.begin(), blasted.end(), enemy) == blasted.end()) blasted.push_back(enemy);
    // All three must hold: the craft has stopped driving, thrown everything and settled.
    home = !ufo->isDriving && held == 0 && ufo->IsLanded();
  }
  ASSERT_TRUE(home) << held << " bombs left";
  EXPECT_GE(blasted.size(), 1u) << "its bombs knocked enemies down";
  EXPECT_LT(glm::length(ufo->node().position() - spot), 1e-3f) << "back on its pad";
  // The model has its own height above the craft's node, so being back at the spot does not prove
  // that it came down.
  EXPECT_NEAR(ufo->UFOModel->localPosition().y, UFO::kLandedHeight, 1e-3f);
  EXPECT_TRUE(ufo->capacityCanvas->sceneObject().activeSelf());
  EXPECT_EQ(ufo->capacityText->text(), "0/" + std::to_string(ufo->maxCapacity));
}
