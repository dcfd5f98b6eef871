// The shipped scene's zones and pusher stations as level data: every level opens new parts with a
// chain of zones whose targets exist, the first zone on offer is paid by the first wave, the
// upgrade panel's zone opens the panel from the second level on, every level has both pusher
// stations with tables that cover their levels, and the paying sound carries the rising pitch.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "defense/WaveManager.h"
#include "defense/Waves.h"
#include "economy/UIManager.h"
#include "economy/Unlockable.h"
#include "economy/Upgradable.h"
#include "framework/LevelController.h"
#include "framework/SaveSystem.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/reflect/Type.h"
#include "platform/scene/Node.h"
#include "platform/scene/SceneObject.h"
#include "player/PlayerController.h"
#include "player/PusherDistanceData.h"
#include "player/PusherUpgrade.h"
#include "player/PusherWidthData.h"
#include "services/AudioManager.h"
#include "support/Fields.h"
#include "support/GameSceneFixture.h"

using namespace engine;

namespace {

using test_support::FieldOf;

// Climbs the parent links from the node until it meets the root. The root counts as below itself,
// and a null node gives false.
bool IsBelow(const Node* node, const Node& root) {
  for (; node; node = node->parent())
    if (node == &root) return true;
  return false;
}

// Reads the zones, stations, waves and price factors of the loaded scene through the services'
// instances, so each test loads the scene before calling a helper.
class ZonesContent : public test_support::GameSceneFixture {
 protected:
  // Keeps the controller's order, so a position in the result is also the level index that
  // FirstWavePays takes.
  std::vector<SceneObject*> Levels() {
    std::vector<SceneObject*> levels;
    for (const Ref<SceneObject>& level : LevelController::Instance()->allLevels) levels.push_back(level.get());
    return levels;
  }

  // What the level's first wave pays when every enemy falls: each enemy's worth times the level's
  // factor, truncated, as the wallet pays it.
  static int FirstWavePays(int levelIndex) {
    const auto& levelWaves = WaveManager::Instance()->_LevelWaves;
    // A level without waves pays 0. Since every price must be above 0, its first zone then fails
    // the affordability check instead of slipping through.
    if (static_cast<std::size_t>(levelIndex) >= levelWaves.size() ||
        levelWaves[static_cast<std::size_t>(levelIndex)]._Waves.empty())
      return 0;
    const Waves* first = levelWaves[static_cast<std::size_t>(levelIndex)]._Waves.front().get();
    const float factor = UIManager::Instance()->multipliers.at(static_cast<std::size_t>(levelIndex));
    int pays = 0;
    for (const Wave& kind : first->_Waves)
      pays += kind.typeCount * static_cast<int>(std::trunc(factor * static_cast<float>(kind.moneyPerEnemy)));
    return pays;
  }
};

}  // namespace

TEST_F(ZonesContent, EveryLevelOpensNewPartsThroughAChainOfZonesWithTargetsThatExist) {
  LoadShippedScene();
  const std::vector<SceneObject*> levels = Levels();
  ASSERT_EQ(levels.size(), 5u);
  // Declared outside the level loop, so a record name used in two different levels is caught as
  // well as one repeated within a level.
  std::set<std::string> names;
  for (std::size_t index = 0; index < levels.size(); ++index) {
    SceneObject& level = *levels[index];
    SCOPED_TRACE(level.name());
    // Passing true brings in the inactive zones as well; later links of the chain start switched
    // off and would otherwise go unchecked.
    const std::vector<Unlockable*> zones = level.GetComponentsInChildren<Unlockable>(true);
    ASSERT_GE(zones.size(), 2u) << "a chain of zones";
    int offered = 0;
    for (Unlockable* zone : zones) {
      SCOPED_TRACE(zone->name());
      EXPECT_TRUE(names.insert(zone->fileName).second) << "record names are unique in the scene";
      EXPECT_TRUE(KORVEL::SaveSystem::IsSafeFileName(zone->fileName));
      // Fields are fetched by their name as text and by exact type, so renaming or retyping one in
      // Unlockable must be followed here.
      const int price = FieldOf<int>(*zone, "price");
      EXPECT_GT(price, 0);
      EXPECT_EQ(FieldOf<int>(*zone, "totalPrice"), price);
      const NodeRef& item = FieldOf<NodeRef>(*zone, "unlockItem");
      // A fatal check, because the lines below dereference the item.
      ASSERT_TRUE(item) << "the zone reveals something";
      EXPECT_TRUE(IsBelow(item.get(), level.node())) << "the item belongs to the zone's level";
      EXPECT_FALSE(item->sceneObject().activeSelf()) << "the item is hidden until bought";
      EXPECT_TRUE(FieldOf<Ref<BoxCollider>>(*zone, "bc")) << "the pad has its trigger volume";
      const CallbackList& calls = FieldOf<CallbackList>(*zone, "_onUnlocked");
      // A zone with no calls passes this loop, as the end of a chain may; only the zone on offer
      // must have at least one.
      for (std::size_t c = 0; c < calls.Count(); ++c) EXPECT_TRUE(calls[c].target) << "call " << calls[c].name;
      // In a freshly loaded scene, the zone's own active flag marks it as on offer.
      if (zone->sceneObject().activeSelf()) {
        ++offered;
        EXPECT_LE(price, FirstWavePays(static_cast<int>(index))) << "the first zone is paid by the first wave";
        EXPECT_GE(calls.Count(), 1u) << "the first zone offers the next";
      }
    }
    EXPECT_EQ(offered, 1) << "one zone is on offer from the start";
    // Index 0 is the first level, which needs no panel zone; from index 1 on, one must be found by
    // its object name.
    if (index >= 1) {
      SceneObject* panelZone = nullptr;
      for (Unlockable* zone : zones)
        if (zone->name() == "PanelZone") panelZone = &zone->sceneObject();
      ASSERT_NE(panelZone, nullptr);
      const NodeRef& panel = FieldOf<NodeRef>(*panelZone->GetComponent<Unlockable>(), "unlockItem");
      ASSERT_TRUE(panel);
      EXPECT_EQ(panel->sceneObject().name(), "UpgradePanel");
    }
  }
}

