/*
 * Checks that PusherUpgrade turns a station's level into a push distance on the player and a width
 * on the pusher's parts, each taken from its own table. The fixture loads the player from scene
 * text and then points the upgrade at two tables of three entries, so levels 0 to 2 are covered.
 * Results are read back from the player's pusherDistance and from the y scale of the parts.
 */
#include "player/PusherUpgrade.h"

#include <gtest/gtest.h>

#include <string>

#include "GameTypes.h"
#include "framework/GameController.h"
#include "framework/UpgradeType.h"
#include "platform/app/EngineTypes.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/scene/SceneObject.h"
#include "player/PlayerController.h"
#include "player/PusherDistanceData.h"
#include "player/PusherWidthData.h"
#include "support/WorldFixture.h"

using engine::Vec3;

namespace {

// The player with its pusher: two visible parts that widen and a third part (the base) that
// only shows and hides with them.
constexpr const char* kScene = R"({"objects": [
  {"name": "Player", "tag": "Player",
   "components": {
     "PlayerController": {"_PusherUpgrade": "Player", "pusherDistance": 4},
     "PusherUpgrade": {"pusher": ["Player/Blade", "Player/Frame", "Player/Base"]}},
   "children": [
     {"name": "Blade", "scale": [2, 1, 3]},
     {"name": "Frame", "scale": [0.5, 1, 0.25]},
     {"name": "Base", "scale": [1, 1, 1]}]}
]})";

class PusherUpgradeTest : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    engine::reflect::RegisterEngineTypes();
    RegisterGameTypes();
    engine::reflect::ReadError error;
    ASSERT_TRUE(engine::reflect::SceneLoader::LoadText(scene(), kScene, "Pusher.scene.json", &error)) << error.Text();
    player_ = PlayerController::Instance();
    upgrade_ = scene().Find("Player")->GetComponent<PusherUpgrade>();
    // The index is the level. The scene starts the distance at 4, which is not in this table, so
    // an untouched distance can be told from an applied one.
    distances_.pusherDistance = {3.0f, 5.0f, 8.0f};
    widths_.pusherWidth = {1.0f, 1.5f, 2.25f};
    upgrade_->_PusherDistanceData = &distances_;
    upgrade_->_PusherWidthData = &widths_;
  }

  Vec3 Scale(const char* part) { return scene().Find("Player")->node().Find(part)->localScale(); }

  PlayerController* player_ = nullptr;
  PusherUpgrade* upgrade_ = nullptr;
  PusherDistanceData distances_;
  PusherWidthData widths_;
};

TEST_F(PusherUpgradeTest, EachStationLevelAppliesItsTableEntry) {
  for (int level = 0; level < 3; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    const auto entry = static_cast<std::size_t>(level);
    upgrade_->UpgradePusherDistance(level);
    EXPECT_EQ(player_->pusherDistance, distances_.pusherDistance[entry]);
    upgrade_->UpgradePusherWidth(level);
    // Width replaces y alone: at level 2 the blade goes from (2, 1, 3) to (2, 2.25, 3).
    EXPECT_EQ(Scale("Blade"), Vec3(2.0f, widths_.pusherWidth[entry], 3.0f));
    EXPECT_EQ(Scale("Frame"), Vec3(0.5f, widths_.pusherWidth[entry], 0.25f));
    EXPECT_EQ(Scale("Base"), Vec3(1.0f)) << "only the two visible parts widen";
  }
}

TEST_F(PusherUpgradeTest, ALevelTheTablesDoNotCoverChangesNothing) {
  // Moves the width off its initial 1, so that an uncovered level falling back to the starting
  // width would be noticed too.
  upgrade_->UpgradePusherWidth(1);
  for (const int level : {-1, 3, 40}) {
    SCOPED_TRACE("level " + std::to_string(level));
    upgrade_->UpgradePusherDistance(level);
    upgrade_->UpgradePusherWidth(level);
    EXPECT_EQ(player_->pusherDistance, 4.0f);
    EXPECT_EQ(Scale("Blade").y, 1.5f);
  }
  upgrade_->_PusherDistanceData = nullptr;
  // Level 0 is within the table that was just removed, so it is the absent table that leaves the
  // distance at 4.
  upgrade_->UpgradePusherDistance(0);
  EXPECT_EQ(player_->pusherDistance, 4.0f);
}

TEST_F(PusherUpgradeTest, ThePlayerPicksTheOperationByTheStationsKind) {
  struct Case {
    UpgradeType type;
    float distance;
    float bladeWidth;
  };
  // Each row uses level 2, whose entries are 8 and 2.25. The last row passes a kind that must
  // change neither value.
  const Case cases[] = {
      {UpgradeType::PusherDistance, 8.0f, 1.0f},
      {UpgradeType::PusherWidth, 4.0f, 2.25f},
      {static_cast<UpgradeType>(5), 4.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    // The rows share one player, so both values are put back first: distance 4, and width 1 from
    // entry 0.
    player_->pusherDistance = 4.0f;
    upgrade_->UpgradePusherWidth(0);
    player_->UpgradePusher(c.type, 2);
    EXPECT_EQ(player_->pusherDistance, c.distance);
    EXPECT_EQ(Scale("Blade").y, c.bladeWidth);
  }
}

// A station applies its stored level from its own start hook, which may run before the
// upgrade's.
TEST_F(PusherUpgradeTest, ALevelAppliedBeforeItsStartStillReachesThePlayer) {
  engine::SceneObject& spare = scene().CreateObject("Spare");
  PusherUpgrade& fresh = spare.AddComponent<PusherUpgrade>();
  fresh._PusherDistanceData = &distances_;
  // No frame runs between AddComponent and this call, so the upgrade has to reach the player
  // without help from its start hook.
  fresh.UpgradePusherDistance(1);
  EXPECT_EQ(player_->pusherDistance, 5.0f);
}

}  // namespace
