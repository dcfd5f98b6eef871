// The shipped game scene as level data: what the first level needs to be played and won, the
// layout that makes its parts meet (enemies drop in where the cannon aims, fall where the fall
// zones are), the developer shortcut, and every level showing its player at its start pose.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "defense/BoundUtil.h"
#include "defense/Canon.h"
#include "defense/Enemy.h"
#include "defense/WaveManager.h"
#include "defense/Waves.h"
#include "defense/WeaponManager.h"
#include "economy/UIManager.h"
#include "economy/UpgradeManager.h"
#include "economy/UpgradePad.h"
#include "framework/Extentions.h"
#include "framework/GameController.h"
#include "framework/LevelController.h"
#include "framework/PlayerPrefsKey.h"
#include "framework/SaveSystem.h"
#include "platform/core/Time.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/SceneObject.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "player/CameraFollow.h"
#include "player/Collectible.h"
#include "player/CrackedGlass.h"
#include "player/FloatVariable.h"
#include "player/PlayerController.h"
#include "player/PoolManager.h"
#include "player/ResourceManager.h"
#include "player/Stacker.h"
#include "support/GameSceneFixture.h"

using namespace engine;

namespace {

class LevelOneContent : public test_support::GameSceneFixture {
 protected:
  void SetUp() override { GameSceneFixture::SetUp(); }

  SceneObject* Level(int index) {
    const auto& levels = LevelController::Instance()->allLevels;
    return static_cast<std::size_t>(index) < levels.size() ? levels[static_cast<std::size_t>(index)].get() : nullptr;
  }

  // Colliders below `root` whose object carries `tag`.
  static std::vector<Collider*> Tagged(SceneObject& root, std::string_view tag) {
    std::vector<Collider*> found;
    for (Collider* collider : root.GetComponentsInChildren<Collider>(true))
      if (collider->sceneObject().CompareTag(tag)) found.push_back(collider);
    return found;
  }
  static bool InsideAny(const std::vector<Collider*>& zones, const Vec3& point) {
    return std::any_of(zones.begin(), zones.end(), [&](Collider* z) { return z->bounds().Contains(point); });
  }

  std::vector<Enemy*> Standing() {
    std::vector<Enemy*> standing;
    for (Enemy* enemy : scene().FindObjectsOfType<Enemy>())
      if (!enemy->isFall && !enemy->isClimbing) standing.push_back(enemy);
    return standing;
  }

  // Walks the player towards `target` (on the floor) until it is within 0.3 m or time runs out.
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
  // Turns the player to face along a world axis and strokes the pusher.
  void FaceAndPush(ScriptedInput& input, const char* axis, float sign) {
    input.SetAxis(axis, sign);
    Frames(2);
    input.ClearAxes();
    PressButton("PushButton");
    Seconds(0.6f);
  }
  void PressButton(std::string_view name) {
    for (Button* button : scene().FindObjectsOfType<Button>())
      if (button->sceneObject().name() == name) return button->onClick.Invoke();
    ADD_FAILURE() << "no button " << name;
  }
};

}  // namespace

