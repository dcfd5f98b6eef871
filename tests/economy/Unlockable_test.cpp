/*
 * Puts a player on a zone that drains the wallet step by step, and checks the price left, the
 * stored record, the ring, the sound and the unlock. MakeZone wires a zone before its first frame,
 * when it reads its record; Start runs that frame and then fills the wallet. Enter and Leave call
 * the trigger handlers directly, so no body has to move, and the tests advance time to let payment
 * happen. Through most visits one sum holds: what the wallet lost, plus any income, equals what
 * the price lost.
 */
#include "economy/Unlockable.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "economy/PayPadFixture.h"
#include "economy/UnlockableData.h"
#include "framework/GameController.h"
#include "framework/SaveSystem.h"
#include "economy/Upgradable.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/Node.h"
#include "platform/scene/SceneObject.h"
#include "platform/storage/Files.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

using engine::Vec3;
using KORVEL::SaveSystem;
using pay_test::FieldOf;

namespace {

// The pause between two payment steps begins near kFrom and shortens to kTo.
constexpr float kFrom = 0.2f;
constexpr float kTo = 0.05f;

// A zone on offer (pad, price label, fill ring, a hidden item and a lock sign) with its record
// named "Gate", beside the wallet and the player.
class UnlockableTest : public pay_test::PayPadFixture {
 protected:
  void SetUp() override {
    PayPadFixture::SetUp();
    engine::SceneObject& controller = scene().CreateObject("GameController");
    confetti_ = &scene().CreateObject("Confetti", &controller.node()).AddComponent<engine::ParticleEffect>();
    controller.AddComponent<GameController>().confetti = confetti_;
    item_ = &scene().CreateObject("Shelf2");
    // A position off the origin lets the unlock test tell whether the confetti was really moved to
    // the item.
    item_->node().SetPosition(Vec3(4.0f, 0.0f, 2.0f));
    item_->SetActive(false);
  }

  // Makes a zone that has not started yet: its first frame reads the record, so a stored record
  // must be saved before that frame. The zones of one test share the hidden item and the unlock
  // counter.
  Unlockable& MakeZone(const std::string& name, const std::string& record, int price, int total) {
    engine::SceneObject& zone = scene().CreateObject(name);
    engine::SceneObject& canvas = scene().CreateObject(name + "Canvas", &zone.node());
    engine::SceneObject& lock = scene().CreateObject(name + "Lock", &zone.node());
    lock.SetActive(false);
    auto& label = scene().CreateObject(name + "Price", &canvas.node()).AddComponent<engine::Text>();
    auto& ring = scene().CreateObject(name + "Fill", &canvas.node()).AddComponent<engine::UiImage>();
    auto& pad = zone.AddComponent<engine::BoxCollider>();
    pad.SetIsTrigger(true);
    auto& unlockable = zone.AddComponent<Unlockable>();
    unlockable.fileName = record;
    unlockable.priceText = &label;
    unlockable.fill = &ring;
    FieldOf<int>(unlockable, "price") = price;
    FieldOf<int>(unlockable, "totalPrice") = total;
    FieldOf<float>(unlockable, "from") = kFrom;
    FieldOf<float>(unlockable, "to") = kTo;
    FieldOf<engine::NodeRef>(unlockable, "unlockItem") = &item_->node();
    FieldOf<engine::NodeRef>(unlockable, "unlockableCanvas") = &canvas.node();
    FieldOf<engine::NodeRef>(unlockable, "lockCanvas") = &lock.node();
    FieldOf<engine::Ref<engine::BoxCollider>>(unlockable, "bc") = &pad;
    // Counts runs of the unlock callbacks, so tests can tell a single unlock from a repeated one.
    FieldOf<engine::CallbackList>(unlockable, "_onUnlocked").Add(unlockable, "count", [this] { ++unlockCalls_; });
    return unlockable;
  }

