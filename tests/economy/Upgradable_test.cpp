/*
 * Tests a station that takes money from the wallet while the player stands on its pad and turns a
 * finished payment into a level. The path runs from a trigger entry through timed payment steps to
 * the price table, the labels, the ring, the stored record and the pusher's distance. The fixture
 * fills the pusher's tables before a station exists, because a station hands over its entry as it
 * starts. A test that needs an earlier record must store it before the frame in which the station
 * starts, since the record is loaded there.
 */
#include "economy/Upgradable.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "economy/PayPadFixture.h"
#include "economy/UpgradableData.h"
#include "framework/GameController.h"
#include "framework/SaveSystem.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/Node.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "player/PlayerController.h"
#include "player/PusherDistanceData.h"
#include "player/PusherUpgrade.h"
#include "player/PusherWidthData.h"
#include "services/AudioManager.h"

using engine::Vec3;
using KORVEL::FileName;
using KORVEL::SaveSystem;

namespace {

// Deliberately not an entry of the distance table below, so reading 3 after a start proves that
// the station wrote the value.
constexpr float kSceneDistance = 4.0f;

// A pusher station beside the player (with its pusher tables), the wallet and the sounds.
class UpgradableTest : public pay_test::PayPadFixture {
 protected:
  void SetUp() override {
    PayPadFixture::SetUp();
    GameController::GamePlayCount = 1;
    player_->node().SetPosition(Vec3(0.0f, 0.0f, 0.0f));
    controller_ = &player_->AddComponent<PlayerController>();
    controller_->pusherDistance = kSceneDistance;
    controller_->_Collider = body_;
    pusher_ = &player_->AddComponent<PusherUpgrade>();
    distances_.pusherDistance = {3.0f, 5.0f, 8.0f, 9.0f};
    widths_.pusherWidth = {1.0f, 1.5f};
    pusher_->_PusherDistanceData = &distances_;
    pusher_->_PusherWidthData = &widths_;
    controller_->_PusherUpgrade = pusher_;

  }

  // A station whose pad holds the player, with the scene tables {10, 20, 30}.
  Upgradable& MakeStation(FileName file = FileName::PusherDistance, int maxLevel = 3) {
    engine::SceneObject& object = scene().CreateObject("Station");
    // The labels sit under holders of their own because at the maximum the price label's parent is
    // switched off and the level label's parent is moved.
    engine::SceneObject& priceHolder = scene().CreateObject("PriceHolder", &object.node());
    engine::SceneObject& levelHolder = scene().CreateObject("LevelHolder", &object.node());
    auto& pad = object.AddComponent<engine::BoxCollider>();
    pad.SetIsTrigger(true);
    pad.SetSize(Vec3(3.0f));
    auto& station = object.AddComponent<Upgradable>();
    station.bc = &pad;
    station.priceText = &scene().CreateObject("Price", &priceHolder.node()).AddComponent<engine::Text>();
    station.levelText = &scene().CreateObject("Level", &levelHolder.node()).AddComponent<engine::Text>();
    station.fill = &scene().CreateObject("Fill", &object.node()).AddComponent<engine::UiImage>();
    // Price left and total price are equal, so nothing is paid yet and the ring starts empty.
    station._UpgradableData = UpgradableData{{10, 20, 30}, {10, 20, 30}, 0};
    station.maxLevel = maxLevel;
    station.from = 0.2f;
    station.to = 0.05f;
    station._FileName = file;
    station._UpgradeType = UpgradeType::PusherDistance;
    return station;
  }

  Upgradable& Start(int money, FileName file = FileName::PusherDistance, int maxLevel = 3) {
    station_ = &MakeStation(file, maxLevel);
    // The station starts in this frame. Its fields and any stored record must be in place before
    // it.
    Frames(1);
    SetWallet(money);
    return *station_;
  }