TEST_F(LevelOneContent, TheFirstLevelHasWhatItsFlowNeeds) {
  LoadShippedScene();
  SceneObject* level = Level(0);
  ASSERT_NE(level, nullptr);
  ASSERT_TRUE(level->activeSelf());

  std::vector<ResourceManager*> shelves = level->GetComponentsInChildren<ResourceManager>();
  ASSERT_EQ(shelves.size(), 1u);
  EXPECT_EQ(shelves[0]->_ShelfType, ShelfType::Bomb);

  WeaponManager* weapons = WeaponManager::Instance();
  ASSERT_EQ(weapons->sceneObject().node().parent(), &level->node()) << "the weapon manager belongs to the level";
  ASSERT_EQ(weapons->_Canons.size(), 1u);
  Canon* cannon = weapons->_Canons[0].get();
  ASSERT_NE(cannon, nullptr);
  EXPECT_TRUE(cannon->isUnlock()) << "the cannon takes bombs from the start";

  // Every pool has a template, and the bomb and mine pools hand out their own kinds.
  PoolManager* pools = PoolManager::Instance();
  EXPECT_TRUE(pools->money.template_ && pools->explosion.template_ && pools->crackProjectiles.template_ &&
              pools->crackGlass.template_);
  ASSERT_TRUE(pools->bomb.template_ && pools->mines.template_);
  EXPECT_EQ(pools->bomb.template_->sceneObject().name(), "Bomb");
  EXPECT_EQ(pools->mines.template_->sceneObject().name(), "Mine");

  UIManager* wallet = UIManager::Instance();
  ASSERT_TRUE(wallet->moneyText && wallet->comboText && wallet->notificationBG && wallet->notificationText);
  EXPECT_EQ(wallet->moneyText->text(), "0");
  EXPECT_EQ(wallet->multipliers.size(), static_cast<std::size_t>(LevelController::TotalLevels));

  CameraFollow* camera = CameraFollow::Instance();
  ASSERT_TRUE(camera->target);
  EXPECT_EQ(camera->target.get(), &PlayerController::Instance()->node());
}

// The data faults the wave manager cannot survive: too few waves, a wave total that differs from
// its groups, a kind without a template. Level one's waves also grow.
TEST_F(LevelOneContent, EveryLevelsWavesAddUpAndLevelOneGrows) {
  LoadShippedScene();
  WaveManager* manager = WaveManager::Instance();
  ASSERT_EQ(manager->_LevelWaves.size(), static_cast<std::size_t>(LevelController::TotalLevels));
  ASSERT_EQ(manager->initialSpawns.size(), static_cast<std::size_t>(LevelController::TotalLevels));
  for (std::size_t level = 0; level < manager->_LevelWaves.size(); ++level) {
    const auto& waves = manager->_LevelWaves[level]._Waves;
    ASSERT_GE(waves.size(), 3u) << "level " << level + 1;
    int previous = 0;
    for (std::size_t w = 0; w < waves.size(); ++w) {
      const Waves* wave = waves[w].get();
      ASSERT_NE(wave, nullptr) << "level " << level + 1 << " wave " << w + 1;
      int groups = 0;
      for (const Wave& group : wave->_Waves) {
        groups += group.typeCount;
        const auto kind = static_cast<std::size_t>(group._EnemyType);
        ASSERT_LT(kind, manager->enemyTemplate.size());
        EXPECT_TRUE(manager->enemyTemplate[kind]) << "no template for kind " << kind;
      }
      EXPECT_EQ(wave->totalEnemy, groups) << "level " << level + 1 << " wave " << w + 1;
      EXPECT_GT(wave->totalEnemy, 0) << "a wave of nobody never ends";
      if (level == 0) {
        EXPECT_GT(wave->totalEnemy, previous) << "level one's wave " << w + 1 << " is no bigger";
      }
      previous = wave->totalEnemy;
    }
  }
}