  // The zone "Gate" started, with the wallet holding `money`.
  Unlockable& Start(int money, int price, int total = -1) {
    // Only a negative total means "same as the price"; a total of 0 is passed on as it is, for the
    // test of an empty total.
    zone_ = &MakeZone("Gate", "Gate", price, total < 0 ? price : total);
    // This frame runs the starts first, so the zone has its record and the wallet its loaded
    // balance before the test's amount is set.
    Frames(1);
    SetWallet(money);
    return *zone_;
  }

  void Enter(Unlockable& zone) { zone.OnTriggerEnter(*body_); }
  void Leave(Unlockable& zone) { zone.OnTriggerExit(*body_); }
  // Loads the record through the save system instead of asking the zone, so tests see what a next
  // start would find.
  static std::optional<UnlockableData> Record(const std::string& name) {
    std::optional<UnlockableData> record;
    SaveSystem::LoadFromJSON(name, record);
    return record;
  }
  static float FillOf(Unlockable& zone) { return zone.fill->fillAmount(); }

  // The money the wallet lost on each frame that it lost some, over `seconds`.
  std::vector<int> StepsOver(float seconds) {
    std::vector<int> steps;
    for (int frame = 0; frame < static_cast<int>(seconds / kFrame + 0.5f); ++frame) {
      // Compares single frames, so two payments landing on one frame show up as one larger step. A
      // frame in which the wallet does not shrink adds nothing.
      const int before = wallet_->money;
      Frames(1);
      if (wallet_->money < before) steps.push_back(before - wallet_->money);
    }
    return steps;
  }

