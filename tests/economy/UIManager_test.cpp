/*
 * Runs the wallet inside a small scene and checks what rewards, purchases, combos and banner
 * messages leave behind. SetUp stores a balance, builds the parts the wallet refers to and runs
 * one frame, so the wallet has loaded its state before a test touches it. Tests call the wallet
 * directly, advance frames, then compare up to three views of the money: the field, the stored
 * preference and the counter text, which lags while pickups fly. The level index and the time
 * scale are static, so TearDown puts them back for later tests.
 */
#include "economy/UIManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>

#include "defense/WaveManager.h"
#include "defense/Waves.h"
#include "framework/Extentions.h"
#include "framework/GameController.h"
#include "framework/LevelController.h"
#include "framework/PlayerPrefsKey.h"
#include "framework/Singleton.h"
#include "platform/core/Time.h"
#include "platform/reflect/Type.h"
#include "platform/render/Camera.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/storage/Prefs.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenProjection.h"
#include "platform/ui/Text.h"
#include "player/PoolManager.h"
#include "support/AllocationCounter.h"
#include "support/Fields.h"
#include "support/WorldFixture.h"

using engine::Node;
using engine::Vec2;
using engine::Vec3;
using KORVEL::PlayerPrefsKey;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

using test_support::FieldOf;

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A wallet with its counter, combo label, banner and counter icon, a main camera looking down +Z,
// a money pool copying a hidden pickup, and a wave manager holding one wave of 10 enemies.
class UIManagerTest : public test_support::WorldFixture {
 protected:
  static constexpr int kStartMoney = 100;

  void SetUp() override {
    WorldFixture::SetUp();
    // Set before the wallet starts: index 1 picks the factor 1.5 from its table. The wave is
    // placed at the same index of _LevelWaves, hence the resize to 2.
    LevelController::LevelIndex = 1;
    engine::Prefs::SetInt(PlayerPrefsKey::Money, kStartMoney);

    engine::SceneObject& camera = scene().CreateObject("Main Camera");
    camera.SetTag(engine::Camera::kMainCameraTag);
    camera.AddComponent<engine::Camera>().SetPixelSize(1080, 2400);

    engine::SceneObject& pickup = scene().CreateObject("MoneyPickup");
    pickup.SetActive(false);
    pools_ = &scene().CreateObject("Pools").AddComponent<PoolManager>();
    pools_->money.template_ = &pickup.node();

    wave_ = std::make_unique<Waves>();
    wave_->totalEnemy = 10;
    waves_ = &scene().CreateObject("Waves").AddComponent<WaveManager>();
    waves_->_LevelWaves.resize(2);
    // The list gets a raw pointer while wave_ keeps ownership, so the fixture member has to live
    // as long as the wave manager uses it.
    waves_->_LevelWaves[1]._Waves.emplace_back(wave_.get());

    hud_ = &scene().CreateObject("Hud").node();
    // A parent away from the origin keeps world and local positions apart: the icon's local (900,
    // 2200) is (920, 2240) in the world, so a pickup aimed at the wrong one of the two would miss.
    hud_->SetPosition(Vec3(20.0f, 40.0f, 0.0f));
    icon_ = &scene().CreateObject("MoneyIcon", hud_).node();
    icon_->SetLocalPosition(Vec3(900.0f, 2200.0f, 0.0f));
    counter_ = &scene().CreateObject("Counter", hud_).AddComponent<engine::Text>();
    combo_ = &scene().CreateObject("Combo", hud_).AddComponent<engine::Text>();
    combo_->sceneObject().SetActive(false);
    banner_ = &scene().CreateObject("Banner", hud_).AddComponent<engine::RectTransform>();
    banner_->SetSize(Vec2(0.0f, 100.0f));
    bannerText_ = &scene().CreateObject("BannerText", &banner_->node()).AddComponent<engine::Text>();

    wallet_ = &scene().CreateObject("Wallet").AddComponent<UIManager>();
    FieldOf<engine::NodeRef>(*wallet_, "moneyImage") = icon_;
    wallet_->moneyText = counter_;
    wallet_->comboText = combo_;
    wallet_->notificationBG = banner_;
    wallet_->notificationText = bannerText_;
    wallet_->multipliers = {1.0f, 1.5f, 2.0f};
    Frames(1);
  }

  void TearDown() override {
    engine::Time::SetTimeScale(1.0f);
    WorldFixture::TearDown();
    LevelController::LevelIndex = 0;
  }