  // Calls the trigger handler directly, so a test can enter or leave without moving the player.
  void Enter(Upgradable& station) { station.OnTriggerEnter(*body_); }
  void Leave(Upgradable& station) { station.OnTriggerExit(*body_); }
  // Empty when nothing is stored under the name of that file.
  static std::optional<UpgradableData> Record(FileName file = FileName::PusherDistance) {
    std::optional<UpgradableData> record;
    SaveSystem::LoadFromJSON(KORVEL::ToString(file), record);
    return record;
  }

  PlayerController* controller_ = nullptr;
  PusherUpgrade* pusher_ = nullptr;
  PusherDistanceData distances_;
  PusherWidthData widths_;
  Upgradable* station_ = nullptr;
};

// Levels count from 0 while the label counts from 1, so level 0 shows "1", asks price[0] = 10 and
// gives the pusher distance entry 0, which is 3.
TEST_F(UpgradableTest, ANewStationShowsLevelOneAndGivesThePusherItsFirstEntry) {
  Upgradable& station = Start(0);
  EXPECT_EQ(station.levelText->text(), "1");
  EXPECT_EQ(station.priceText->text(), "10");
  EXPECT_EQ(station.fill->fillAmount(), 0.0f);
  EXPECT_EQ(controller_->pusherDistance, 3.0f);
  EXPECT_EQ(*Record(), (UpgradableData{{10, 20, 30}, {10, 20, 30}, 0}));
}

TEST_F(UpgradableTest, ALevelGainedWhileStayingStartsTheNextPayment2SecondsLater) {
  Upgradable& station = Start(100);
  Enter(station);
  // Advances one frame at a time to stop on the frame of the level gain, because the 2 s wait is
  // measured from there. The limit of 300 frames ends the loop if no level comes.
  for (int frame = 0; frame < 300 && station.Level() == 0; ++frame) Frames(1);
  ASSERT_EQ(station.Level(), 1);
  EXPECT_EQ(wallet_->money, 90);
  EXPECT_EQ(controller_->pusherDistance, 5.0f);
  EXPECT_EQ(station.levelText->text(), "2");
  // Only the paid level's price drops to 0. The totals stay, since the ring needs them to work out
  // the paid share.
  EXPECT_EQ(*Record(), (UpgradableData{{0, 20, 30}, {10, 20, 30}, 1}));
  EXPECT_EQ(StoredWallet(), 90) << "the wallet is stored with the level";
  // 1.95 s and then 0.1 s more put one check on either side of the 2 s limit.
  Seconds(1.95f);
  EXPECT_EQ(wallet_->money, 90) << "no money moves in the 2 s after a level gain";
  Seconds(0.1f);
  EXPECT_EQ(wallet_->money, 89) << "the next level starts with a step of 1";
  Seconds(10.0f);
  EXPECT_EQ(station.Level(), 3);
  // The three levels cost 10 + 20 + 30 = 60 of the 100.
  EXPECT_EQ(wallet_->money, 40);
  EXPECT_EQ(station.levelText->text(), "MAX");
  EXPECT_FALSE(station.priceText->node().parent()->sceneObject().activeSelf());
  EXPECT_EQ(station.levelText->node().parent()->localPosition().y, -0.15f);
  EXPECT_EQ(controller_->pusherDistance, 9.0f) << "the maximum keeps the best level bought";
}

TEST_F(UpgradableTest, APlayerWhoLeftDuringTheRestartWaitIsNotCharged) {
  Upgradable& station = Start(100);
  Enter(station);
  for (int frame = 0; frame < 300 && station.Level() == 0; ++frame) Frames(1);
  ASSERT_EQ(station.Level(), 1);
  // Moved away without an exit call: the bounds decide.
  player_->node().SetPosition(Vec3(30.0f, 0.0f, 0.0f));
  // Longer than the 2 s restart wait, so a payment that ignored the bounds would have taken money
  // by now.
  Seconds(4.0f);
  EXPECT_EQ(wallet_->money, 90);
  EXPECT_FALSE(station.IsPaying());
}

TEST_F(UpgradableTest, AnUnfinishedLevelKeepsWhatWasPaidAcrossARestart) {
  Upgradable& station = Start(6);
  Enter(station);
  Seconds(6.0f);
  EXPECT_EQ(wallet_->money, 0);
  EXPECT_EQ(station.PriceLeft(), 4);
  // The ring shows the paid share: 4 of 10 are left, so 1 - 4/10 = 0.6.
  EXPECT_FLOAT_EQ(station.fill->fillAmount(), 0.6f);
  Earn(3);
  Seconds(1.0f);
  EXPECT_EQ(station.PriceLeft(), 1) << "income during the visit is paid on";
  Leave(station);
  EXPECT_EQ(*Record(), (UpgradableData{{1, 20, 30}, {10, 20, 30}, 0}));

  // Destroying the station and making a new one stands for the restart. The new one is given the
  // scene price of 10 again, so a price left of 1 can only come from the record.
  scene().Destroy(station.sceneObject());
  Frames(1);
  Upgradable& again = MakeStation();
  Frames(1);
  EXPECT_EQ(again.PriceLeft(), 1);
  EXPECT_FLOAT_EQ(again.fill->fillAmount(), 0.9f);
  EXPECT_EQ(again.levelText->text(), "1");
}

TEST_F(UpgradableTest, AStationAtItsMaximumIgnoresEntriesAndTicks) {
  // Level 1 is below the maximum of 3 and inside both tables, so only its price of 0 can make this
  // station complete.
  SaveSystem::SaveAsJSON(UpgradableData{{10, 0, 30}, {10, 20, 30}, 1}, "PusherDistance");
  Upgradable& station = Start(100);
  EXPECT_TRUE(station.AtMaximum()) << "a price of 0 is the maximum";
  EXPECT_EQ(station.levelText->text(), "MAX");
  EXPECT_EQ(controller_->pusherDistance, 5.0f) << "after a reload the pusher keeps the best level it owns";
  Enter(station);
  Seconds(4.0f);
  EXPECT_EQ(wallet_->money, 100);
  EXPECT_FALSE(station.IsPaying());
}

TEST_F(UpgradableTest, LoadingNeverIndexesPastATable) {
  // Every length of either table against every maximum and stored level: the station is at its
  // maximum exactly when the level is at least the maximum or outside a table.
  for (std::size_t prices = 0; prices <= 3; ++prices) {
    for (std::size_t totals = 0; totals <= 3; ++totals) {
      for (int maxLevel = 0; maxLevel <= 4; ++maxLevel) {
        for (int level = -1; level <= 4; ++level) {
          SCOPED_TRACE("prices " + std::to_string(prices) + " totals " + std::to_string(totals) + " max " +
                       std::to_string(maxLevel) + " level " + std::to_string(level));
          UpgradableData stored;
          for (std::size_t i = 0; i < prices; ++i) stored.price.push_back(10 * static_cast<int>(i + 1));
          for (std::size_t i = 0; i < totals; ++i) stored.totalPrice.push_back(10 * static_cast<int>(i + 1));
          stored.level = level;
          // Overwrites the same record in each round, so no earlier combination is left for the
          // next station to load.
          SaveSystem::SaveAsJSON(stored, "PusherLength");
          Upgradable& station = MakeStation(FileName::PusherLength, maxLevel);
          Frames(1);
          // For example, 2 prices, 3 totals and a maximum of 4 with level 2 is outside: index 2 is
          // past the two prices although the other limits allow it.
          const bool inside = level >= 0 && level < maxLevel && static_cast<std::size_t>(level) < prices &&
                              static_cast<std::size_t>(level) < totals;
          EXPECT_EQ(station.AtMaximum(), !inside);
          EXPECT_EQ(station.levelText->text(), inside ? std::to_string(level + 1) : "MAX");
          EXPECT_EQ(station.PriceLeft(), inside ? 10 * (level + 1) : 0);
          scene().Destroy(station.sceneObject());
          Frames(1);
        }
      }
    }
  }
}

TEST_F(UpgradableTest, ATotalOfZeroShowsAFullRingAndWarnsNamingTheStation) {
  // The price is 10 and not 0, so the station is not at its maximum and the ring has to deal with
  // a total of 0.
  SaveSystem::SaveAsJSON(UpgradableData{{10}, {0}, 0}, "PusherDistance");
  Upgradable& station = Start(0);
  EXPECT_EQ(station.fill->fillAmount(), 1.0f);
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "Upgradable Station has a total price of 0; its ring shows full."));
}