  engine::ParticleEffect* confetti_ = nullptr;
  engine::SceneObject* item_ = nullptr;
  Unlockable* zone_ = nullptr;
  int unlockCalls_ = 0;
};

// The numbers balance in each case: wallet = money + income - (price - left).
// IncomeFinishesThePrice gives 30 + 20 - 40 = 10.
struct Visit {
  const char* name;
  int money, price;
  int income;         // paid into the wallet 1.5 s into the visit (0: none)
  float stay;         // seconds on the pad before leaving
  int wallet, left;   // the wallet and the price after the visit
  bool unlocked;
};

class UnlockableVisitTest : public UnlockableTest, public ::testing::WithParamInterface<Visit> {};

TEST_P(UnlockableVisitTest, AVisitMovesWhatTheWalletAndThePriceAllowAndStoresBoth) {
  const Visit& c = GetParam();
  Unlockable& zone = Start(c.money, c.price);
  Enter(zone);
  // Later than the 1 s wait, so the income arrives while the payment is already running.
  const float incomeAt = 1.5f;
  if (c.income > 0 && c.stay > incomeAt) {
    Seconds(incomeAt);
    Earn(c.income);
    Seconds(c.stay - incomeAt);
  } else {
    Seconds(c.stay);
  }
  Leave(zone);
  Frames(2);
  EXPECT_EQ(wallet_->money, c.wallet);
  EXPECT_EQ(zone.PriceLeft(), c.left);
  EXPECT_EQ(zone.IsUnlocked(), c.unlocked);
  EXPECT_EQ(unlockCalls_, c.unlocked ? 1 : 0);
  EXPECT_EQ(item_->activeSelf(), c.unlocked);
  EXPECT_EQ(StoredWallet(), c.wallet) << "the wallet is stored with the record";
  // A record has to exist even after the visit that moved nothing.
  ASSERT_TRUE(Record("Gate"));
  EXPECT_EQ(*Record("Gate"), (UnlockableData{c.left, c.unlocked}));
  // The ring shows the share already paid: 30 of 40 fills it to 0.75.
  EXPECT_FLOAT_EQ(FillOf(zone), static_cast<float>(c.price - c.left) / static_cast<float>(c.price));
  EXPECT_EQ(zone.priceText->text(), std::to_string(c.left));
}

// Steps grow by one after every three, so 40 takes fourteen steps: three each of 1, 2, 3 and 4
// make 30, then two of 5. A wallet of 30 therefore empties after exactly twelve.
INSTANTIATE_TEST_SUITE_P(
    Visits, UnlockableVisitTest,
    ::testing::Values(Visit{"EnoughMoney", 100, 40, 0, 10.0f, 60, 0, true},
                      Visit{"TooLittleMoney", 30, 40, 0, 10.0f, 0, 10, false},
                      Visit{"IncomeFinishesThePrice", 30, 40, 20, 10.0f, 10, 0, true},
                      Visit{"IncomeBesideEnoughMoneyIsKept", 100, 40, 50, 10.0f, 110, 0, true},
                      Visit{"IncomeIntoAnEmptyWalletIsPaidOn", 0, 40, 25, 10.0f, 0, 15, false},
                      Visit{"LeavingBeforeTheFirstSecondMovesNothing", 100, 40, 0, 0.9f, 100, 40, false},
                      // 1 s waiting, then steps of 1 about 0.2 s apart.
                      Visit{"LeavingEarlyKeepsWhatWasPaid", 100, 400, 0, 1.3f, 98, 398, false}),
    [](const ::testing::TestParamInfo<Visit>& info) { return std::string(info.param.name); });

// Price and wallet are both far larger than five seconds of steps can move, so neither cuts a step
// short and the sizes and times show the plain rhythm.
TEST_F(UnlockableTest, StepsGrowEveryThreeStepsAtAnIntervalEasingFromFromToTo) {
  Unlockable& zone = Start(100000, 100000);
  Enter(zone);
  std::vector<int> sizes;
  std::vector<float> times;
  for (int frame = 1; frame <= 5 * 60; ++frame) {
    const int before = wallet_->money;
    Frames(1);
    if (wallet_->money < before) {
      sizes.push_back(before - wallet_->money);
      times.push_back(static_cast<float>(frame) * kFrame);
    }
  }
  ASSERT_GE(sizes.size(), 12u);
  EXPECT_NEAR(times[0], 1.0f, 2 * kFrame) << "payment starts 1 s after entry";
  // Whole-number division gives the size: steps 0 to 2 move 1, steps 3 to 5 move 2, steps 9 to 11
  // move 4.
  for (std::size_t i = 0; i < 12; ++i) EXPECT_EQ(sizes[i], static_cast<int>(i / 3 + 1)) << "step " << i;
  // The first interval is about `from`; once the first second of paying is over, `to` (a wait ends
  // on the first frame after it, so one frame of slack).
  EXPECT_NEAR(times[1] - times[0], kFrom, 0.05f);
  for (std::size_t i = 1; i < times.size(); ++i) {
    // Skips the pauses that still ease: 1 s of waiting, 1 s of easing and 0.2 s of margin. After
    // that a pause of 0.05 s is three frames, or four when the wait ends a frame late.
    if (times[i - 1] < 2.2f) continue;
    EXPECT_NEAR(times[i] - times[i - 1], kTo, kFrame + 1e-4f) << "step " << i;
  }
}

// Checked after each frame, the stored wallet and the stored payment must add up to 500: after
// steps of 1, 1, 1 and 2 that is 495 + 5. Saving one without the other would break the sum on that
// frame.
TEST_F(UnlockableTest, EveryStepStoresTheWalletAndTheRecordTogether) {
  Unlockable& zone = Start(500, 300);
  Enter(zone);
  // The unlock ends the loop only before the next frame, so the frame that unlocks is itself still
  // checked.
  for (int frame = 0; frame < 360 && !zone.IsUnlocked(); ++frame) {
    Frames(1);
    const std::optional<UnlockableData> record = Record("Gate");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->price, zone.PriceLeft()) << "frame " << frame;
    EXPECT_EQ(StoredWallet() + (300 - record->price), 500) << "frame " << frame;
  }
  EXPECT_TRUE(zone.IsUnlocked());
}