  static int StoredMoney() { return engine::Prefs::GetInt(PlayerPrefsKey::Money, -1); }
  // Rounds to the nearest frame: 0.08 s is 4.8 frames and gives 5, 0.3 s gives 18.
  static int FramesFor(float seconds) { return static_cast<int>(seconds / kFrame + 0.5f); }
  // Inactive pickups are those handed back to the pool; when this equals PickupsMade, none is in
  // flight.
  int PickupsBack() const { return pools_->money.ObjectPool.CountInactive(); }
  int PickupsMade() const { return pools_->money.ObjectPool.CountAll(); }

  std::unique_ptr<Waves> wave_;
  PoolManager* pools_ = nullptr;
  WaveManager* waves_ = nullptr;
  Node* hud_ = nullptr;
  Node* icon_ = nullptr;
  engine::Text* counter_ = nullptr;
  engine::Text* combo_ = nullptr;
  engine::RectTransform* banner_ = nullptr;
  engine::Text* bannerText_ = nullptr;
  UIManager* wallet_ = nullptr;
};

TEST_F(UIManagerTest, StartLoadsTheStoredBalanceAndTheLevelsFactor) {
  EXPECT_EQ(wallet_->money, kStartMoney);
  EXPECT_EQ(counter_->text(), "100");
  EXPECT_FLOAT_EQ(wallet_->multiplier, 1.5f);
  EXPECT_EQ(wallet_->comboCount, 0);
}

// The fixture's wallet has already loaded 100, so a second one is created after the larger balance
// is stored and loads it in its own first frame.
TEST_F(UIManagerTest, ALargeStoredBalanceShowsAbbreviated) {
  engine::Prefs::SetInt(PlayerPrefsKey::Money, 15400);
  auto& other = scene().CreateObject("OtherWallet").AddComponent<UIManager>();
  engine::Text& label = scene().CreateObject("OtherCounter").AddComponent<engine::Text>();
  other.moneyText = &label;
  Frames(1);
  EXPECT_EQ(label.text(), "15K");
}

// Index 7 lies past the single entry of the table, so the factor stays at the 1.0 the wallet began
// with instead of becoming 2.0.
TEST_F(UIManagerTest, ALevelWithoutAFactorKeepsTheCurrentOneAndSaysSo) {
  LevelController::LevelIndex = 7;
  auto& other = scene().CreateObject("OtherWallet").AddComponent<UIManager>();
  other.multipliers = {2.0f};
  Frames(1);
  EXPECT_FLOAT_EQ(other.multiplier, 1.0f);
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning,
                            "UIManager: no reward factor for level index 7; rewards keep the current factor."));
}

// One reward and its outcome: `paid` is amount times factor with the fraction dropped, while
// `pickups` is amount / 5 in whole numbers, before the factor, and 0 when the enemy was not
// pushed.
struct Reward {
  const char* name;
  float factor;
  int amount;
  bool isPushed;
  int paid;
  int pickups;
};

class UIManagerRewardTest : public UIManagerTest, public ::testing::WithParamInterface<Reward> {};

// tempMoney keeps the balance from before the reward. The balance, the stored value, the wave's
// enemy count and the combo all change inside the call; only the counter may wait for a pickup.
TEST_P(UIManagerRewardTest, PaysTheTruncatedRewardStoresItAndCountsTheFall) {
  const Reward& c = GetParam();
  wallet_->multiplier = c.factor;
  const int enemiesBefore = waves_->totalEnemy;

  wallet_->OnGetMoney(Vec3(1.0f, 0.0f, 10.0f), c.amount, c.isPushed);

  EXPECT_EQ(wallet_->tempMoney, kStartMoney);
  EXPECT_EQ(wallet_->money, kStartMoney + c.paid);
  EXPECT_EQ(StoredMoney(), kStartMoney + c.paid);
  EXPECT_EQ(waves_->totalEnemy, enemiesBefore - 1);
  EXPECT_EQ(wallet_->comboCount, 1);
  // Without pickups the counter shows the balance at once; with them it waits for the first.
  EXPECT_EQ(counter_->text(), c.pickups ? "100" : std::to_string(kStartMoney + c.paid));
  // Allows 1 s of flight, 0.08 s for each pickup's later departure and 0.3 s of counting up. Two
  // pickups make 1.46 s, or 88 frames, plus one spare.
  Frames(FramesFor(1.0f + 0.08f * static_cast<float>(c.pickups) + 0.3f) + 1);
  EXPECT_EQ(PickupsMade(), c.pickups);
  EXPECT_EQ(PickupsBack(), c.pickups);
  EXPECT_EQ(counter_->text(), std::to_string(kStartMoney + c.paid));
}