// Enemies appear outside the fence, climb to its "Climb" top, drop 2 m inside into the cannon's
// target zone, and a body that drops beside the fence, or off any edge, reaches a fall zone.
TEST_F(LevelOneContent, TheLayoutLetsEnemiesClimbDropInAndFallOut) {
  LoadShippedScene();
  SceneObject* level = Level(0);
  ASSERT_NE(level, nullptr);
  const std::vector<Collider*> fences = Tagged(*level, "Fence"), climbs = Tagged(*level, "Climb");
  const std::vector<Collider*> falls = Tagged(*level, "Fall"), grounds = Tagged(*level, "Ground");
  ASSERT_EQ(fences.size(), 1u);
  ASSERT_FALSE(climbs.empty());
  ASSERT_FALSE(falls.empty());
  ASSERT_FALSE(grounds.empty());
  EXPECT_FALSE(Tagged(*level, "Outside").empty());
  const Bounds3 fence = fences[0]->bounds();

  BoundUtil* spawn = WaveManager::Instance()->initialSpawns[0].get();
  ASSERT_NE(spawn, nullptr);
  Canon* cannon = WeaponManager::Instance()->_Canons[0].get();
  ASSERT_NE(cannon, nullptr);
  const Bounds3 target = cannon->targetTrigger->bounds();
  for (const float across : {-0.5f, 0.0f, 0.5f}) {
    const Vec3 foot = spawn->node().position() + spawn->node().right() * (across * spawn->size.x);
    EXPECT_GT(foot.z, fence.max().z) << "enemies appear outside the fence";
    const Vec3 hipsOnTop{foot.x, 3.6f, foot.z};
    EXPECT_TRUE(InsideAny(climbs, hipsOnTop)) << "the climb top over " << foot.x;
    const Vec3 droppedIn = foot + spawn->node().forward() * 2.0f + Vec3(0.0f, 0.9f, 0.0f);
    EXPECT_LT(droppedIn.z, fence.min().z) << "the step over the top lands inside";
    EXPECT_TRUE(target.Contains(droppedIn)) << "the cannon's target zone covers the drop at " << foot.x;
    EXPECT_TRUE(InsideAny(falls, Vec3(foot.x, -8.0f, foot.z))) << "a body falling off the wall";
  }
  for (const Vec3& beyondEdge : {Vec3(-14, -3, 0), Vec3(14, -3, 0), Vec3(0, -3, -18), Vec3(0, -3, 20)})
    EXPECT_TRUE(InsideAny(falls, beyondEdge)) << beyondEdge.x << "," << beyondEdge.z;
  // A body thrown far off still falls into a zone sooner or later, so that its wave can end.
  for (const Vec3& farBelow : {Vec3(0, -60, 0), Vec3(1500, -60, -1500), Vec3(-1500, -60, 1500)})
    EXPECT_TRUE(InsideAny(falls, farBelow)) << farBelow.x << "," << farBelow.z;
  EXPECT_TRUE(InsideAny(grounds, Vec3(0.0f, -0.05f, 0.0f))) << "the floor is ground to get up on";
}

TEST_F(LevelOneContent, TheDeveloperKeyMAddsAThousandToTheWallet) {
  LoadShippedScene();
  Frames(1);
  ScriptedInput keys;
  keys.KeyDown(KeyCode::M);
  Frames(1);
  keys.KeyUp(KeyCode::M);
  Frames(1);
  EXPECT_EQ(UIManager::Instance()->money, 1000);
  EXPECT_EQ(UIManager::Instance()->moneyText->text(), KORVEL::Extentions::Abbreviate(1000));
}

// Only the third level on has a mine shelf; every level shows the one player at its start pose.
TEST_F(LevelOneContent, EveryLevelShowsThePlayerAtItsStartPose) {
  const struct {
    int index;
    bool mines;
  } cases[] = {{0, false}, {1, false}, {2, true}, {3, true}, {4, true}};
  for (const auto& c : cases) {
    Prefs::SetInt(KORVEL::PlayerPrefsKey::LevelIndex, c.index);
    LoadShippedScene();
    Frames(2);
    SceneObject* level = Level(c.index);
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->activeInHierarchy());
    const Node* start = level->node().Find("StartPose");
    ASSERT_NE(start, nullptr);
    PlayerController* player = PlayerController::Instance();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->sceneObject().activeInHierarchy());
    EXPECT_LT(glm::length(player->node().position() - start->position()), 1e-3f) << "level " << c.index + 1;
    bool mineShelf = false;
    for (ResourceManager* shelf : level->GetComponentsInChildren<ResourceManager>())
      mineShelf |= shelf->_ShelfType == ShelfType::Mines;
    EXPECT_EQ(mineShelf, c.mines) << "level " << c.index + 1;
  }
}