TEST_F(UpgradableTest, FromTheFifthLevelPlayedOnEveryStationAllowsNineLevels) {
  // Set before the start, where the limit of 3 given by MakeStation is raised to 9. Stored level 8
  // is then the ninth and last one.
  engine::Prefs::SetInt("GamePlayCount", 5);
  SaveSystem::SaveAsJSON(UpgradableData{std::vector<int>(9, 10), std::vector<int>(9, 10), 8}, "PusherDistance");
  Upgradable& station = Start(100);
  EXPECT_EQ(station.maxLevel, 9);
  EXPECT_EQ(station.levelText->text(), "9");
  Enter(station);
  Seconds(5.0f);
  EXPECT_EQ(station.levelText->text(), "MAX");
  EXPECT_EQ(controller_->pusherDistance, 9.0f) << "the distance table ends before the maximum";
}

TEST_F(UpgradableTest, ThePusherRecordsSurviveALevelChangeAndTheOthersDoNot) {
  Upgradable& station = Start(100);
  Enter(station);
  Seconds(4.0f);
  ASSERT_EQ(station.Level(), 1);
  SaveSystem::SaveAsJSON(UpgradableData{{1}, {1}, 0}, "Cannon");
  // Clears the records as a level change does. The pusher's record must outlive it and the
  // cannon's must not.
  SaveSystem::ClearData();
  EXPECT_EQ(Record()->level, 1);
  EXPECT_FALSE(Record(FileName::Cannon));
}

