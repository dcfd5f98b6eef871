#include "workers/BombWorker.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "defense/UFO.h"
#include "framework/PlayerPrefsKey.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/UiImage.h"
#include "support/AdsObject.h"
#include "workers/HireZone.h"
#include "workers/SupplyFixture.h"

namespace workers_test {
namespace {

// A helper that counts its polls at the delivery spot.
class SpyHelper : public BombWorker {
 public:
  void GotoPickupFromDrop() override {
    ++polls;
    BombWorker::GotoPickupFromDrop();
  }
  int polls = 0;
};

struct HelperRig {
  SpyHelper* helper = nullptr;
  engine::SceneObject* stand = nullptr;
  engine::SceneObject* bubble = nullptr;
  engine::SceneObject* label = nullptr;
  engine::Text* countdown = nullptr;
  engine::Text* price = nullptr;
  engine::UiImage* ring = nullptr;
  engine::SceneObject* zone = nullptr;
  Stacker* stack() const { return helper->_Stacker.get(); }
  Vec3 position() const { return helper->node().position(); }
};

// Helpers on their stands with a hire zone 2.5 m in front of each, and the player's body (a box
// tagged "Player") that the tests walk in and out of the zones.
class HelperTest : public SupplyFixture {
 protected:
  void SetUp() override {
    SupplyFixture::SetUp();
    engine::SceneObject& body = scene().CreateObject("PlayerBody");
    body.SetTag("Player");
    body.node().SetPosition(Vec3(0.0f, 0.0f, -13.0f));
    body.AddComponent<engine::BoxCollider>().SetCenter(Vec3(0.0f, 0.9f, 0.0f));
    body.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
    player_ = &body;
  }

  HelperRig MakeHelper(const std::string& name, const Vec3& standAt, WeaponStacker& station, int price = 100,
                       float helpTime = 60.0f) {
    HelperRig rig;
    rig.stand = &scene().CreateObject(name + "Stand");
    rig.stand->node().SetPosition(standAt);
    rig.zone = &scene().CreateObject(name + "Zone");
    rig.zone->node().SetPosition(standAt + Vec3(0.0f, 0.0f, -2.5f));
    Trigger(*rig.zone, Vec3(0.0f, 1.0f, 0.0f), Vec3(2.0f, 2.0f, 2.0f));
    rig.ring = &Child(*rig.zone, "Ring", Vec3(0.0f, 0.05f, 0.0f)).AddComponent<engine::UiImage>();
    rig.ring->SetFillAmount(0.0f);
    rig.price = &Child(*rig.zone, "Price", Vec3(0.0f, 0.05f, 0.0f)).AddComponent<engine::Text>();

    rig.helper =
        &MakeWalker<SpyHelper>(name, standAt + Vec3(0.0f, BombWorker::kStandHeight, 0.0f), CollectibleType::Bomb);
    engine::SceneObject& self = rig.helper->sceneObject();
    rig.bubble = &Child(self, "HireNow", Vec3(0.0f, 2.4f, 0.0f));
    rig.label = &Child(self, "Countdown", Vec3(0.0f, 2.2f, 0.0f));
    rig.countdown = &Child(*rig.label, "Text", Vec3(0.0f)).AddComponent<engine::Text>();
    SpyHelper& helper = *rig.helper;
    helper.price = price;
    helper.helpTime = helpTime;
    helper.source = bombShelf_;
    helper._WeaponStackers = &station;
    helper._Stacker = self.GetComponent<Stacker>();
    helper.adTimer = rig.ring;
    helper.priceText = rig.price;
    helper.timerTextBg = &rig.label->node();
    helper.timerText = rig.countdown;
    helper.hireNow = &rig.bubble->node();
    helper.stand = &rig.stand->node();
    rig.zone->AddComponent<HireZone>()._helper = &helper;
    self.SetActive(true);
    return rig;
  }

  void Build() {
    engine::Navigation::Build();
    Frames(2);
  }

  void PlayerTo(const Vec3& at) {
    player_->node().SetPosition(at);
    player_->GetComponent<engine::Rigidbody>()->WakeUp();
    Frames(2);
  }
  void IntoZone(const HelperRig& rig) { PlayerTo(rig.zone->node().position()); }
  void OutOfZone() { PlayerTo(Vec3(0.0f, 0.0f, -13.0f)); }