// A player who carries bombs to the cannon and pushes enemies off the wall and over the edges
// wins level one: the first waves are cleared by hand, the ready clock comes, one more wave is
// cleared, and the victory screen's button leads to level two.
// The joystick alone takes the player from its start pose to the bomb shelf; standing there, the
// stack fills one bomb per shelf interval until it is full.
TEST_F(LevelOneContent, TheJoystickWalksThePlayerToTheShelfWhichFillsTheStackAtItsPace) {
  LoadShippedScene();
  ScriptedInput input;
  Frames(2);
  PlayerController* player = PlayerController::Instance();
  ResourceManager* shelf = Level(0)->GetComponentsInChildren<ResourceManager>().front();
  const auto* takeSpeed = reflect::AssetDatabase::Load<FloatVariable>("variables/ShelfTakeSpeed.asset.json");
  ASSERT_NE(takeSpeed, nullptr);
  const float pace = takeSpeed->Value;
  Stacker& stack = *player->_Stacker;
  ASSERT_GT(stack.MAX_CAPACITY, 1);

  std::vector<double> arrivals;
  const auto track = [&] {
    while (arrivals.size() < stack._collectibles.size()) arrivals.push_back(Time::timeAsDouble());
  };
  const Vec3 target = shelf->node().position();
  for (int frame = 0; frame < 10 * 60 && arrivals.size() < static_cast<std::size_t>(stack.MAX_CAPACITY); ++frame) {
    Vec3 d = target - player->node().position();
    d.y = 0.0f;
    if (glm::length(d) > 0.5f) {
      d = glm::normalize(d);
      input.SetAxis("Horizontal", d.x);
      input.SetAxis("Vertical", d.z);
    } else {
      input.ClearAxes();
    }
    Frames(1);
    track();
  }
  input.ClearAxes();
  Seconds(1.0f);
  track();

  ASSERT_EQ(arrivals.size(), static_cast<std::size_t>(stack.MAX_CAPACITY)) << "the stack fills to its capacity";
  EXPECT_EQ(stack._collectibles.size(), static_cast<std::size_t>(stack.MAX_CAPACITY)) << "and takes no more";
  for (std::size_t i = 1; i < arrivals.size(); ++i)
    EXPECT_NEAR(arrivals[i] - arrivals[i - 1], pace, kFrame + 1e-4) << "bomb " << i + 1 << " (one frame of slack)";
}

TEST_F(LevelOneContent, APlayerWhoPushesAndFeedsTheCannonWinsLevelOne) {
  LoadShippedScene();
  ScriptedInput input;
  Seconds(1.0f);
  const Vec3 shelf{-6.0f, 0.0f, -4.5f}, cannonBack{0.0f, 0.0f, 3.0f};
  WalkTo(input, shelf, 6.0f);
  Seconds(3.0f);
  EXPECT_EQ(PlayerController::Instance()->_Stacker->_collectibles.size(), 8u) << "the shelf fills the stack";
  WalkTo(input, cannonBack, 6.0f);
  Seconds(2.0f);
  EXPECT_EQ(WeaponManager::Instance()->_Canons[0]->_BombCollectibles.size(), 6u) << "the cannon fills up";

  for (int round = 0; round < 60 && !GameController::IsGameOver; ++round) {
    for (Enemy* enemy : Standing()) {
      PlayerController* player = PlayerController::Instance();
      if (player->isFall) player->ResetPosition();
      if (enemy->isFall) continue;
      const Vec3 at = enemy->node().position();
      const float side = at.x < 0.0f ? -1.0f : 1.0f;
      if (at.z > 11.8f) {  // hanging on the wall's far side: push it off from inside
        WalkTo(input, Vec3(at.x, 0.0f, 11.0f), 4.0f);
        FaceAndPush(input, "Vertical", 1.0f);
      } else if (at.z < -11.0f) {  // near the back edge
        WalkTo(input, Vec3(at.x, 0.0f, at.z + 1.5f), 4.0f);
        FaceAndPush(input, "Vertical", -1.0f);
      } else {  // push it off the nearer side
        WalkTo(input, Vec3(at.x - side * 1.5f, 0.0f, std::min(at.z, 11.0f)), 4.0f);
        FaceAndPush(input, "Horizontal", side);
      }
    }
    if (PlayerController::Instance()->_Stacker->_collectibles.empty()) {
      WalkTo(input, shelf, 6.0f);
      Seconds(2.5f);
      WalkTo(input, cannonBack, 6.0f);
      Seconds(1.5f);
    }
    Seconds(2.0f);
  }
  ASSERT_TRUE(GameController::IsGameOver) << "after " << UIManager::Instance()->money << " money earned";
  EXPECT_TRUE(WaveManager::Instance()->isReadyToComplete());
  EXPECT_GT(UIManager::Instance()->money, 0) << "the falls paid";
  Seconds(4.0f);
  EXPECT_EQ(LevelController::LevelIndex, 1);
  SceneObject* victory = GameController::Instance()->victoryPanel.get();
  ASSERT_NE(victory, nullptr);
  EXPECT_TRUE(victory->activeInHierarchy());
  PressButton("NextButton");
  // The interstitial between the levels plays first (it ends by itself headless), then the
  // transition.
  Seconds(1.2f + engine::AdNetwork::Timings().interstitialSeconds);
  EXPECT_TRUE(Level(1)->activeSelf());
  EXPECT_FALSE(Level(0)->activeSelf());
}