TEST_F(UpgradableTest, TheSoundLoopPausesWhenThePlayerLeavesAndResumesOnReturn) {
  Upgradable& station = Start(1000);
  Enter(station);
  Seconds(1.5f);
  const float paying = Pitch();
  EXPECT_GT(paying, 1.2f) << "every \"DashUp\" raises the second entry's pitch";
  Leave(station);
  Seconds(1.0f);
  // Exact equality is intended: a paused loop must not touch the pitch at all.
  EXPECT_EQ(Pitch(), paying) << "the loop is paused";
  Enter(station);
  // Just past the first step of the new payment, which comes about 1 s after entry, so the pitch
  // has had little time to rise.
  Seconds(1.05f);
  EXPECT_LT(Pitch(), paying) << "a new payment starts its pitch afresh";
  Seconds(0.5f);
  EXPECT_GT(Pitch(), 1.2f);
}

TEST_F(UpgradableTest, OnePaymentPerStationOnQuickReentry) {
  Upgradable& station = Start(10000);
  // Prices too high to be paid off here, so no level gain and its 2 s wait can disturb the count.
  station._UpgradableData.price = {5000, 5000, 5000};
  station._UpgradableData.totalPrice = {5000, 5000, 5000};
  station.SetProperties();
  Enter(station);
  Seconds(1.5f);
  Leave(station);
  Enter(station);
  // Taken after the quick exit and entry, with no frame between, so any money missing later was
  // taken by a payment running after re-entry.
  const int before = wallet_->money;
  Seconds(0.98f);
  EXPECT_EQ(wallet_->money, before) << "the earlier payment was stopped";
  Seconds(0.2f);
  // About 1.18 s after re-entry only the new payment's first step of 1 may have been charged. A
  // second running payment would make the difference larger.
  EXPECT_EQ(before - wallet_->money, 1);
}

}  // namespace