TEST_F(UnlockableTest, OnePaymentPerZoneWhateverTheEntriesAndExits) {
  Unlockable& zone = Start(10000, 10000);
  Enter(zone);
  Seconds(1.5f);
  ASSERT_TRUE(zone.IsPaying());
  // A second entry while paying is ignored; leaving and coming back in the same frame starts the
  // one payment afresh after its 1 s wait.
  Enter(zone);
  Leave(zone);
  Enter(zone);
  Enter(zone);
  // Leaving cancelled the running payment and the new one is still waiting, so the zone is not
  // paying yet.
  EXPECT_FALSE(zone.IsPaying());
  EXPECT_TRUE(StepsOver(0.99f).empty()) << "the earlier payment was stopped";
  const std::vector<int> steps = StepsOver(0.5f);
  ASSERT_GE(steps.size(), 3u);
  // Three steps of 1 show that the size sequence began again; the earlier payment, half a second
  // in, would soon have moved on to 2.
  EXPECT_EQ(steps[0], 1);
  EXPECT_EQ(steps[1], 1);
  EXPECT_EQ(steps[2], 1);
  for (int step : steps) EXPECT_LE(step, 2) << "two payments would double the steps";
  // A pending start that is left and entered again keeps one pending start.
  Leave(zone);
  Enter(zone);
  // If the pending start from before this half second survived the exit, it would pay 0.5 s after
  // the new entry, inside the window that must stay empty.
  Seconds(0.5f);
  Leave(zone);
  Enter(zone);
  EXPECT_TRUE(StepsOver(0.99f).empty());
  // This window runs from 0.99 s to 1.09 s after the last entry, around the end of the 1 s wait.
  EXPECT_EQ(StepsOver(0.1f).front(), 1);
}

TEST_F(UnlockableTest, ThePayingSoundRisesWhileMoneyFlowsAndStopsWhenTheWalletIsEmpty) {
  Unlockable& zone = Start(40, 1000);
  Enter(zone);
  Seconds(0.9f);
  EXPECT_EQ(Pitch(), 1.0f) << "nothing plays before the payment starts";
  Seconds(0.6f);
  const float paying = Pitch();
  EXPECT_GT(paying, 1.2f) << "every \"DashUp\" raises the pitch";
  Seconds(4.0f);
  ASSERT_EQ(wallet_->money, 0);
  // By now 5.5 s have passed and the 40 are gone, so the pitch taken here is the peak of the
  // visit; one more second must leave it unchanged.
  const float silent = Pitch();
  Seconds(1.0f);
  EXPECT_EQ(Pitch(), silent) << "an empty wallet stops the sound";
  Leave(zone);
  Enter(zone);
  // Earned during the 1 s wait, so the new payment finds money when it starts. The check at 1.05 s
  // comes right after the first step, before the pitch has had time to climb.
  Earn(500);
  Seconds(1.05f);
  EXPECT_LT(Pitch(), silent) << "a new visit starts the pitch afresh";
}

// The stranger carries no "Player" tag: its entry must not start a payment, and its exit must not
// stop the one the player started.
TEST_F(UnlockableTest, OnlyThePlayerPays) {
  Unlockable& zone = Start(100, 40);
  zone.OnTriggerEnter(*stranger_);
  Seconds(3.0f);
  EXPECT_EQ(wallet_->money, 100);
  Enter(zone);
  zone.OnTriggerExit(*stranger_);
  Seconds(3.0f);
  EXPECT_TRUE(zone.IsUnlocked());
}