  // Hired, and walked into the shelf until its stack is full.
  void HireAndFill(const HelperRig& rig) {
    rig.helper->UnlockHelper();
    ASSERT_GT(SecondsUntil([&] { return rig.stack()->IsFull(); }, 15.0f), 0.0f);
  }

  engine::SceneObject* player_ = nullptr;
};

// ---- Hiring ----------------------------------------------------------------------------------

struct HireCase {
  const char* name;
  int money;
  // What happens while the ring runs (after 0.5 s of it): nothing, the player steps off, or the
  // wallet is spent elsewhere.
  enum class During { Nothing, Leaves, Spent } during;
  bool hired;
  int moneyAfter;
  bool refused;  // "NOT ENOUGH MONEY" is shown
};

class HelperHireTest : public HelperTest, public ::testing::WithParamInterface<HireCase> {};

// The ring runs a second; the price is looked at on entry and again when the ring is full, and a
// hire is paid and stored with the wallet at once.
TEST_P(HelperHireTest, TheRingHiresOnlyWithThePriceInTheWallet) {
  const HireCase& c = GetParam();
  HelperRig rig = MakeHelper("Helper", Vec3(5.0f, 0.0f, 2.0f), *cannon_, 100);
  Build();
  wallet_->money = c.money;
  banner_->SetText("");
  IntoZone(rig);
  Seconds(0.5f);
  EXPECT_EQ(rig.helper->IsHiring(), c.money >= 100) << "the ring runs only with the price in the wallet";
  if (c.during == HireCase::During::Leaves) OutOfZone();
  if (c.during == HireCase::During::Spent) wallet_->money = 40;
  Seconds(0.6f);

  EXPECT_EQ(rig.helper->IsHired(), c.hired);
  EXPECT_EQ(wallet_->money, c.moneyAfter);
  EXPECT_EQ(banner_->text() == BombWorker::kNotEnoughMoney, c.refused);
  EXPECT_FLOAT_EQ(rig.ring->fillAmount(), 0.0f) << "the ring is back at rest";
  if (c.hired) {
    EXPECT_EQ(engine::Prefs::GetInt(KORVEL::PlayerPrefsKey::Money, -1), c.moneyAfter) << "the payment is stored";
    EXPECT_FALSE(rig.stand->activeSelf());
    EXPECT_TRUE(rig.label->activeSelf());
    EXPECT_FALSE(rig.bubble->activeSelf());
  }

  // Standing on: no second word, and no second hire.
  banner_->SetText("");
  wallet_->money = 1000;
  Seconds(2.0f);
  EXPECT_EQ(banner_->text(), "");
  EXPECT_EQ(wallet_->money, 1000);
  if (c.refused) {
    // Out and back in: a fresh look at the wallet, which now holds the price.
    OutOfZone();
    IntoZone(rig);
    Seconds(1.1f);
    EXPECT_TRUE(rig.helper->IsHired());
    EXPECT_EQ(wallet_->money, 900);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HelperHireTest,
    ::testing::Values(HireCase{"EnoughMoney", 150, HireCase::During::Nothing, true, 50, false},
                      HireCase{"TooLittle", 50, HireCase::During::Nothing, false, 50, true},
                      HireCase{"LeavesWithinTheSecond", 150, HireCase::During::Leaves, false, 150, false},
                      HireCase{"WalletSpentDuringTheRing", 150, HireCase::During::Spent, false, 40, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The scene bindings' entry point hires for nothing; the ad button alone hires nobody; a hired
// helper is not hired again (its countdown goes on).
TEST_F(HelperTest, EntryPointsHireOnceAndTheAdButtonAloneHiresNobody) {
  HelperRig rig = MakeHelper("Helper", Vec3(5.0f, 0.0f, 2.0f), *cannon_, 100, 30.0f);
  Build();
  wallet_->money = 500;
  rig.helper->AdUnlock();
  Seconds(1.0f);
  EXPECT_FALSE(rig.helper->IsHired());
  rig.helper->UnlockHelper();
  EXPECT_TRUE(rig.helper->IsHired());
  EXPECT_EQ(wallet_->money, 500);
  Seconds(2.0f);
  const float left = rig.helper->helpTime;
  EXPECT_NEAR(left, 28.0f, 0.1f);
  rig.helper->UnlockHelper();
  IntoZone(rig);
  Seconds(1.5f);
  EXPECT_EQ(wallet_->money, 500) << "the zone sells no second hire";
  EXPECT_NEAR(rig.helper->helpTime, left - 1.5f - 2 * kFrame, 0.1f) << "the countdown was not restarted";
}

// The ad hire: a watched video hires for nothing; with the network offline nobody is hired.
TEST_F(HelperTest, AWatchedAdHiresTheHelperAndAnAdThatDoesNotPlayHiresNobody) {
  for (const engine::AdNetworkMode mode : {engine::AdNetworkMode::Ready, engine::AdNetworkMode::Offline}) {
    const bool ready = mode == engine::AdNetworkMode::Ready;
    SCOPED_TRACE(ready ? "ready" : "offline");
    test_support::AddAds(scene(), mode);
    HelperRig rig = MakeHelper(ready ? "Watched" : "Offline", Vec3(5.0f, 0.0f, 2.0f), *cannon_, 100, 30.0f);
    Build();
    wallet_->money = 500;
    test_support::PlayWithAds(world(), 1.0f, kFrame);  // the video loads
    rig.helper->AdUnlock();
    EXPECT_FALSE(rig.helper->IsHired()) << "not before the video has played";
    test_support::PlayWithAds(world(), engine::AdNetwork::Timings().rewardedSeconds + 2.0f, kFrame);
    EXPECT_EQ(rig.helper->IsHired(), ready);
    EXPECT_EQ(wallet_->money, 500) << "an ad hire costs nothing";
    if (engine::SceneObject* ads = scene().Find("Ads")) scene().Destroy(*ads);
    Frames(1);
  }
}

// A hire the level offers free (the next one only) needs no money; the ones after it are paid.
TEST_F(HelperTest, AFreeHireNeedsNoMoneyAndOnlyTheNextHireIsFree) {
  HelperRig rig = MakeHelper("Helper", Vec3(5.0f, 0.0f, 2.0f), *cannon_, 100, 1.0f);
  Build();
  rig.helper->IsFirstTime = true;
  wallet_->money = 0;
  IntoZone(rig);
  Seconds(1.1f);
  EXPECT_TRUE(rig.helper->IsHired());
  EXPECT_EQ(wallet_->money, 0);
  EXPECT_FALSE(rig.helper->IsFirstTime);
  OutOfZone();
  ASSERT_GT(SecondsUntil([&] { return !rig.helper->IsHired(); }, 20.0f), 0.0f);
  IntoZone(rig);
  Seconds(1.1f);
  EXPECT_FALSE(rig.helper->IsHired());
  EXPECT_EQ(banner_->text(), BombWorker::kNotEnoughMoney);
}

// The authoring aid finds the shelf and the station beside the helper's group, and its own stack.
TEST_F(HelperTest, GetRoutesFindsTheShelfAndStationAroundTheHelper) {
  engine::SceneObject& level = scene().CreateObject("Level");
  engine::SceneObject& group = Child(level, "HireHelper", Vec3(0.0f));
  Shelf& shelf = MakeShelf("LevelShelf", Vec3(-3.0f, 0.0f, 0.0f), ShelfType::Bomb);
  Canon& station = MakeCannon("LevelCannon", Vec3(3.0f, 0.0f, 6.0f));
  shelf.node().SetParent(&level.node(), true);
  station.node().SetParent(&level.node(), true);
  HelperRig rig = MakeHelper("Helper", Vec3(5.0f, 0.0f, 2.0f), *cannon_);
  rig.helper->node().SetParent(&group.node(), true);
  rig.helper->source.reset();
  rig.helper->_WeaponStackers.reset();
  rig.helper->_Stacker.reset();
  rig.helper->GetRoutes();
  EXPECT_EQ(rig.helper->source.get(), &shelf);
  EXPECT_EQ(rig.helper->_WeaponStackers.get(), &station);
  EXPECT_EQ(rig.helper->_Stacker.get(), rig.helper->sceneObject().GetComponent<Stacker>());
}

// ---- The countdown ---------------------------------------------------------------------------

TEST_F(HelperTest, TheCountdownShowsMinutesAndSecondsDownToZeroAndStartsAfreshNextHire) {
  struct Sample {
    float at;
    const char* text;
  };
  EXPECT_EQ(BombWorker::CountdownText(90.0f), "01:30");
  EXPECT_EQ(BombWorker::CountdownText(59.99f), "00:59");
  EXPECT_EQ(BombWorker::CountdownText(0.0f), "00:00");
  EXPECT_EQ(BombWorker::CountdownText(-3.0f), "00:00");

  HelperRig rig = MakeHelper("Helper", Vec3(5.0f, 0.0f, 2.0f), *cannon_, 0, 90.0f);
  Build();
  rig.helper->UnlockHelper();
  EXPECT_EQ(rig.countdown->text(), "01:30");
  float now = 0.0f;
  for (const Sample& s :
       {Sample{0.5f, "01:29"}, Sample{30.5f, "00:59"}, Sample{60.5f, "00:29"}, Sample{89.5f, "00:00"}}) {
    Seconds(s.at - now);
    now = s.at;
    EXPECT_EQ(rig.countdown->text(), s.text) << "at " << s.at << " s";
  }
  ASSERT_GT(SecondsUntil([&] { return rig.helper->isTimeOut; }, 1.0f), 0.0f);
  EXPECT_EQ(rig.countdown->text(), "00:00");
  EXPECT_FLOAT_EQ(rig.helper->helpTime, 90.0f) << "the hire's length is back for the next one";
  ASSERT_GT(SecondsUntil([&] { return !rig.helper->IsHired(); }, 20.0f), 0.0f);
  rig.helper->UnlockHelper();
  EXPECT_EQ(rig.countdown->text(), "01:30");
}

// ---- The run ---------------------------------------------------------------------------------

// Shelf, cannon, shelf again; the cannon fills with the second load and the helper keeps what it
// could not hand over, polling once a second, then after its third poll tries the delivery again
// every second without polling; once the cannon has fired it hands over the rest. When its time
// is up it goes home, puts down what it holds and waits on its stand under its bubble again.
TEST_F(HelperTest, AHiredHelperCarriesUntilItsTimeIsUpAndWaitsOnAFullCannon) {
  HelperRig rig = MakeHelper("Helper", Vec3(5.0f, 0.0f, 2.0f), *cannon_, 0, 45.0f);
  Build();
  const Vec3 home = rig.position();
  HireAndFill(rig);
  EXPECT_TRUE(InShelf(rig.helper->node(), *bombShelf_));
  EXPECT_EQ(rig.stack()->_anim->GetLayerWeight(1), 1.0f) << "the carrying pose";

  ASSERT_GT(SecondsUntil([&] { return rig.stack()->IsEmpty(); }, 10.0f), 0.0f);
  EXPECT_LT(Flat(rig.position(), cannon_->destination->position()), 0.8f) << "handed over at the delivery spot";
  Frames(1);
  EXPECT_TRUE(rig.helper->IsWalking());
  EXPECT_EQ(rig.stack()->_anim->GetLayerWeight(1), 0.0f) << "empty-handed it walks without the carrying pose";
  ASSERT_GT(SecondsUntil([&] { return HeldBy(*cannon_) == 4; }, 2.0f), 0.0f);
  ASSERT_GT(SecondsUntil([&] { return rig.stack()->IsFull(); }, 10.0f), 0.0f) << "back to the shelf";
  ASSERT_GT(SecondsUntil([&] { return HeldBy(*cannon_) == 6; }, 10.0f), 0.0f);
  Seconds(1.0f);
  EXPECT_EQ(Held(*rig.stack()), 2) << "it keeps what the full cannon could not take";

  const int pollsAtFull = rig.helper->polls;
  Seconds(6.0f);
  EXPECT_LE(rig.helper->polls - pollsAtFull, 3) << "no poll chain while it retries the full cannon";
  EXPECT_EQ(Held(*rig.stack()), 2);
  EXPECT_LT(Flat(rig.position(), cannon_->destination->position()), 0.6f);

  Fire(*cannon_, 3);
  ASSERT_GT(SecondsUntil([&] { return rig.stack()->IsEmpty(); }, 3.0f), 0.0f) << "the rest is handed over";
  Seconds(1.0f);
  EXPECT_EQ(HeldBy(*cannon_), 5);

  ASSERT_GT(SecondsUntil([&] { return rig.helper->isTimeOut; }, 40.0f), 0.0f);
  ASSERT_GT(SecondsUntil([&] { return !rig.helper->IsHired(); }, 20.0f), 0.0f) << "home once its time is up";
  EXPECT_LT(engine::Distance(rig.position(), home), 1e-3f) << "back on its stand";
  EXPECT_TRUE(rig.stand->activeSelf());
  EXPECT_FALSE(rig.label->activeSelf());
  EXPECT_TRUE(rig.stack()->IsEmpty());
  EXPECT_FALSE(rig.helper->_agent->enabled());
  EXPECT_EQ(BombsOut(), HeldBy(*cannon_)) << "what it carried home went back to the pool";
  const int polls = rig.helper->polls;
  Seconds(BombWorker::kBubbleDelay + 0.5f);
  EXPECT_TRUE(rig.bubble->activeSelf());
  EXPECT_GT(rig.bubble->node().localScale().x, 0.1f) << "it asks to be hired again";
  EXPECT_EQ(rig.helper->polls, polls) << "nothing of the hire is left pending";
  EXPECT_LT(engine::Distance(rig.position(), home), 1e-3f);
}

// A helper whose time runs out while its cannon stays full does not wait for room: it goes home,
// and what it carried goes back to the pool (not merely out of sight).
TEST_F(HelperTest, TheTimeOutHoldsWhileTheCannonIsFull) {
  Canon& small = MakeCannon("SmallCannon", Vec3(-4.0f, 0.0f, 7.0f), 2);
  HelperRig rig = MakeHelper("Helper", Vec3(5.0f, 0.0f, 2.0f), small, 0, 12.0f);
  Build();
  HireAndFill(rig);
  ASSERT_GT(SecondsUntil([&] { return HeldBy(small) == 2; }, 10.0f), 0.0f);
  Seconds(1.0f);
  ASSERT_EQ(Held(*rig.stack()), 2);
  ASSERT_GT(SecondsUntil([&] { return rig.helper->isTimeOut; }, 12.0f), 0.0f);
  ASSERT_GT(SecondsUntil([&] { return !rig.helper->IsHired(); }, 8.0f), 0.0f) << "it left the full cannon";
  EXPECT_EQ(HeldBy(small), 2);
  EXPECT_TRUE(rig.stack()->IsEmpty());
  EXPECT_EQ(BombsOut(), 2) << "its two bombs are back in the pool";
}

// A helper whose time runs out while it waits at a slow shelf goes home at its next look.
TEST_F(HelperTest, ATimeOutAtTheShelfSendsItHomeAtItsNextLook) {
  takeSpeed_.Value = 30.0f;
  HelperRig rig = MakeHelper("Helper", Vec3(5.0f, 0.0f, 2.0f), *cannon_, 0, 5.0f);
  Build();
  rig.helper->UnlockHelper();
  ASSERT_GT(SecondsUntil([&] { return InShelf(rig.helper->node(), *bombShelf_); }, 6.0f), 0.0f);
  ASSERT_GT(SecondsUntil([&] { return rig.helper->isTimeOut; }, 6.0f), 0.0f);
  const float home = SecondsUntil([&] { return !rig.helper->IsHired(); }, 10.0f);
  ASSERT_GT(home, 0.0f);
  EXPECT_LT(home, BombCarrier::kShelfCheckSeconds + 4.0f) << "its next look, then the walk home";
}

// Two helpers waiting at their delivery spots poll once a second each: neither's poll replaces
// the other's.
TEST_F(HelperTest, TwoHelpersPollingAtOnceDoNotCancelEachOther) {
  Canon& second = MakeCannon("SecondCannon", Vec3(-5.0f, 0.0f, 7.0f));
  cannon_->SetIsUnlock(false);
  second.SetIsUnlock(false);
  HelperRig left = MakeHelper("Left", Vec3(-3.0f, 0.0f, 2.0f), second, 0, 120.0f);
  HelperRig right = MakeHelper("Right", Vec3(5.0f, 0.0f, 2.0f), *cannon_, 0, 120.0f);
  Build();
  left.helper->UnlockHelper();
  right.helper->UnlockHelper();
  ASSERT_GT(SecondsUntil([&] { return left.helper->polls > 0 && right.helper->polls > 0; }, 20.0f), 0.0f);
  const int leftFrom = left.helper->polls;
  const int rightFrom = right.helper->polls;
  Seconds(6.0f);
  EXPECT_GE(left.helper->polls - leftFrom, 5);
  EXPECT_GE(right.helper->polls - rightFrom, 5);
  EXPECT_LE(left.helper->polls - leftFrom, 9) << "one poll chain, plus the re-issued deliveries";
  EXPECT_LE(right.helper->polls - rightFrom, 9);
}

// The UFO: while it is away the loaded helper waits where it is; once it has landed the helper
// walks to its loading spot and leaves the rest to the UFO (no poll of its own), stands still
// while unloaded, and goes back to its shelf when told to. A UFO that takes off with bombs left
// on the helper is waited for again.
TEST_F(HelperTest, AtAUfoTheHelperWaitsForTheLandingThenLeavesTheUnloadingToIt) {
  engine::SceneObject& pad = scene().CreateObject("Ufo");
  pad.node().SetPosition(Vec3(-6.0f, 0.0f, 6.0f));
  UFO& ufo = pad.AddComponent<UFO>();
  ufo.destination = &Child(pad, "Destination", Vec3(0.0f, 0.0f, -2.0f)).node();
  HelperRig rig = MakeHelper("Helper", Vec3(5.0f, 0.0f, 2.0f), ufo, 0, 120.0f);
  Build();
  ufo.isLanded = false;
  HireAndFill(rig);
  Seconds(3.0f);
  EXPECT_TRUE(InShelf(rig.helper->node(), *bombShelf_)) << "it waits while the UFO is away";
  EXPECT_TRUE(rig.stack()->IsFull());

  ufo.isLanded = true;
  const Vec3 spot = ufo.destination->position();
  ASSERT_GT(SecondsUntil([&] { return Flat(rig.position(), spot) < 0.5f && !rig.helper->IsWalking(); }, 10.0f), 0.0f);
  EXPECT_EQ(rig.stack()->_WeaponStacker.get(), &ufo);
  Seconds(3.0f);
  EXPECT_EQ(rig.helper->polls, 0) << "the UFO takes over";
  EXPECT_TRUE(rig.stack()->IsFull());

  rig.helper->HoldForUnloading();
  EXPECT_FALSE(rig.helper->_animator->GetBool(KORVEL::AnimatorParams::Move));
  ufo.isLanded = false;
  Seconds(1.5f);
  ufo.isLanded = true;
  Seconds(1.5f);
  EXPECT_LT(Flat(rig.position(), spot), 0.6f) << "back at the spot once it lands again";

  WorkerSteps::ReturnCarried(*rig.stack());
  rig.helper->GotoPickup();
  ASSERT_GT(SecondsUntil([&] { return InShelf(rig.helper->node(), *bombShelf_); }, 10.0f), 0.0f);
}

// Missing scene data is told once, with the helper's place in the scene, and looked at again.
TEST_F(HelperTest, AHelperWithoutAShelfOrStationSaysSoOnceAndLooksAgain) {
  HelperRig rig = MakeHelper("Helper", Vec3(5.0f, 0.0f, 2.0f), *cannon_, 0, 120.0f);
  Build();
  rig.helper->source.reset();
  rig.helper->UnlockHelper();
  Seconds(6.0f);
  EXPECT_EQ(
      log_.Count(engine::LogLevel::Warning, "Helper: has no shelf to fetch bombs from; it looks again every 2 s."), 1u);
  rig.helper->source = bombShelf_;
  ASSERT_GT(SecondsUntil([&] { return rig.stack()->IsFull(); }, 10.0f), 0.0f) << "it looked again";

  rig.helper->_WeaponStackers.reset();
  Seconds(6.0f);
  EXPECT_EQ(log_.Count(engine::LogLevel::Warning,
                       "Helper: has no station to supply; it holds its bombs and looks again every second."),
            1u);
  EXPECT_TRUE(rig.stack()->IsFull()) << "it keeps its load";
  rig.helper->_WeaponStackers = cannon_;
  ASSERT_GT(SecondsUntil([&] { return HeldBy(*cannon_) > 0; }, 10.0f), 0.0f);
}

}  // namespace
}  // namespace workers_test
