// The shipped game scene's third level as level data for its helpers and workers: the helper for
// hire beside the first cannon, fed from the level's bomb shelf; the bomb supply worker and the
// mine worker that the panel's supplier rows show, with laying areas in front of the fence; and
// each of them at work on the level itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "defense/Canon.h"
#include "defense/MinesCollectible.h"
#include "defense/WeaponManager.h"
#include "economy/UIManager.h"
#include "economy/UpgradeManager.h"
#include "framework/Extentions.h"
#include "framework/LevelController.h"
#include "framework/PlayerPrefsKey.h"
#include "framework/SaveSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Node.h"
#include "platform/scene/SceneObject.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "player/CameraFollow.h"
#include "player/PlayerController.h"
#include "player/ResourceManager.h"
#include "player/Stacker.h"
#include "support/GameSceneFixture.h"
#include "workers/BombWorker.h"
#include "workers/HireZone.h"
#include "workers/MineWorker.h"
#include "workers/Worker.h"

using namespace engine;

namespace {

class LevelThreeWorkers : public test_support::GameSceneFixture {
 protected:
  void LoadLevelThree() {
    Prefs::SetInt(KORVEL::PlayerPrefsKey::LevelIndex, 2);
    KORVEL::SaveSystem::ClearData();
    LoadShippedScene();
    Frames(2);
    level_ = LevelController::Instance()->allLevels[2].get();
    ASSERT_NE(level_, nullptr);
    ASSERT_TRUE(level_->activeInHierarchy());
    for (ResourceManager* shelf : level_->GetComponentsInChildren<ResourceManager>(true))
      if (shelf->sceneObject().name() == "BombShelf") bombShelf_ = shelf;
    ASSERT_NE(bombShelf_, nullptr);
    ASSERT_FALSE(WeaponManager::Instance()->_Canons.empty());
    cannon_ = WeaponManager::Instance()->_Canons[0].get();
    ASSERT_NE(cannon_, nullptr);
    const std::vector<BombWorker*> helpers = level_->GetComponentsInChildren<BombWorker>(true);
    ASSERT_EQ(helpers.size(), 1u);
    helper_ = helpers[0];
    const Workers& staff = UpgradeManager::Instance()->_LevelWorkers.at(0)._Workerskers;
    ASSERT_TRUE(staff._Worker && staff._MineWorker);
    worker_ = staff._Worker->GetComponent<Worker>();
    mineWorker_ = staff._MineWorker->GetComponent<MineWorker>();
  }

  // Buys the panel's row of `type`, as its buy button does.
  void BuyRow(UpgradeEmployeeType type) {
    UpgradeManager* panel = UpgradeManager::Instance();
    UIManager::Instance()->money = 100000;
    for (std::size_t i = 0; i < panel->RowCount(); ++i)
      if (panel->Row(i).type == type) return panel->_Upgrades[i].buyButton->onClick.Invoke();
    ADD_FAILURE() << "no row of that kind";
  }

  void WalkTo(ScriptedInput& input, Vec3 target, float maxSeconds) {
    for (float t = 0.0f; t < maxSeconds; t += kFrame) {
      Vec3 d = target - PlayerController::Instance()->node().position();
      d.y = 0.0f;
      if (glm::length(d) < 0.3f) break;
      d = glm::normalize(d);
      input.SetAxis("Horizontal", d.x);
      input.SetAxis("Vertical", d.z);
      Frames(1);
    }
    input.ClearAxes();
  }

  // A world-space label reads right for the camera when it faces away from it, as the pads'
  // labels lying on the floor do, with its right side to the camera's right.
  static void ExpectReadable(const Node& canvas, const char* what) {
    const Node& camera = CameraFollow::Instance()->node();
    EXPECT_GT(glm::dot(canvas.forward(), glm::normalize(canvas.position() - camera.position())), 0.5f) << what;
    EXPECT_GT(glm::dot(canvas.right(), camera.right()), 0.9f) << what << " is not mirrored";
  }

  // Seconds stepped until `done`, or -1 after `limit`.
  float SecondsUntil(const std::function<bool()>& done, float limit) {
    for (float t = 0.0f; t < limit; t += kFrame) {
      Frames(1);
      if (done()) return t + kFrame;
    }
    return -1.0f;
  }

  static bool OnTheSurface(const Vec3& point) {
    const auto nearest = Navigation::SamplePosition(point, 1.0f);
    return nearest && glm::length(Vec3(nearest->x - point.x, 0.0f, nearest->z - point.z)) < 0.5f;
  }
  Bounds3 Fence() {
    for (Collider* collider : level_->GetComponentsInChildren<Collider>())
      if (collider->sceneObject().CompareTag("Fence")) return collider->bounds();
    ADD_FAILURE() << "no fence";
    return {};
  }

  SceneObject* level_ = nullptr;
  ResourceManager* bombShelf_ = nullptr;
  Canon* cannon_ = nullptr;
  BombWorker* helper_ = nullptr;
  Worker* worker_ = nullptr;
  MineWorker* mineWorker_ = nullptr;
};

}  // namespace

