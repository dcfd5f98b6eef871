#include "economy/CoinManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "economy/CoinAnimator.h"
#include "framework/GameStatics.h"
#include "framework/LevelController.h"
#include "framework/PlayerPrefsKey.h"
#include "platform/app/EngineTypes.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/AdsObject.h"
#include "support/WorldFixture.h"

using engine::Vec2;
using engine::Vec3;
using KORVEL::PlayerPrefsKey;
using Mode = CoinAnimator::CoinSimulationType;

namespace {

// A screen canvas of 1080 x 2400 with the coin counter, the label of the amount won, an origin
// for queued coins, and the coin manager holding 100 coins. The coin animator is made by
// MakeAnimator, after a test has chosen its settings, since its set-up runs at its creation.
class CoinsTest : public test_support::WorldFixture {
 protected:
  static constexpr int kStartCoins = 100;

  void SetUp() override {
    WorldFixture::SetUp();
    engine::reflect::RegisterEngineTypes();  // coins are copies of a built image
    engine::Prefs::SetInt(PlayerPrefsKey::Coins, kStartCoins);
    canvas_ = &scene().CreateObject("Canvas");
    canvas_->AddComponent<engine::Canvas>();
    canvas_->AddComponent<engine::CanvasScaler>().SetReferenceResolution(Vec2(1080.0f, 2400.0f));
    canvas_->AddComponent<engine::RectTransform>();
    destination_ = &scene().CreateObject("CoinCounter", &canvas_->node());
    destination_->AddComponent<engine::RectTransform>().SetAnchoredPosition(Vec2(400.0f, 1100.0f));
    origin_ = &scene().CreateObject("Origin", &canvas_->node());
    origin_->AddComponent<engine::RectTransform>();
    counter_ = &scene().CreateObject("Amount", &destination_->node()).AddComponent<engine::Text>();
    earned_ = &scene().CreateObject("Earned", &canvas_->node()).AddComponent<engine::Text>();
    earned_->SetText("+0");
    engine::SceneObject& coins = scene().CreateObject("Coins");
    coins.SetActive(false);
    manager_ = &coins.AddComponent<CoinManager>();
    manager_->_coinsText = counter_;
    manager_->_earnedCoinsText = earned_;
    coins.SetActive(true);
  }

  // The animator as the scene would give it, with `configure` applied before its creation.
  CoinAnimator& MakeAnimator(const std::function<void(CoinAnimator&)>& configure = {}) {
    engine::SceneObject& object = scene().CreateObject("CoinAnimator");
    object.SetActive(false);
    CoinAnimator& animator = object.AddComponent<CoinAnimator>();
    animator._canvas = &canvas_->node();
    animator._destination = &destination_->node();
    animator._origin = &origin_->node();
    animator._coinSprite = "Circle";
    animator._size = Vec2(80.0f, 80.0f);
    if (configure) configure(animator);
    object.SetActive(true);
    return animator;
  }

  std::vector<engine::SceneObject*> FlyingCoins() const {
    std::vector<engine::SceneObject*> coins;
    for (const auto& object : world_->scene().objects())
      if (object->name() == "Coin" && !object->destroyRequested()) coins.push_back(object.get());
    return coins;
  }
  static int Shown(const engine::Text& label) {
    const std::string& text = label.text();
    return std::stoi(text.front() == '+' ? text.substr(1) : text);
  }
  static int StoredCoins() { return engine::Prefs::GetInt(PlayerPrefsKey::Coins, -1); }