// Walking off the side of the floor drops the player into a fall zone; the screen that then shows
// offers a button that puts it back at the level's start.
TEST_F(LevelOneContent, APlayerWhoWalksOffTheEdgeCanGetUpAgain) {
  LoadShippedScene();
  ScriptedInput input;
  Seconds(0.5f);
  PlayerController* player = PlayerController::Instance();
  ASSERT_NE(player->_Canvas.get(), nullptr);
  EXPECT_FALSE(player->_Canvas->enabled());
  input.SetAxis("Horizontal", -1.0f);
  for (int frame = 0; frame < 600 && !player->isFall; ++frame) Frames(1);
  input.ClearAxes();
  ASSERT_TRUE(player->isFall) << "at x " << player->node().position().x;
  EXPECT_LT(player->node().position().x, -10.0f) << "the floor reaches to its border";
  EXPECT_TRUE(player->_Canvas->enabled());
  EXPECT_FALSE(CameraFollow::Instance()->enabled());

  PressButton("GetUp");
  Frames(1);
  EXPECT_FALSE(player->isFall);
  EXPECT_FALSE(player->_Canvas->enabled());
  EXPECT_LT(glm::length(player->node().position() - Level(0)->node().Find("StartPose")->position()), 1e-3f);
}

// Every level has its upgrade panel: the level's own service (not one made on the fly), five
// rows of the five kinds with names, positive prices and gains, and labels and buttons found; each
// buy button buys its own row. The pad is the level's "UpgradePanel", shown from the start in
// level one and revealed by a zone later on. Rows with nothing to sell in a level (no UFO, no
// supply workers before level three) are complete and hidden.
TEST_F(LevelOneContent, EveryLevelHasAnUpgradePanelWhoseRowsAndButtonsAreBound) {
  for (int index = 0; index < 5; ++index) {
    SCOPED_TRACE(testing::Message() << "level " << index + 1);
    Prefs::SetInt(KORVEL::PlayerPrefsKey::LevelIndex, index);
    KORVEL::SaveSystem::ClearData();
    LoadShippedScene();
    Frames(2);
    SceneObject* level = Level(index);
    ASSERT_NE(level, nullptr);
    UpgradeManager* panel = UpgradeManager::Instance();
    ASSERT_NE(panel->node().parent(), nullptr);
    EXPECT_EQ(panel->node().parent(), &level->node()) << "the level's own panel";

    const std::vector<ResourceManager*> shelves = level->GetComponentsInChildren<ResourceManager>();
    const bool mineShelf = std::any_of(shelves.begin(), shelves.end(),
                                       [](ResourceManager* shelf) { return shelf->_ShelfType == ShelfType::Mines; });
    ASSERT_EQ(panel->_LevelWorkers.size(), 1u);
    const Workers& staff = panel->_LevelWorkers[0]._Workerskers;
    EXPECT_EQ(staff.totalCannons, static_cast<int>(WeaponManager::Instance()->_Canons.size()));
    EXPECT_EQ(static_cast<bool>(staff._Worker), mineShelf) << "supply workers come with the mine shelf";
    EXPECT_EQ(static_cast<bool>(staff._MineWorker), mineShelf);
    for (const Ref<SceneObject>* worker : {&staff._Worker, &staff._MineWorker}) {
      if (*worker) {
        EXPECT_FALSE((*worker)->activeSelf()) << "hidden until bought";
      }
    }

    // The pad.
    ASSERT_TRUE(panel->_BoxCollider);
    SceneObject& pad = panel->_BoxCollider->sceneObject();
    EXPECT_EQ(pad.name(), "UpgradePanel");
    EXPECT_EQ(pad.node().parent(), &level->node());
    EXPECT_NE(pad.GetComponent<UpgradePad>(), nullptr);
    EXPECT_TRUE(panel->_BoxCollider->isTrigger());
    ASSERT_TRUE(panel->panelSlider && panel->Arrow && panel->upgradePanel);
    EXPECT_TRUE(panel->panelSlider->node().IsChildOf(pad.node()));
    EXPECT_TRUE(panel->Arrow->IsChildOf(pad.node()));
    EXPECT_EQ(pad.activeSelf(), index == 0) << "level one's pad is there from the start, later ones a zone reveals";
    EXPECT_EQ(panel->PadBounds().has_value(), index == 0);
    EXPECT_FALSE(panel->upgradePanel->sceneObject().activeSelf());

    // The rows.
    ASSERT_EQ(panel->_Upgrades.size(), 5u);
    std::set<UpgradeEmployeeType> kinds;
    std::set<std::string> names;
    const int capacity = PlayerController::Instance()->_Stacker->MAX_CAPACITY;
    for (std::size_t i = 0; i < panel->_Upgrades.size(); ++i) {
      const Upgrades& row = panel->_Upgrades[i];
      SCOPED_TRACE(row.name);
      kinds.insert(row._UpgradeType);
      EXPECT_FALSE(row.name.empty());
      EXPECT_TRUE(names.insert(row.name).second) << "a name of its own";
      EXPECT_GT(row._UpgradeData.price, 0);
      EXPECT_GT(row._UpgradeData.inc, 0.0f);
      EXPECT_EQ(row._UpgradeData.level, 1);
      ASSERT_TRUE(row.levelText && row.priceText && row.from && row.to && row.buyButton && row.adButton && row.maxText &&
                  row.content);
      EXPECT_EQ(row.levelText->text(), "LEVEL 1");
      EXPECT_EQ(row.buyButton->onClick.Count(), 1u);
      const bool sells = !panel->Row(i).complete;
      EXPECT_EQ(row.content->sceneObject().activeSelf(), sells) << "a row is shown exactly when it sells something";
      if (row._UpgradeType == UpgradeEmployeeType::PlayerCapacity) {
        EXPECT_EQ(row.from->text(), std::to_string(capacity)) << "the capacity row starts at the player's capacity";
      }
      if (row._UpgradeType == UpgradeEmployeeType::CannonOperator) {
        EXPECT_TRUE(sells) << "every level sells its cannon's operator";
      }
    }
    EXPECT_EQ(kinds.size(), 5u) << "one row of each kind";

    // Each buy button buys its own row, and only that.
    UIManager::Instance()->money = 1000000;
    for (std::size_t i = 0; i < panel->_Upgrades.size(); ++i) {
      if (panel->Row(i).complete) continue;
      std::vector<int> levels;
      for (std::size_t j = 0; j < panel->_Upgrades.size(); ++j) levels.push_back(panel->Row(j).level);
      panel->_Upgrades[i].buyButton->onClick.Invoke();
      for (std::size_t j = 0; j < panel->_Upgrades.size(); ++j)
        EXPECT_EQ(panel->Row(j).level, levels[j] + (i == j ? 1 : 0)) << "button " << i << ", row " << j;
    }
    if (mineShelf) {
      EXPECT_TRUE(staff._Worker->activeSelf()) << "the bought bomb worker shows";
      EXPECT_TRUE(staff._MineWorker->activeSelf());
    }
  }
}