// The helper for hire waits on its stand near the first cannon and is fed from the level's bomb
// shelf; its zone, ring, labels and bubble are bound. The panel's supplier rows show a bomb
// supply worker and a mine worker, named apart from the helper, on the walkable floor, with
// laying areas between the cannon and the fence.
TEST_F(LevelThreeWorkers, TheHelperAndTheSupplyWorkersAreBoundToTheLevel) {
  LoadLevelThree();
  BombWorker& helper = *helper_;
  EXPECT_EQ(helper.source.get(), bombShelf_);
  EXPECT_EQ(bombShelf_->_ShelfType, ShelfType::Bomb);
  EXPECT_EQ(helper._WeaponStackers.get(), cannon_) << "the first cannon";
  EXPECT_LT(glm::length(helper.node().position() - cannon_->node().position()), 6.0f) << "near the first cannon";
  ASSERT_TRUE(helper._Stacker && helper.adTimer && helper.timerTextBg && helper.timerText && helper.priceText &&
              helper.hireNow && helper.stand);
  EXPECT_EQ(helper._Stacker->carries, CollectibleType::Bomb);
  EXPECT_GT(helper._Stacker->MAX_CAPACITY, 0);
  EXPECT_GT(helper.price, 0);
  EXPECT_GT(helper.helpTime, 0.0f);
  EXPECT_EQ(helper.priceText->text(), KORVEL::Extentions::Abbreviate(helper.price));
  EXPECT_FALSE(helper.IsHired());
  EXPECT_TRUE(helper.stand->sceneObject().activeInHierarchy());
  EXPECT_FALSE(helper.timerTextBg->sceneObject().activeInHierarchy());
  EXPECT_FALSE(helper._agent->enabled());
  EXPECT_TRUE(OnTheSurface(helper.node().position()));
  std::vector<HireZone*> zones = level_->GetComponentsInChildren<HireZone>();
  ASSERT_EQ(zones.size(), 1u);
  EXPECT_EQ(zones[0]->_helper.get(), &helper);
  const Collider* zone = zones[0]->sceneObject().GetComponent<Collider>();
  ASSERT_NE(zone, nullptr);
  EXPECT_TRUE(zone->isTrigger());
  EXPECT_TRUE(OnTheSurface(zone->bounds().center)) << "the player can walk onto the zone";

  ASSERT_NE(worker_, nullptr) << "the panel's bomb supplier is a supply worker";
  ASSERT_NE(mineWorker_, nullptr);
  EXPECT_EQ(worker_->sceneObject().GetComponent<BombWorker>(), nullptr) << "not a helper for hire";
  EXPECT_NE(worker_->sceneObject().name(), helper.sceneObject().name());
  EXPECT_EQ(worker_->node().parent(), &level_->node());
  EXPECT_EQ(worker_->source.get(), bombShelf_);
  EXPECT_EQ(worker_->weaponStackers.get(), cannon_);
  ASSERT_TRUE(worker_->stacker);
  EXPECT_EQ(worker_->stacker->carries, CollectibleType::Bomb);
  ASSERT_TRUE(mineWorker_->_Stacker);
  EXPECT_EQ(mineWorker_->_Stacker->carries, CollectibleType::Mines);
  EXPECT_GT(mineWorker_->totalMines, 0);
  for (const Component* figure : {static_cast<const Component*>(worker_), static_cast<const Component*>(mineWorker_)}) {
    EXPECT_FALSE(figure->sceneObject().activeSelf()) << "hidden until bought";
    EXPECT_TRUE(OnTheSurface(figure->node().position()));
    EXPECT_NE(figure->sceneObject().GetComponent<NavMeshAgent>(), nullptr);
  }

  const Bounds3 fence = Fence();
  ASSERT_FALSE(mineWorker_->destinations.empty());
  for (const Ref<Collider>& area : mineWorker_->destinations) {
    ASSERT_TRUE(area);
    SCOPED_TRACE(area->sceneObject().name());
    const Bounds3 box = area->bounds();
    EXPECT_GT(box.min().z, cannon_->node().position().z) << "ahead of the cannon";
    EXPECT_LT(box.max().z, fence.min().z) << "inside the fence";
    EXPECT_GT(box.min().x, fence.min().x);
    EXPECT_LT(box.max().x, fence.max().x);
    for (const Vec3& corner : {box.min(), box.max(), box.center})
      EXPECT_TRUE(OnTheSurface(Vec3(corner.x, 0.0f, corner.z))) << "walkable";
  }

  // The bubble pops up over the waiting helper and goes again.
  engine::Node& bubble = *helper.hireNow;
  float largest = 0.0f;
  for (float t = 0.0f; t < BombWorker::kBubbleDelay + 2.0f; t += kFrame) {
    Frames(1);
    largest = std::max(largest, bubble.localScale().x);
  }
  EXPECT_TRUE(bubble.sceneObject().activeInHierarchy());
  EXPECT_GT(largest, 0.9f);
  ASSERT_EQ(bubble.childCount(), 1);
  ExpectReadable(*bubble.GetChild(0), "the bubble");

  // The supplier rows are the panel's rows named for them.
  UpgradeManager* panel = UpgradeManager::Instance();
  for (std::size_t i = 0; i < panel->RowCount(); ++i) {
    const UpgradeEmployeeType type = panel->Row(i).type;
    if (type == UpgradeEmployeeType::BombSupplier) {
      EXPECT_EQ(panel->_Upgrades[i].name, "BombWorker");
    }
    if (type == UpgradeEmployeeType::MinesSupplier) {
      EXPECT_EQ(panel->_Upgrades[i].name, "MineWorker");
    }
  }
}