TEST_F(UnlockableTest, TheUnlockShowsTheItemHidesThePadAndPlaysItsEffects) {
  Unlockable& zone = Start(100, 40);
  Enter(zone);
  Seconds(4.0f);
  ASSERT_TRUE(zone.IsUnlocked());
  EXPECT_FALSE(FieldOf<engine::Ref<engine::BoxCollider>>(zone, "bc")->enabled());
  EXPECT_FALSE(FieldOf<engine::NodeRef>(zone, "unlockableCanvas")->sceneObject().activeSelf());
  EXPECT_TRUE(item_->activeSelf());
  EXPECT_EQ(item_->node().localScale(), Vec3(1.0f)) << "the pop ends at full size";
  // The item stands at (4, 0, 2), so the confetti is expected one unit above it.
  EXPECT_EQ(confetti_->node().position(), Vec3(4.0f, 1.0f, 2.0f));
  EXPECT_FALSE(zone.IsOffered());
  // An earlier zone's callbacks offering it again leave it bought.
  zone.UnlockableCanvas();
  zone.LockCanvas();
  EXPECT_FALSE(FieldOf<engine::Ref<engine::BoxCollider>>(zone, "bc")->enabled());
  EXPECT_EQ(item_->node().localScale(), Vec3(1.0f));
  // A bought zone takes no second payment: the wallet stays at 100 - 40 = 60.
  Enter(zone);
  Seconds(2.0f);
  EXPECT_EQ(wallet_->money, 60);
}

// Both records are stored before the zones' first frame. The gate resumes with 10 of 40 left, so
// its ring stands at 30 / 40 = 0.75. The one callback run is the door's, since the gate is not
// unlocked at that point.
TEST_F(UnlockableTest, TheRecordComesBackOnTheNextStart) {
  SaveSystem::SaveAsJSON(UnlockableData{10, false}, "Gate");
  SaveSystem::SaveAsJSON(UnlockableData{0, true}, "Door");
  Unlockable& gate = MakeZone("Gate", "Gate", 40, 40);
  Unlockable& door = MakeZone("Door", "Door", 25, 25);
  Frames(1);
  SetWallet(100);
  EXPECT_EQ(gate.PriceLeft(), 10);
  EXPECT_FLOAT_EQ(FillOf(gate), 0.75f);
  EXPECT_EQ(gate.priceText->text(), "10");
  EXPECT_TRUE(door.IsUnlocked());
  EXPECT_EQ(unlockCalls_, 1) << "an unlocked zone runs its callbacks again";
  Enter(gate);
  Seconds(4.0f);
  EXPECT_EQ(wallet_->money, 90) << "a later visit pays exactly what was left";
}

// Restoring an unlock runs its callbacks again but must not save the wallet: here memory holds 7
// and the preferences 500, and a save at this moment would replace the 500.
TEST_F(UnlockableTest, AZoneRestoredUnlockedLeavesTheStoredWalletAlone) {
  Frames(1);
  SetWallet(500);
  wallet_->money = 7;  // not stored: as a wallet holds before its own start has loaded the balance
  SaveSystem::SaveAsJSON(UnlockableData{0, true}, "Door");
  Unlockable& door = MakeZone("Door", "Door", 25, 25);
  Frames(1);
  EXPECT_TRUE(door.IsUnlocked());
  EXPECT_EQ(StoredWallet(), 500);
}

struct BadName {
  const char* name;
  std::string record;
};

class UnlockableNameTest : public UnlockableTest, public ::testing::WithParamInterface<BadName> {};