// On level one the player walks onto the pad, waits for the panel, buys capacity and carries
// more from then on, also after the game is closed and opened again within the level.
TEST_F(LevelOneContent, ThePlayerBuysCapacityAtThePanelAndKeepsItAfterARestart) {
  LoadShippedScene();
  ScriptedInput input;
  Frames(2);
  UpgradeManager* panel = UpgradeManager::Instance();
  const std::optional<Bounds3> pad = panel->PadBounds();
  ASSERT_TRUE(pad.has_value());
  UIManager::Instance()->AddMoney();
  WalkTo(input, Vec3(pad->center.x, 0.0f, pad->center.z), 6.0f);
  Seconds(0.5f);
  EXPECT_FALSE(panel->IsOpen()) << "the ring runs for a second first";
  Seconds(0.6f);
  ASSERT_TRUE(panel->IsOpen());
  EXPECT_TRUE(panel->upgradePanel->sceneObject().activeInHierarchy());
  Stacker& stack = *PlayerController::Instance()->_Stacker;
  const int carried = stack.MAX_CAPACITY;
  const int price = panel->Row(0).price, money = UIManager::Instance()->money;
  PressButton("Buy");  // the first row's
  EXPECT_EQ(panel->Row(0).type, UpgradeEmployeeType::PlayerCapacity);
  EXPECT_EQ(panel->Row(0).level, 2);
  EXPECT_GT(stack.MAX_CAPACITY, carried);
  const int raised = stack.MAX_CAPACITY;
  WalkTo(input, Vec3(0.0f, 0.0f, -3.0f), 4.0f);
  EXPECT_FALSE(panel->IsOpen()) << "leaving the pad closes the panel";
  EXPECT_FALSE(panel->upgradePanel->sceneObject().activeSelf());

  LoadShippedScene();
  Frames(2);
  EXPECT_EQ(PlayerController::Instance()->_Stacker->MAX_CAPACITY, raised);
  EXPECT_EQ(UpgradeManager::Instance()->Row(0).level, 2);
  EXPECT_EQ(UIManager::Instance()->money, money - price) << "the wallet was stored with the purchase";
}

// From level two a zone reveals the pad: the level's panel is there from the load on, and the
// pad starts handing the player to it once it shows.
TEST_F(LevelOneContent, ALaterLevelsPanelOpensOnceAZoneRevealsItsPad) {
  Prefs::SetInt(KORVEL::PlayerPrefsKey::LevelIndex, 1);
  LoadShippedScene();
  ScriptedInput input;
  Frames(2);
  UpgradeManager* panel = UpgradeManager::Instance();
  SceneObject& pad = panel->_BoxCollider->sceneObject();
  ASSERT_FALSE(pad.activeInHierarchy());
  const Vec3 spot = pad.node().position();
  WalkTo(input, Vec3(spot.x, 0.0f, spot.z), 6.0f);
  Seconds(1.5f);
  EXPECT_FALSE(panel->IsOpen()) << "a hidden pad opens nothing";
  KORVEL::Extentions::Show(pad);
  Seconds(UpgradeManager::kPanelWaitTime + 0.1f);
  EXPECT_TRUE(panel->IsOpen());
  EXPECT_EQ(UpgradeManager::Instance(), panel);
}