TEST_F(ZonesContent, EveryLevelHasBothPusherStationsWithTablesCoveringTheirLevels) {
  LoadShippedScene();
  PusherUpgrade* pusher = PlayerController::Instance()->_PusherUpgrade.get();
  ASSERT_NE(pusher, nullptr);
  for (SceneObject* level : Levels()) {
    SCOPED_TRACE(level->name());
    const std::vector<Upgradable*> stations = level->GetComponentsInChildren<Upgradable>(true);
    ASSERT_EQ(stations.size(), 2u);
    std::set<std::pair<KORVEL::FileName, UpgradeType>> kinds;
    for (Upgradable* station : stations) {
      kinds.insert({station->_FileName, station->_UpgradeType});
      const UpgradableData& tables = station->_UpgradableData;
      // Compares the whole tables, entry by entry, so a single partly paid level is enough to
      // fail.
      EXPECT_EQ(tables.price, tables.totalPrice) << "a new station starts each level unpaid";
      EXPECT_GE(tables.price.size(), static_cast<std::size_t>(Upgradable::kLateLevelMaximum))
          << "priced up to the nine levels of later plays";
      EXPECT_LE(station->maxLevel, static_cast<int>(tables.price.size()));
      for (int price : tables.price) EXPECT_GT(price, 0);
    }
    // Two stations of the same kind would collapse into one set entry and fail the comparison, so
    // together with the count of two this proves one of each. Note that the width upgrade is
    // paired with the PusherLength file name, not a name of its own.
    EXPECT_EQ(kinds, (std::set<std::pair<KORVEL::FileName, UpgradeType>>{
                         {KORVEL::FileName::PusherDistance, UpgradeType::PusherDistance},
                         {KORVEL::FileName::PusherLength, UpgradeType::PusherWidth}}));
  }
  // Strictly greater, because the tables must still have an entry at the index equal to the
  // maximum level: with a maximum of nine, index 9 needs ten entries. The price tables above need
  // only one entry per level bought, so there nine are enough.
  EXPECT_GT(pusher->_PusherDistanceData->pusherDistance.size(),
            static_cast<std::size_t>(Upgradable::kLateLevelMaximum));
  EXPECT_GT(pusher->_PusherWidthData->pusherWidth.size(), static_cast<std::size_t>(Upgradable::kLateLevelMaximum));
}

TEST_F(ZonesContent, ThePayingSoundIsTheOneWhosePitchRises) {
  LoadShippedScene();
  const std::vector<Sound>& sounds = AudioManager::Instance()->_sounds;
  // Stops the test before the next line would index past the end of the list.
  ASSERT_GT(sounds.size(), AudioManager::kRampEntry);
  EXPECT_EQ(sounds[AudioManager::kRampEntry].name, "DashUp");
  bool upgradeSound = false;
  // The name alone is not enough: the entry must also have a source assigned.
  for (const Sound& sound : sounds) upgradeSound = upgradeSound || (sound.name == "UpgradeSound" && sound.source);
  EXPECT_TRUE(upgradeSound);
}

TEST_F(ZonesContent, TheFirstZonePaidOpensItsShelfAndOffersTheNextZones) {
  LoadShippedScene();
  SceneObject& level = *Levels().front();
  Unlockable* first = nullptr;
  // Keeps the last active zone found, which is unambiguous only while a level starts with a single
  // zone on offer.
  for (Unlockable* zone : level.GetComponentsInChildren<Unlockable>())
    if (zone->sceneObject().activeSelf()) first = zone;
  ASSERT_NE(first, nullptr);
  // The wallet gets exactly what the first wave pays and no more, so the purchase also shows that
  // this sum is enough.
  UIManager::Instance()->money = FirstWavePays(0);
  Collider* body = PlayerController::Instance()->_Collider.get();
  ASSERT_NE(body, nullptr);
  // The pad is entered by calling its trigger handler with the player's own collider, without
  // walking there. The seconds that follow give the payment and the unlocking time to run.
  first->OnTriggerEnter(*body);
  Seconds(6.0f);
  EXPECT_TRUE(first->IsUnlocked());
  // Checks the whole parent chain, so a shelf switched on under a hidden parent would still fail.
  EXPECT_TRUE(FieldOf<NodeRef>(*first, "unlockItem")->sceneObject().activeInHierarchy());
  int offered = 0;
  // The zones are listed afresh, since the purchase changes which ones are on offer.
  for (Unlockable* zone : level.GetComponentsInChildren<Unlockable>())
    if (zone->IsOffered()) ++offered;
  EXPECT_GE(offered, 1) << "the first zone's callbacks offer the next one";
}