// At factor 0.7 an amount of 12 is worth 8.4 and pays 8. At 0.5 an amount of 10 pays 5 yet still
// flies 10 / 5 = 2 pickups, which tells the two rules apart.
INSTANTIATE_TEST_SUITE_P(Rewards, UIManagerRewardTest,
                         ::testing::Values(Reward{"RaisedByTheFactor", 1.5f, 12, false, 18, 0},
                                           Reward{"TruncatedTowardZero", 0.7f, 12, false, 8, 0},
                                           Reward{"PushedFliesOnePickupPerFive", 1.5f, 12, true, 18, 2},
                                           Reward{"PickupsFollowTheWorthNotThePay", 0.5f, 10, true, 5, 2},
                                           Reward{"PushedButWorthLessThanFive", 1.0f, 4, true, 4, 0},
                                           Reward{"BlastedFliesNothing", 1.0f, 25, false, 25, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UIManagerTest, PickupsFlyFromTheFallenEnemyToTheIconOneAfterAnother) {
  const Vec3 fell(2.0f, 1.0f, 10.0f);
  // The enemy is in world space and the icon in screen space, so the expected starting point of
  // the flight is the enemy's projection.
  const engine::ScreenPoint seen = engine::WorldToScreen(fell);
  ASSERT_TRUE(seen.inFront);
  wallet_->multiplier = 1.5f;

  wallet_->OnGetMoney(fell, 12, true);
  Frames(1);
  ASSERT_EQ(PickupsMade(), 1);
  // A newly parented node becomes the last child, so this finds the first pickup only while no
  // second one has left.
  Node* first = icon_->parent()->GetChild(icon_->parent()->childCount() - 1);
  ASSERT_NE(first, icon_);
  EXPECT_EQ(first->parent(), hud_);
  EXPECT_TRUE(first->sceneObject().activeSelf());
  ExpectNear(first->localScale(), Vec3(1.0f));
  EXPECT_NEAR(first->position().x, seen.x, 1.0f);  // a frame of InBack barely moves it
  EXPECT_NEAR(first->position().y, seen.y, 1.0f);

  // The second pickup leaves 0.08 s after the first (one frame of slack).
  Frames(FramesFor(0.08f) - 2);
  // Four frames have run, about 0.067 s, so the second pickup is not yet due; two more frames make
  // 0.1 s and pass the 0.08 s mark.
  EXPECT_EQ(PickupsMade(), 1);
  Frames(2);
  EXPECT_EQ(PickupsMade(), 2);

  // The first lands 1 s after it left; the counter then counts up over 0.3 s.
  Frames(FramesFor(1.0f - 0.08f) - 3);
  // 1 + 3 + 2 + 52 = 58 frames have run, about 0.97 s, just short of the landing; the next two
  // complete the full second.
  EXPECT_EQ(PickupsBack(), 0);
  EXPECT_EQ(counter_->text(), "100");
  Frames(2);
  EXPECT_EQ(PickupsBack(), 1);
  EXPECT_FALSE(first->sceneObject().activeSelf());
  ExpectNear(first->position(), icon_->position());
  Frames(FramesFor(0.15f));
  // Nine frames are about half of the 0.3 s count, so the label must lie strictly between 100 and
  // the final 118.
  const int shown = std::stoi(counter_->text());
  EXPECT_GT(shown, kStartMoney);
  EXPECT_LT(shown, kStartMoney + 18);
  Frames(FramesFor(0.08f + 0.3f) + 1);
  EXPECT_EQ(PickupsBack(), 2);
  EXPECT_EQ(counter_->text(), "118");
}

// An amount of 10 would fly two pickups and the counter would wait for the first. With no template
// nothing can land, so the label must not depend on a landing.
TEST_F(UIManagerTest, WithoutAPickupTemplateTheCounterStillShowsTheReward) {
  pools_->money.template_ = {};
  wallet_->multiplier = 1.0f;
  wallet_->OnGetMoney(Vec3(0.0f, 0.0f, 10.0f), 10, true);
  Frames(2);
  EXPECT_EQ(counter_->text(), "110");
}

// SetMoney takes a signed change and leaves the earlier balance in tempMoney. The gift raises both
// fields by 1000, so tempMoney goes from 100 to 1100 and money from 70 to 1070. Only the save
// event writes the preference.
TEST_F(UIManagerTest, SpendingAndTheDeveloperGiftChangeTheBalanceButStoreNothing) {
  wallet_->SetMoney(-30);
  EXPECT_EQ(wallet_->tempMoney, 100);
  EXPECT_EQ(wallet_->money, 70);
  EXPECT_EQ(counter_->text(), "70");

  wallet_->AddMoney();
  EXPECT_EQ(wallet_->tempMoney, 1100);
  EXPECT_EQ(wallet_->money, 1070);
  EXPECT_EQ(counter_->text(), "1070");
  EXPECT_EQ(StoredMoney(), kStartMoney);

  GameController::Instance()->_SaveData.Invoke();
  EXPECT_EQ(StoredMoney(), 1070);
}

// A balance at an end of int stays there: a reward, a refund or the developer gift must not wrap
// it round to the other end.
TEST_F(UIManagerTest, ABalanceAtAnEndOfIntStaysThere) {
  constexpr int kTop = std::numeric_limits<int>::max(), kBottom = std::numeric_limits<int>::min();
  const struct {
    const char* label;
    int start;
    // Lambdas without captures convert to a plain function pointer, so each case gets the wallet
    // as its argument.
    void (*change)(UIManager&);
    int balance;
  } cases[] = {
      {"a reward", kTop, [](UIManager& w) { w.OnGetMoney(Vec3(0.0f, 0.0f, 10.0f), 25, false); }, kTop},
      {"a reward worth more than an int", 0, [](UIManager& w) { w.OnGetMoney(Vec3(0.0f, 0.0f, 10.0f), kTop, false); },
       kTop},
      {"a refund", kTop, [](UIManager& w) { w.SetMoney(50); }, kTop},
      {"a purchase", kBottom, [](UIManager& w) { w.SetMoney(-50); }, kBottom},
      {"the developer gift", kTop - 10, [](UIManager& w) { w.AddMoney(); }, kTop},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    wallet_->money = wallet_->tempMoney = c.start;
    c.change(*wallet_);
    EXPECT_EQ(wallet_->money, c.balance);
    // tempMoney must not wrap either: the gift would carry kTop - 10 past the top and make it
    // negative. A case that starts at kBottom may stay there, hence the lower bound of min(start,
    // 0).
    EXPECT_GE(wallet_->tempMoney, std::min(c.start, 0));
  }
}

// The unsaved balance of 150 is the marker: a destroyed wallet that still answered the event would
// store it in place of 100.
TEST_F(UIManagerTest, ADestroyedWalletNoLongerHearsTheSaveEvent) {
  wallet_->SetMoney(50);
  scene().Destroy(wallet_->sceneObject());
  Frames(1);
  GameController::Instance()->_SaveData.Invoke();
  EXPECT_EQ(StoredMoney(), kStartMoney);
}

// With a reset time of 2 s and falls at 0 and 1 s, the combo is due to end at 3 s. It is checked
// at 2.9 s, past the first fall's own deadline of 2 s, and again at 3.5 s.
TEST_F(UIManagerTest, TheComboCountsFallsUntilTheResetTimeHasPassedSinceTheLast) {
  wallet_->comboResetTimer = 2.0f;
  wallet_->FallEnemy();
  EXPECT_TRUE(combo_->sceneObject().activeSelf());
  EXPECT_EQ(combo_->text(), "Combo \n1");
  Seconds(1.0f);
  wallet_->FallEnemy();
  EXPECT_EQ(combo_->text(), "Combo \n2");
  // 1.9 s after the second fall the combo still holds; the first fall's timer did not end it.
  Seconds(1.9f);
  EXPECT_EQ(wallet_->comboCount, 2);
  Seconds(0.6f);
  EXPECT_EQ(wallet_->comboCount, 0);
  wallet_->FallEnemy();
  EXPECT_EQ(combo_->text(), "Combo \n1");
}

TEST_F(UIManagerTest, TheComboLabelPunchesAndHidesThreeSecondsAfterTheLastPunch) {
  // A long reset time keeps the end of the combo out of this test, which is about the label alone.
  wallet_->comboResetTimer = 10.0f;
  wallet_->FallEnemy();
  Frames(2);
  EXPECT_NE(combo_->node().localScale(), Vec3(1.0f));
  // A fall shortly before the first label would have hidden keeps it on screen.
  Seconds(3.0f);
  wallet_->FallEnemy();
  // The second fall starts its punch from full size at once; starting from whatever scale an
  // earlier punch had left would let the distortion add up.
  EXPECT_EQ(combo_->node().localScale(), Vec3(1.0f));
  Seconds(0.5f);
  EXPECT_TRUE(combo_->sceneObject().activeSelf());
  // This makes 3.4 s since the second fall, and the next wait 3.6 s. The label is still up after
  // 3.4 s because its three seconds count from the end of the punch, not from the fall.
  Seconds(2.9f);
  EXPECT_TRUE(combo_->sceneObject().activeSelf());
  Seconds(0.2f);
  EXPECT_FALSE(combo_->sceneObject().activeSelf());
  ExpectNear(combo_->node().localScale(), Vec3(1.0f));
}

// The width opens to 650 within 0.7 s, holds until 3.25 s and closes by 3.95 s, while the height
// stays at 100. The checks fall at 0.7 s, just before 3.25 s, near 3.6 s in mid-slide and just
// after 3.95 s, with a frame or two of slack.
TEST_F(UIManagerTest, TheBannerSlidesInWithTheTextAndOutAgain) {
  wallet_->ShowNotification("NOT ENOUGH MONEY");
  EXPECT_EQ(bannerText_->text(), "NOT ENOUGH MONEY");
  Seconds(0.7f + kFrame);
  EXPECT_NEAR(banner_->size().x, 650.0f, 1e-3f);
  EXPECT_NEAR(banner_->size().y, 100.0f, 1e-3f);
  Seconds(3.25f - 0.7f - 2 * kFrame);
  EXPECT_NEAR(banner_->size().x, 650.0f, 1e-3f);
  Seconds(0.35f + 2 * kFrame);
  EXPECT_GT(banner_->size().x, 0.0f);
  EXPECT_LT(banner_->size().x, 650.0f);
  Seconds(0.35f + kFrame);
  EXPECT_NEAR(banner_->size().x, 0.0f, 1e-3f);
  EXPECT_NEAR(banner_->size().y, 100.0f, 1e-3f);
}

// The first message alone would have closed the banner 3.95 s after it was shown. At 5.2 s it is
// still fully open, because the second message, shown at 2 s, restarted the whole stay.
TEST_F(UIManagerTest, ANewerMessageKeepsTheBannerOpenForItsWholeStay) {
  wallet_->ShowNotification("first");
  Seconds(2.0f);
  wallet_->ShowNotification("second");
  Seconds(3.2f);
  EXPECT_EQ(bannerText_->text(), "second");
  EXPECT_NEAR(banner_->size().x, 650.0f, 1e-3f);
  Seconds(0.8f + kFrame);
  EXPECT_NEAR(banner_->size().x, 0.0f, 1e-3f);
}

// On scaled time, two seconds at half speed would count as only one and the combo would still
// hold.
TEST_F(UIManagerTest, RewardTimersDoNotFollowTheTimeScale) {
  engine::Time::SetTimeScale(0.5f);
  wallet_->comboResetTimer = 2.0f;
  wallet_->FallEnemy();
  Seconds(2.0f + kFrame);
  EXPECT_EQ(wallet_->comboCount, 0);
}

TEST_F(UIManagerTest, RewardsAllocateNothingOnceThePickupsAndLabelsHaveRunOnce) {
  wallet_->multiplier = 1.5f;
  auto rewardRound = [&] {
    wallet_->OnGetMoney(Vec3(2.0f, 1.0f, 10.0f), 25, true);  // five pickups fly
    Frames(10);
    wallet_->OnGetMoney(Vec3(-2.0f, 1.0f, 10.0f), 12, false);
    Frames(FramesFor(1.0f + 5 * 0.08f + 0.3f) + 1);
  };
  // The first round may allocate: it creates the five pickups and runs the label and counter
  // animations once. Counting starts after everything has settled.
  rewardRound();
  Seconds(4.0f);  // the combo label has hidden and the combo has ended
  const int pickupsMade = PickupsMade();

  const long allocations = test_support::AllocationsDuring([&] {
    for (int round = 0; round < 5; ++round) rewardRound();
    Seconds(4.0f);
  });
  if (test_support::kAllocationsCounted) {
    EXPECT_EQ(allocations, 0);
  }
  // Each of the six rounds, the warm-up included, pays 37 (25 × 1.5 = 37.5, truncated) and 18,
  // which makes 330 in all.
  const int paid = 6 * (37 + 18);
  EXPECT_EQ(wallet_->money, kStartMoney + paid);
  EXPECT_EQ(StoredMoney(), kStartMoney + paid);
  EXPECT_EQ(counter_->text(), std::to_string(kStartMoney + paid));
  EXPECT_EQ(PickupsMade(), pickupsMade) << "the pickups come back to the pool and fly again";
  EXPECT_EQ(PickupsBack(), pickupsMade);
  EXPECT_FALSE(combo_->sceneObject().activeSelf());
}

}  // namespace