  engine::SceneObject* canvas_ = nullptr;
  engine::SceneObject* destination_ = nullptr;
  engine::SceneObject* origin_ = nullptr;
  engine::Text* counter_ = nullptr;
  engine::Text* earned_ = nullptr;
  CoinManager* manager_ = nullptr;
};

TEST_F(CoinsTest, TheCounterIsLoadedOnCreationAndShown) {
  EXPECT_EQ(CoinManager::Coins(), kStartCoins);
  engine::Prefs::SetInt(PlayerPrefsKey::Coins, 740);
  engine::SceneObject& other = scene().CreateObject("OtherCoins");
  other.SetActive(false);
  auto& second = other.AddComponent<CoinManager>();
  engine::Text& label = scene().CreateObject("OtherAmount").AddComponent<engine::Text>();
  second._coinsText = &label;
  other.SetActive(true);
  EXPECT_EQ(CoinManager::Coins(), 740);
  EXPECT_EQ(label.text(), "740");
}

// The victory payout with the default animator (10 coins in a crowd, 0.2 s apart, 0.2 s of
// flight): the amount won counts up in 0.2 to 2.2 s, the coins land at 3.2 s and the counter
// counts up in 3.4 to 4.4 s. The total is stored at once. Values allow a frame of slack.
TEST_F(CoinsTest, TheVictoryPayoutFollowsItsTimeline) {
  MakeAnimator();
  manager_->AddCoinsOnVictory();
  EXPECT_EQ(CoinManager::Coins(), kStartCoins + 500);
  EXPECT_EQ(StoredCoins(), kStartCoins + 500) << "stored before anything is shown";
  EXPECT_EQ(manager_->lastPayout(), 500);

  struct Moment {
    float at;
    int earned;
    int counter;
    std::size_t coinsShown;
  };
  const Moment timeline[] = {
      {0.1f, 0, 100, 1},    {1.1f, 225, 100, 6}, {2.1f, 475, 100, 10}, {2.5f, 500, 100, 10},
      {3.1f, 500, 100, 10}, {3.3f, 500, 100, 0}, {3.9f, 500, 350, 0},  {4.6f, 500, 600, 0},
  };
  float now = 0.0f;
  for (const Moment& m : timeline) {
    Seconds(m.at - now);
    now = m.at;
    SCOPED_TRACE("at " + std::to_string(m.at) + " s");
    EXPECT_NEAR(Shown(*earned_), m.earned, 10);
    EXPECT_NEAR(Shown(*counter_), m.counter, 10);
    EXPECT_EQ(FlyingCoins().size(), m.coinsShown);
  }
  EXPECT_EQ(earned_->text(), "+500");
  EXPECT_EQ(counter_->text(), "600");
}

TEST_F(CoinsTest, TwoPayoutsAddAThousandAndEachStoresAtOnce) {
  MakeAnimator();
  manager_->AddCoinsOnVictory();
  Seconds(0.5f);
  manager_->AddCoinsOnVictory();
  EXPECT_EQ(StoredCoins(), kStartCoins + 1000);
  Seconds(5.0f);
  EXPECT_EQ(counter_->text(), "1100");
}

TEST_F(CoinsTest, WithoutCoinsTheAmountWonJumpsToItsEndAfterTheDelay) {
  MakeAnimator([](CoinAnimator& a) { a._amount = 0; });
  manager_->AddCoinsOnVictory();
  Seconds(0.15f);
  EXPECT_EQ(earned_->text(), "+0");
  Seconds(0.1f);
  EXPECT_EQ(earned_->text(), "+500");
  EXPECT_TRUE(FlyingCoins().empty());
}

TEST_F(CoinsTest, UsingAndAddingCoins) {
  struct Case {
    const char* what;
    bool use;
    int amount;
    bool accepted;
    int after;
    const char* warning;
  };
  const Case cases[] = {
      {"use what is there", true, 60, true, 40, nullptr},
      {"use all", true, 100, true, 0, nullptr},
      {"use more than there is", true, 101, false, 100, nullptr},
      {"use a negative amount", true, -50, false, 100, "CoinManager: refused to use a negative amount of coins (-50)."},
      {"add", false, 25, true, 125, nullptr},
      {"add a negative amount", false, -50, false, 100,
       "CoinManager: refused to add a negative amount of coins (-50)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Prefs::SetInt(PlayerPrefsKey::Coins, kStartCoins);
    engine::SceneObject& object = scene().CreateObject(c.what);
    CoinManager& coins = object.AddComponent<CoinManager>();
    log_.Clear();
    if (c.use) {
      EXPECT_EQ(coins.UseCoins(c.amount), c.accepted);
    } else {
      coins.AddCoins(c.amount);
    }
    EXPECT_EQ(CoinManager::Coins(), c.after);
    EXPECT_EQ(StoredCoins(), c.after);
    if (c.warning) {
      EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, c.warning));
    }
  }
}