// Sets up a station's record, another zone's record and a foreign preference, then starts a zone
// whose record name is refused. The zone must ignore and preserve all three, yet still take its 40
// and unlock.
TEST_P(UnlockableNameTest, ARefusedRecordNameTouchesNoOtherRecordOrKey) {
  const BadName& c = GetParam();
  SaveSystem::SaveAsJSON(UpgradableData{{7}, {7}, 3}, "PusherDistance");
  SaveSystem::SaveAsJSON(UnlockableData{5, false}, "Taken");
  engine::Prefs::SetInt("Coins", 12);
  // The raw file text is kept, so the later comparison notices a rewrite that changes only the
  // layout.
  const std::string pusherBefore = *engine::Files::ReadFile(SaveSystem::SAVE_FOLDER() + "PusherDistance.txt");
  const std::string takenBefore = *engine::Files::ReadFile(SaveSystem::SAVE_FOLDER() + "Taken.txt");
  // Created first so that it holds the name "Taken" when the odd zone asks for it. Reading that
  // record would give the odd zone a price of 5 instead of its own 40.
  MakeZone("First", "Taken", 50, 50);
  Unlockable& zone = MakeZone("Odd", c.record, 40, 40);
  Frames(1);
  SetWallet(100);
  EXPECT_EQ(zone.PriceLeft(), 40) << "no other owner's record is read";
  bool warned = false;
  // Searches for the zone's object name, since the record name may be empty or belong to something
  // else.
  for (const engine::LogLine& line : log_.Lines())
    if (line.level == engine::LogLevel::Warning && line.text.find("Odd") != std::string::npos) warned = true;
  EXPECT_TRUE(warned) << "the warning names the zone";
  Enter(zone);
  Seconds(4.0f);
  EXPECT_TRUE(zone.IsUnlocked()) << "the zone still plays";
  EXPECT_EQ(wallet_->money, 60);
  EXPECT_EQ(*engine::Files::ReadFile(SaveSystem::SAVE_FOLDER() + "PusherDistance.txt"), pusherBefore);
  EXPECT_EQ(*engine::Files::ReadFile(SaveSystem::SAVE_FOLDER() + "Taken.txt"), takenBefore);
  EXPECT_EQ(engine::Prefs::GetInt("Coins"), 12);
  EXPECT_EQ(engine::Prefs::GetInt("Money"), 60) << "the wallet's own key is the wallet's";
}

INSTANTIATE_TEST_SUITE_P(Names, UnlockableNameTest,
                         ::testing::Values(BadName{"Empty", ""}, BadName{"Duplicate", "Taken"},
                                           BadName{"StationRecord", "PusherDistance"},
                                           BadName{"PanelRecord", "UpgradeData"}, BadName{"WalletKey", "Money"},
                                           BadName{"StoredKey", "Coins"}, BadName{"NotAFileName", "../x"}),
                         [](const ::testing::TestParamInfo<BadName>& info) { return std::string(info.param.name); });

// With a total of 0 there is no share to divide by, so the ring is shown full and exactly one
// warning is logged.
TEST_F(UnlockableTest, ATotalOfZeroShowsAFullRingAndWarnsNamingTheZone) {
  Unlockable& zone = Start(100, 30, 0);
  EXPECT_FLOAT_EQ(FillOf(zone), 1.0f);
  EXPECT_EQ(log_.Count(engine::LogLevel::Warning), 1u);
  ASSERT_FALSE(log_.Lines().empty());
  EXPECT_NE(log_.Lines().back().text.find("Gate"), std::string::npos);
}

// The share paid would be (40 - 90) / 40 = -1.25; the ring stays at 0 instead.
TEST_F(UnlockableTest, AStoredPriceAboveTheTotalShowsAnEmptyRing) {
  SaveSystem::SaveAsJSON(UnlockableData{90, false}, "Gate");
  Unlockable& zone = Start(100, 40);
  EXPECT_EQ(FillOf(zone), 0.0f);
}

// The zone becomes active at once but at scale 0, then grows to full size within 1.1 s.
TEST_F(UnlockableTest, NextUnlockRevealsTheNextZone) {
  Unlockable& zone = Start(100, 40);
  engine::SceneObject& next = scene().CreateObject("Next");
  next.SetActive(false);
  zone.NextUnlock(next);
  EXPECT_TRUE(next.activeSelf());
  EXPECT_EQ(next.node().localScale(), Vec3(0.0f));
  Seconds(1.1f);
  EXPECT_EQ(next.node().localScale(), Vec3(1.0f));
}

TEST_F(UnlockableTest, TheSaveEventStoresTheRecord) {
  Unlockable& zone = Start(30, 40);
  Enter(zone);
  Seconds(10.0f);
  // The visit has already stored this record, so it is deleted; finding it again proves that the
  // save event wrote it, with 40 - 30 = 10 left.
  engine::Files::DeleteFile(SaveSystem::SAVE_FOLDER() + "Gate.txt");
  GameController::Instance()->SaveData();
  EXPECT_EQ(*Record("Gate"), (UnlockableData{10, false}));
  (void)zone;
}

}  // namespace
