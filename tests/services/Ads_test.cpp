/*
 * Runs the ad services against a simulated ad network and checks who gets paid, which alerts
 * appear and how often the network is asked for anything. The fixture registers a scene holding
 * the alert canvas, the ads object and the buttons, and most tests enter it through StartRun,
 * which replaces the world, picks the network's behaviour and loads the scene. Tests then press
 * through AdManager or AdViewer and let time pass with Play, which also collects the text of the
 * alerts on screen. Network counters, the reward flag and the worker pointers are static, so a
 * test that needs two runs has to call StartRun between them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "framework/GameController.h"
#include "platform/app/EngineTypes.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "services/AdManager.h"
#include "services/AdViewer.h"
#include "services/Alert.h"
#include "services/AlertManager.h"
#include "services/BannerAds.h"
#include "services/InterstitialAds.h"
#include "services/RewardedAds.h"
#include "support/ProcessState.h"
#include "support/WorldFixture.h"

using engine::AdFormat;
using engine::AdNetwork;
using engine::AdNetworkMode;

namespace {

// These are compared with the displayed text as whole strings, so a change of wording in the
// services has to be made here too.
constexpr const char* kExtraCoins = "Hurray! You got extra coins";
constexpr const char* kUnlocked = "Congratulations! New Item Unlocked";
constexpr const char* kNoReward = "No Reward : Please watch the full video";
constexpr const char* kNotAvailable = "AD not available, Please Try Later";
constexpr const char* kOffline = "No Internet Connection";

// The ads object of the game's scene (the three workers and the manager) beside the alerts, in a
// scene that may be loaded again and again as the game's scene is.
class AdsTest : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    engine::reflect::RegisterEngineTypes();
    RegisterGameTypes();
    RegisterAdsScene();
  }

  void RegisterAdsScene() {
    // The builder runs at load time, not here, so disableAds_ takes effect only if a test sets it
    // before calling Load.
    world().RegisterScene("Ads", [this](engine::Scene& s) {
      engine::SceneObject& alerts = s.CreateObject("AlertCanvas");
      alerts.AddComponent<engine::Canvas>();
      alerts.AddComponent<AlertManager>();
      engine::SceneObject& ads = s.CreateObject("Ads");
      ads.AddComponent<InterstitialAds>();
      ads.AddComponent<RewardedAds>();
      ads.AddComponent<BannerAds>();
      ads.AddComponent<AdManager>()._disableAds = disableAds_;
      s.CreateObject("Buttons").AddComponent<AdViewer>();
    });
  }

  void Load() { ASSERT_TRUE(world().LoadSceneNow("Ads")); }

  // A fresh run of the program with the network behaving as `mode`, started and given time to
  // load its ads.
  void StartRun(AdNetworkMode mode, bool viewer = false, bool rewardAfterClose = false) {
    // The old world goes first, so its objects are destroyed while the process state they belong
    // to is still in place; only then is that state reset and a new world made.
    world_.reset();
    test_support::StartProcessAfresh();
    world_ = std::make_unique<engine::World>();
    // A scene registration belongs to its world, so the new one needs it again. The type
    // registrations from SetUp are not repeated.
    RegisterAdsScene();
    alertsSeen_.clear();
    // The mode has to be set before Load, because the ads ask for their first loads as the scene
    // starts and the mode decides how those end.
    AdNetwork::SetMode(mode);
    AdNetwork::SetViewerPresent(viewer);
    AdNetwork::SetRewardAfterClose(rewardAfterClose);
    Load();
    Play(1.0f);
  }

  // Frames, each followed by the notices the network's thread made due, noting every alert
  // that shows.
  void Play(float seconds) {
    // The small margin absorbs the rounding error that builds up in t, which could otherwise add
    // one frame too many. Waiting for deliveries after every frame makes the result independent of
    // how the network's thread is scheduled.
    for (float t = 0.0f; t < seconds - 1e-5f; t += kFrame) {
      Frames(1);
      AdNetwork::WaitForDeliveries();
      NoteAlerts();
    }
  }

  void NoteAlerts() {
    for (engine::SceneObject* root : scene().RootObjects()) {
      // Hidden alerts are left out, so a finished one waiting for reuse is not noted.
      for (Alert* alert : root->GetComponentsInChildren<Alert>(false)) {
        const std::string& text = alert->sceneObject().GetComponentInChildren<engine::Text>(true)->text();
        // An alert stays up for many frames, so its text is recorded once, in order of first
        // appearance. The list therefore proves which messages appeared, not how many times the
        // same one did.
        if (std::find(alertsSeen_.begin(), alertsSeen_.end(), text) == alertsSeen_.end()) alertsSeen_.push_back(text);
      }
    }
  }

  // Both helpers dereference pointers that AdManager holds statically, so they can be used only
  // after a scene with the ads object has been loaded.
  static RewardedAds& Rewarded() { return *AdManager::m_RewardedAds.get(); }
  static InterstitialAds& Interstitial() { return *AdManager::m_InterstitialAds.get(); }

  bool disableAds_ = false;
  std::vector<std::string> alertsSeen_;
};

TEST_F(AdsTest, ARewardedVideoGrantsExactlyWhenWatchedAndSaysWhatHappened) {
  const float whole = AdNetwork::Timings().rewardedSeconds;
  struct Case {
    const char* name;
    AdNetworkMode mode;
    RewardType type = RewardType::ExtraCoins;
    bool viewer = false;
    float closeAt = 0.0f;  // a viewer closes the video this long after it starts
    bool rewardAfterClose = false;
    int granted = 0;
    const char* alert = nullptr;
    int newLoads = 1;  // rewarded loads after the request
  };
  // Rows name the fields in order and stop early where the default fits: those ending at the alert
  // expect one new load, since a finished video is followed by a request for the next. A close at
  // whole + 1 comes after the video has run its length and still pays, while one at 2 seconds does
  // not.
  const Case cases[] = {
      {"watched", AdNetworkMode::Ready, RewardType::ExtraCoins, false, 0.0f, false, 1, kExtraCoins},
      {"watched for an unlock", AdNetworkMode::Ready, RewardType::UnlockProp, false, 0.0f, false, 1, kUnlocked},
      {"reward after the close", AdNetworkMode::Ready, RewardType::ExtraCoins, false, 0.0f, true, 1, kExtraCoins},
      {"watched, then closed by the viewer", AdNetworkMode::Ready, RewardType::ExtraCoins, true, whole + 1.0f, false, 1,
       kExtraCoins},
      {"viewer closes, reward after", AdNetworkMode::Ready, RewardType::UnlockProp, true, whole + 1.0f, true, 1,
       kUnlocked},
      {"closed early", AdNetworkMode::Ready, RewardType::ExtraCoins, true, 2.0f, false, 0, kNoReward},
      // The load asked for at the start is still given its time.
      {"no fill", AdNetworkMode::NoFill, RewardType::ExtraCoins, false, 0.0f, false, 0, kNotAvailable, 0},
      {"still loading", AdNetworkMode::SlowLoad, RewardType::ExtraCoins, false, 0.0f, false, 0, kNotAvailable, 0},
      {"offline", AdNetworkMode::Offline, RewardType::ExtraCoins, false, 0.0f, false, 0, kOffline, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartRun(c.mode, c.viewer, c.rewardAfterClose);
    // The load made at the start of the run is already counted here, so the later difference
    // covers only what the request caused.
    const int loadsBefore = AdNetwork::LoadRequests(AdFormat::Rewarded);
    int granted = 0;
    // The callback writes to this iteration's locals, so the outcome has to arrive within the Play
    // calls below.
    AdManager::ShowRewarded(c.type, [&granted, &c](RewardType type) {
      EXPECT_EQ(type, c.type);
      ++granted;
    });
    if (c.viewer) {
      Play(c.closeAt);
      // The call must find an ad on screen, which shows that a fully watched video stays open
      // until it is closed when a viewer is present.
      EXPECT_TRUE(AdNetwork::CloseShowing());
    }
    // Two seconds beyond the video's length leave room for a reward that arrives after the close
    // and for the load that follows.
    Play(whole + 2.0f);
    EXPECT_EQ(granted, c.granted);
    // The flag is static and earlier rows set it, so the rows that expect no reward also depend on
    // StartRun having cleared it.
    EXPECT_EQ(RewardedAds::IsRewarded, c.granted > 0);
    EXPECT_EQ(alertsSeen_, std::vector<std::string>{c.alert}) << "one outcome, one alert";
    EXPECT_EQ(AdNetwork::LoadRequests(AdFormat::Rewarded) - loadsBefore, c.newLoads);
    EXPECT_FALSE(Rewarded().awaitingOutcome());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  }
}

TEST_F(AdsTest, AfterAnOutcomeTheNextVideoLoadsAndCanPayAgain) {
  StartRun(AdNetworkMode::Ready);
  int granted = 0;
  for (int round = 0; round < 2; ++round) {
    AdManager::ShowRewarded(RewardType::ExtraCoins, [&granted](RewardType) { ++granted; });
    // The extra second gives the next video time to load; without it the second round would find
    // nothing ready and the count would stay at 1.
    Play(AdNetwork::Timings().rewardedSeconds + 1.0f);
  }
  EXPECT_EQ(granted, 2);
}

TEST_F(AdsTest, ASlowLoadIsNotStartedOverByEveryPressButAFailedOneIsRetried) {
  StartRun(AdNetworkMode::SlowLoad);
  int granted = 0;
  const auto grant = [&granted](RewardType) { ++granted; };
  AdManager::ShowRewarded(RewardType::ExtraCoins, grant);
  // StartRun has already played 1 second, so the load is 1 second short of done at the next press.
  Play(AdNetwork::Timings().slowLoadSeconds - 2.0f);
  AdManager::ShowRewarded(RewardType::ExtraCoins, grant);
  EXPECT_EQ(AdNetwork::LoadRequests(AdFormat::Rewarded), 1) << "the load under way goes on";
  // This takes the run to 1 second past the slow load time, so the third press finds a video
  // ready. The two earlier presses are not queued, which is why a single grant is expected.
  Play(2.0f);
  AdManager::ShowRewarded(RewardType::ExtraCoins, grant);
  Play(AdNetwork::Timings().rewardedSeconds + 1.0f);
  EXPECT_EQ(granted, 1);

  StartRun(AdNetworkMode::NoFill);
  granted = 0;
  AdManager::ShowRewarded(RewardType::ExtraCoins, grant);
  const int loads = AdNetwork::LoadRequests(AdFormat::Rewarded);
  // Together with the second inside StartRun, this puts the first load beyond the patience limit,
  // so the next press may give up on it and ask again.
  Play(RewardedAds::kLoadPatienceSeconds);
  AdNetwork::SetMode(AdNetworkMode::Ready);
  // This press only triggers the new load and pays nothing itself; the press one second later
  // shows the video and brings the single grant.
  AdManager::ShowRewarded(RewardType::ExtraCoins, grant);
  EXPECT_EQ(AdNetwork::LoadRequests(AdFormat::Rewarded), loads + 1) << "a load that never came is asked again";
  Play(1.0f);
  AdManager::ShowRewarded(RewardType::ExtraCoins, grant);
  Play(AdNetwork::Timings().rewardedSeconds + 1.0f);
  EXPECT_EQ(granted, 1);
}

TEST_F(AdsTest, ARequestWhileAVideoIsOnScreenIsIgnored) {
  StartRun(AdNetworkMode::Ready);
  int first = 0, second = 0;
  AdManager::ShowRewarded(RewardType::ExtraCoins, [&first](RewardType) { ++first; });
  // One second in, the first video is still running, so the second request meets an ad on screen.
  // Its callback must be dropped, neither replacing the first nor waiting its turn.
  Play(1.0f);
  AdManager::ShowRewarded(RewardType::UnlockProp, [&second](RewardType) { ++second; });
  Play(AdNetwork::Timings().rewardedSeconds + 1.0f);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(alertsSeen_, std::vector<std::string>{kExtraCoins}) << "no 'not available' for the ad on screen";
}

TEST_F(AdsTest, AButtonsRewardGoesToWhoeverListensAndWithNoListenerOnlyAWarning) {
  StartRun(AdNetworkMode::Ready);
  AdViewer& viewer = *scene().Find("Buttons")->GetComponent<AdViewer>();
  // The button route passes no callback, so the reward can reach the game only through the
  // OnRewardEarned event, which has no subscriber yet.
  viewer.ShowRewarded(static_cast<int>(RewardType::ExtraCoins));
  Play(AdNetwork::Timings().rewardedSeconds + 1.0f);
  EXPECT_TRUE(alertsSeen_.empty()) << "no success alert for a reward nobody granted";
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning,
                            "A rewarded video paid out, but nothing in the game grants its reward."));

  std::vector<RewardType> heard;
  struct Listener {
    std::vector<RewardType>* heard;
    void Hear(RewardType type) { heard->push_back(type); }
  } listener{&heard};
  // The handle is kept in a local so that the subscription is held until the end of the test. No
  // alert has been noted up to here, so the single one expected below comes from this second
  // video.
  const auto subscription = RewardedAds::OnRewardEarned.Subscribe(&listener, &Listener::Hear);
  viewer.ShowRewarded(static_cast<int>(RewardType::UnlockProp));
  Play(AdNetwork::Timings().rewardedSeconds + 1.0f);
  EXPECT_EQ(heard, std::vector<RewardType>{RewardType::UnlockProp});
  EXPECT_EQ(alertsSeen_, std::vector<std::string>{kUnlocked});
}

TEST_F(AdsTest, AnInterstitialWaitsFifteenSecondsOfPlayAfterEveryAttemptOrClose) {
  StartRun(AdNetworkMode::Ready);
  // With the second from StartRun the wait stands at the limit minus 1, just too short.
  Play(InterstitialAds::TIME_VAR_LIMIT - 2.0f);
  EXPECT_FALSE(Interstitial().ShowInterstitial()) << "too soon after the start";
  // Counted from the start this is well past the limit, but the refusal set the wait back to zero,
  // so only the limit minus 2 has passed.
  Play(InterstitialAds::TIME_VAR_LIMIT - 2.0f);
  EXPECT_FALSE(Interstitial().ShowInterstitial()) << "the refused attempt started the wait over";
  Play(InterstitialAds::TIME_VAR_LIMIT + 1.0f);
  ASSERT_TRUE(Interstitial().ShowInterstitial());
  EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "the game waits under the ad";
  // Half a second is left after the ad closes, which is why the wait is expected to read below 1.
  Play(AdNetwork::Timings().interstitialSeconds + 0.5f);
  EXPECT_FALSE(AdNetwork::Showing());
  EXPECT_LT(Interstitial().timeVar(), 1.0f) << "the close restarts the wait";
  Play(10.0f);
  EXPECT_FALSE(Interstitial().ShowInterstitial()) << "10 s after the close";
  Play(InterstitialAds::TIME_VAR_LIMIT + 1.0f);
  EXPECT_TRUE(Interstitial().ShowInterstitial());
  EXPECT_EQ(AdNetwork::Shows(AdFormat::Interstitial), 2);
}

TEST_F(AdsTest, NoInterstitialForTheRestOfTheRunOnceAVideoPaidOut) {
  StartRun(AdNetworkMode::Ready);
  AdManager::ShowRewarded(RewardType::ExtraCoins, [](RewardType) {});
  Play(AdNetwork::Timings().rewardedSeconds + 1.0f);
  ASSERT_TRUE(RewardedAds::IsRewarded);
  // The full wait is served, so the refusal can only come from the reward already paid and not
  // from the timer.
  Play(InterstitialAds::TIME_VAR_LIMIT + 1.0f);
  EXPECT_FALSE(Interstitial().ShowInterstitial());
  EXPECT_EQ(AdNetwork::Shows(AdFormat::Interstitial), 0);
}

TEST_F(AdsTest, TheButtonsInterstitialShowsOnlyOnceTheLevelIsDecided) {
  StartRun(AdNetworkMode::Ready);
  AdViewer& viewer = *scene().Find("Buttons")->GetComponent<AdViewer>();
  Play(InterstitialAds::TIME_VAR_LIMIT + 1.0f);
  GameController::IsGameOver = false;
  viewer.ShowInterstitial();
  EXPECT_FALSE(AdNetwork::Showing()) << "never while the waves run";
  // Had the blocked press counted as an attempt, the wait would have restarted and the second
  // press below would be refused as well.
  EXPECT_GT(Interstitial().timeVar(), InterstitialAds::TIME_VAR_LIMIT) << "and it is no attempt";
  GameController::IsGameOver = true;
  viewer.ShowInterstitial();
  EXPECT_TRUE(AdNetwork::Showing());
}

TEST_F(AdsTest, TheNetworkStartsOnceAndTheBannerLivesOnAcrossSceneLoads) {
  StartRun(AdNetworkMode::Ready);
  AdViewer* viewer = scene().Find("Buttons")->GetComponent<AdViewer>();
  EXPECT_TRUE(AdNetwork::BannerShown());
  viewer->ToggleBanner(false);
  EXPECT_FALSE(AdNetwork::BannerShown());
  // The pointer is kept only to compare identity after the reloads, showing that the static still
  // names the first scene's worker.
  BannerAds* banner = AdManager::m_BannerAds.get();

  for (int load = 0; load < 2; ++load) {
    Load();
    // The second of play lets a duplicate manager's requests show up in the counts below, if one
    // made any.
    Play(1.0f);
  }
  EXPECT_EQ(AdManager::m_BannerAds.get(), banner) << "the first scene's ads stay";
  EXPECT_EQ(scene().FindObjectsOfType<AdManager>().size(), 1u) << "later copies remove themselves";
  EXPECT_EQ(AdNetwork::InitializeCalls(), 1);
  EXPECT_EQ(AdNetwork::LiveObjects(AdFormat::Banner), 1);
  EXPECT_EQ(AdNetwork::LoadRequests(AdFormat::Banner), 1);
  EXPECT_EQ(AdNetwork::LoadRequests(AdFormat::Interstitial), 1);
  EXPECT_EQ(AdNetwork::LoadRequests(AdFormat::Rewarded), 1);
  EXPECT_FALSE(AdNetwork::BannerShown()) << "still hidden as the player left it";
  // The viewer is looked up again because the buttons are rebuilt with every load, and the earlier
  // pointer belongs to a scene that is gone.
  scene().Find("Buttons")->GetComponent<AdViewer>()->ToggleBanner(true);
  EXPECT_TRUE(AdNetwork::BannerShown());

  // A new load replaces the view rather than adding a second.
  banner->LoadBanner();
  Play(1.0f);
  EXPECT_EQ(AdNetwork::LiveObjects(AdFormat::Banner), 1);
}

TEST_F(AdsTest, ToggleBannerBeforeTheBannerExistsDoesNothing) {
  // No frame runs between the load and the toggle, so the banner has not been created yet. The
  // early call is not remembered, and the banner later appears as usual.
  AdNetwork::SetMode(AdNetworkMode::Ready);
  Load();
  scene().Find("Buttons")->GetComponent<AdViewer>()->ToggleBanner(false);
  EXPECT_FALSE(AdManager::m_BannerAds->hasBanner());
  Play(1.0f);
  EXPECT_TRUE(AdNetwork::BannerShown()) << "the banner shows as loaded, untouched by the early toggle";
}

TEST_F(AdsTest, WithAdsDisabledNothingIsAskedOfTheNetworkAndAVideoPaysAtOnce) {
  disableAds_ = true;
  Load();
  Play(1.0f);
  int granted = 0;
  AdManager::ShowRewarded(RewardType::ExtraCoins, [&granted](RewardType) { ++granted; });
  // Checked before any frame is played, so the grant must happen inside the ShowRewarded call
  // itself.
  EXPECT_EQ(granted, 1);
  Play(1.0f);
  EXPECT_EQ(alertsSeen_, std::vector<std::string>{kExtraCoins});
  Play(InterstitialAds::TIME_VAR_LIMIT + 1.0f);
  EXPECT_FALSE(Interstitial().ShowInterstitial());
  EXPECT_EQ(AdNetwork::InitializeCalls(), 0);
  for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner})
    EXPECT_EQ(AdNetwork::LoadRequests(format), 0);
}

TEST_F(AdsTest, AnEmptyUnitIsTheNetworksSampleUnit) {
  Load();
  AdManager& manager = *AdManager::Instance();
  EXPECT_EQ(manager.RewardedAdUnitId(), AdNetwork::SampleUnitId(AdFormat::Rewarded));
  EXPECT_EQ(manager.InterstitialAdUnitId(), AdNetwork::SampleUnitId(AdFormat::Interstitial));
  // An id put in the field replaces the sample unit for its format.
  manager.m_android_BannerAdUnitID = "our-banner";
  EXPECT_EQ(manager.BannerAdUnitId(), "our-banner");
}

}  // namespace