TEST_F(CoinsTest, ANewCountOfTheCounterReplacesTheRunningOne) {
  manager_->UpdateCoinsText(0, 1000);
  Seconds(0.5f);
  EXPECT_NEAR(Shown(*counter_), 500, 20);
  manager_->UpdateCoinsText(500, 510);
  Seconds(1.2f);
  EXPECT_EQ(counter_->text(), "510");
}

// Where each mode makes its coins and when they land, with 3 coins 0.5 s apart and 0.25 s of
// flight. Samples sit away from the moments a coin appears or lands.
TEST_F(CoinsTest, TheThreeFlightModes) {
  struct Sample {
    float at;
    std::size_t shown;
  };
  struct Case {
    Mode mode;
    std::vector<Sample> samples;
  };
  const Case cases[] = {
      // Each coin flies from the origin as soon as it appears.
      {Mode::Linear, {{0.1f, 1}, {0.4f, 0}, {0.6f, 1}, {0.9f, 0}, {1.1f, 1}, {1.4f, 0}}},
      // They gather (0, 0.5, 1 s), wait 0.5 + 1 s, and fly together at 2.5 s.
      {Mode::Crowd, {{0.1f, 1}, {0.6f, 2}, {1.1f, 3}, {2.4f, 3}, {2.9f, 0}}},
      // Each flies 0.5 s after it appears, so the next one is there before it lands.
      {Mode::Both, {{0.1f, 1}, {0.6f, 2}, {0.9f, 1}, {1.1f, 2}, {1.4f, 1}, {1.9f, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(static_cast<int>(c.mode)));
    CoinAnimator& animator = MakeAnimator([&c](CoinAnimator& a) {
      a._coinSimulationType = c.mode;
      a._amount = 3;
      a._delay = 0.5f;
      a._timeToReachDestination = 0.25f;
    });
    ASSERT_TRUE(animator.ready());
    animator.AnimateCoins();
    float now = 0.0f;
    for (const Sample& s : c.samples) {
      Seconds(s.at - now);
      now = s.at;
      EXPECT_EQ(FlyingCoins().size(), s.shown) << "at " << s.at << " s";
    }
    if (c.mode == Mode::Linear) continue;
    scene().Destroy(animator.sceneObject());
    Frames(1);
  }
}

TEST_F(CoinsTest, CrowdCoinsAppearInsideTheAreaAndLandOnTheDestination) {
  CoinAnimator& animator = MakeAnimator([](CoinAnimator& a) {
    a._amount = 20;
    a._delay = 0.01f;
    a._shouldBeInsideTheArea = true;
  });
  EXPECT_FLOAT_EQ(animator.GetWidth(), 1080.0f - 40.0f);
  EXPECT_FLOAT_EQ(animator.GetHeight(), 2400.0f - 40.0f);
  animator.AnimateCoins();
  Seconds(0.5f);
  const std::vector<engine::SceneObject*> coins = FlyingCoins();
  ASSERT_EQ(coins.size(), 20u);
  for (engine::SceneObject* coin : coins) {
    EXPECT_EQ(coin->node().parent(), &canvas_->node());
    const Vec2 at = coin->GetComponent<engine::RectTransform>()->anchoredPosition();
    EXPECT_LE(std::abs(at.x), animator.GetWidth() / 2.0f);
    EXPECT_LE(std::abs(at.y), animator.GetHeight() / 2.0f);
  }
  engine::SceneObject* last = coins.back();
  const engine::Ref<engine::SceneObject> watched(last);
  Seconds(0.6f);  // still gathered: they fly a second after the last has appeared
  ASSERT_TRUE(watched);
  Seconds(0.9f);
  EXPECT_FALSE(watched) << "a landed coin is gone";
  EXPECT_EQ(animator.coinsInFlight(), 0);
}

// Shakes that overlap start from the destination's own scale, not from where the other one had
// got to, so the destination ends at its own scale.
TEST_F(CoinsTest, OverlappingShakesLeaveTheDestinationAtItsOwnScale) {
  destination_->node().SetLocalScale(Vec3(2.0f));
  CoinAnimator& animator = MakeAnimator([](CoinAnimator& a) {
    a._amount = 2;
    a._delay = 1.0f;  // shakes of 0.5 s
    a._shakeAmount = Vec3(0.5f, 0.5f, 0.0f);
  });
  for (int i = 0; i < 4; ++i) {
    engine::SceneObject& coin = scene().CreateObject("Coin");
    animator.ShakeDestination(coin);
    Frames(7);
    EXPECT_NE(destination_->node().localScale(), Vec3(2.0f)) << "shaking";
  }
  Seconds(0.6f);
  EXPECT_EQ(destination_->node().localScale(), Vec3(2.0f));
}

// The set-up faults: each is told with its own line; those that stop leave the animator
// disabled, and nothing flies however often it is asked.
TEST_F(CoinsTest, SetUpFaults) {
  struct Case {
    const char* error;
    std::function<void(CoinAnimator&)> configure;
    bool stops;
  };
  const Case cases[] = {
      {"Coin Sprite is empty.", [](CoinAnimator& a) { a._coinSprite.clear(); }, false},
      {"Coin Image Prefab is null.", [](CoinAnimator& a) { a._useTemplate = true; }, true},
      {"You want to use custom area but the area field is empty.", [](CoinAnimator& a) { a._useCustomArea = true; },
       true},
      {"Please drag the main canvas of the scene to _canvas.",
       [this](CoinAnimator& a) {
         a._canvas = nullptr;
         scene().Destroy(*canvas_->GetComponent<engine::CanvasScaler>());
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    log_.Clear();
    CoinAnimator& animator = MakeAnimator(c.configure);
    EXPECT_EQ(log_.Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, c.error));
    EXPECT_EQ(animator.enabled(), !c.stops);
    animator.AnimateCoins();
    Seconds(0.1f);
    EXPECT_EQ(FlyingCoins().empty(), c.stops);
    scene().Destroy(animator.sceneObject());
    for (engine::SceneObject* coin : FlyingCoins()) scene().Destroy(*coin);
    Frames(1);
  }
}

// Without a canvas given, the one the scene has is found first, and the coin is built in it.
TEST_F(CoinsTest, TheCoinIsBuiltInTheCanvasFoundWhenNoneIsGiven) {
  CoinAnimator& animator = MakeAnimator([](CoinAnimator& a) { a._canvas = nullptr; });
  ASSERT_TRUE(animator.ready());
  ASSERT_TRUE(animator._coinImage);
  EXPECT_EQ(animator._coinImage->node().parent(), &canvas_->node());
  EXPECT_FALSE(animator._coinImage->activeSelf());
  EXPECT_EQ(animator._coinImage->GetComponent<engine::RectTransform>()->size(), Vec2(80.0f, 80.0f));
  animator.AnimateCoins();
  Frames(1);
  ASSERT_EQ(FlyingCoins().size(), 1u);
  EXPECT_EQ(FlyingCoins().front()->node().parent(), &canvas_->node());
}

}  // namespace

TEST_F(CoinsTest, TheVictoryAdAddsTheLevelsExtraCoinsOnlyForAWatchedVideo) {
  struct Case {
    const char* what;
    engine::AdNetworkMode mode;
    int levelIndex;
    int added;
  };
  const Case cases[] = {
      {"the level's amount", engine::AdNetworkMode::Ready, 1, 750},
      {"a level beyond the list", engine::AdNetworkMode::Ready, 4, CoinManager::kExtraCoins},
      {"offline", engine::AdNetworkMode::Offline, 1, 0},
      {"no fill", engine::AdNetworkMode::NoFill, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::AdNetwork::Reset();
    KORVEL::GameStatics::Reset();
    LevelController::LevelIndex = c.levelIndex;
    AdManager& ads = test_support::AddAds(scene(), c.mode);
    manager_->extraCoins = {500, 750, 1000};
    engine::SceneObject& button = scene().CreateObject("ExtraCoinsButton");
    manager_->extraCoinsButton = &button;
    test_support::PlayWithAds(world(), 1.0f, kFrame);
    const int before = CoinManager::Coins();
    manager_->AddExtraCoinsWithAd();
    test_support::PlayWithAds(world(), engine::AdNetwork::Timings().rewardedSeconds + 1.0f, kFrame);
    EXPECT_EQ(CoinManager::Coins() - before, c.added);
    EXPECT_EQ(StoredCoins(), CoinManager::Coins());
    EXPECT_EQ(button.activeSelf(), c.added == 0) << "the button goes once it has paid";
    scene().Destroy(ads.sceneObject());
    scene().Destroy(button);
    Frames(1);
  }
  LevelController::LevelIndex = 0;
}