// Bought at the panel, the bomb supply worker fills up at the level's shelf and hands its bombs
// to the cannon, again and again; the mine worker lays mines in its areas in front of the fence.
TEST_F(LevelThreeWorkers, TheBoughtWorkersSupplyTheCannonAndLayMines) {
  LoadLevelThree();
  BuyRow(UpgradeEmployeeType::BombSupplier);
  BuyRow(UpgradeEmployeeType::MinesSupplier);
  ASSERT_TRUE(worker_->sceneObject().activeSelf());
  ASSERT_TRUE(mineWorker_->sceneObject().activeSelf());

  Stacker& stack = *worker_->stacker;
  const Vec3 drop = cannon_->destination->position();
  for (int trip = 0; trip < 2; ++trip) {
    SCOPED_TRACE(trip);
    ASSERT_GT(SecondsUntil([&] { return stack.IsFull(); }, 20.0f), 0.0f) << "filled at the shelf";
    EXPECT_LT(glm::length(worker_->node().position() - bombShelf_->node().position()), 3.0f);
    ASSERT_GT(SecondsUntil([&] { return stack.Count() < stack.MAX_CAPACITY; }, 20.0f), 0.0f);
    const Vec3 at = worker_->node().position();
    EXPECT_LT(glm::length(Vec3(at.x - drop.x, 0.0f, at.z - drop.z)), 1.5f) << "handed over at the cannon";
  }

  ASSERT_GT(SecondsUntil([&] { return mineWorker_->mines >= 2; }, 30.0f), 0.0f) << "the mine worker lays mines";
  const Bounds3 fence = Fence();
  int laid = 0;
  for (MinesCollectible* mine : scene().FindObjectsOfType<MinesCollectible>()) {
    if (mine->Layer() != mineWorker_) continue;
    ++laid;
    const Vec3 p = mine->node().position();
    EXPECT_GT(p.z, cannon_->node().position().z);
    EXPECT_LT(p.z, fence.max().z);
  }
  EXPECT_GE(laid, 1);
}

// The player walks onto the helper's zone with the price in the wallet and waits: the helper is
// hired for its price, counts down and carries bombs from the shelf to the cannon.
TEST_F(LevelThreeWorkers, ThePlayerHiresTheHelperWhoCarriesBombsToTheCannon) {
  LoadLevelThree();
  ScriptedInput input;
  UIManager* wallet = UIManager::Instance();
  const int price = helper_->price;
  wallet->money = price + 5;
  const std::vector<HireZone*> zones = level_->GetComponentsInChildren<HireZone>();
  ASSERT_EQ(zones.size(), 1u);
  const Vec3 zone = zones[0]->node().position();
  WalkTo(input, zone, 8.0f);
  ASSERT_GT(SecondsUntil([&] { return helper_->IsHired(); }, 2.0f), 0.0f) << "hired after the ring";
  EXPECT_EQ(wallet->money, 5);
  const std::string shown = helper_->timerText->text();
  EXPECT_TRUE(shown == BombWorker::CountdownText(helper_->helpTime) ||
              shown == BombWorker::CountdownText(helper_->helpTime + 1.0f))
      << shown << " with " << helper_->helpTime << " s left";
  EXPECT_TRUE(helper_->timerTextBg->sceneObject().activeInHierarchy());
  for (int frame = 0; frame < 120; frame += 40) {
    Frames(40);
    ExpectReadable(*helper_->timerText->node().parent(), "the countdown");
  }

  Stacker& stack = *helper_->_Stacker;
  ASSERT_GT(SecondsUntil([&] { return stack.IsFull(); }, 20.0f), 0.0f) << "filled at the shelf";
  ASSERT_GT(SecondsUntil([&] { return stack.Count() < stack.MAX_CAPACITY; }, 20.0f), 0.0f);
  const Vec3 at = helper_->node().position();
  const Vec3 drop = cannon_->destination->position();
  EXPECT_LT(glm::length(Vec3(at.x - drop.x, 0.0f, at.z - drop.z)), 1.5f) << "handed over at the cannon";
}
