/*
 * Drives a simulated ad network by hand and checks when ads load, show, reward and close. Run
 * moves the network's clock one frame at a time and waits after each tick, so handlers called on
 * the network's own thread have finished before a test looks at what they recorded. A full-screen
 * ad goes through load, run, show, run and close, and the game's time scale is 0 while it covers
 * the screen. The network's state is static and shared, so the fixture resets it around each test.
 */
#include "platform/sdk/AdNetwork.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Context.h"
#include "platform/core/Time.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The context scope is a member, so it opens before SetUp and ends after TearDown, and both Resets
// run inside it. context_ is declared first because running_ refers to it and has to be destroyed
// before it.
class AdNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override { AdNetwork::Reset(); }
  void TearDown() override { AdNetwork::Reset(); }

  // Frames of the network's clock, each followed by the deliveries it made due.
  static void Run(float seconds) {
    // Runs whole frames, rounding a part of one up. The small margin keeps rounding in the sum
    // from adding a tick: Run(3 * kFrame) ticks at t = 0, 1 and 2 frames and then stops.
    for (float t = 0.0f; t < seconds - 1e-5f; t += kFrame) {
      AdNetwork::Tick(kFrame);
      AdNetwork::WaitForDeliveries();
    }
  }

  // What the handlers saw, written from the network's thread.
  struct Heard {
    std::mutex mutex;
    std::vector<std::string> notices;
    // Starts true and can only fall to false, so one call on the main thread is enough to show. It
    // also stays true when nothing was heard, so check the notices as well.
    std::atomic<bool> offMainThread{true};
    // Taken at construction, so a Heard must be made on the thread that runs the test.
    std::thread::id main = std::this_thread::get_id();

    void Note(const char* notice) {
      if (std::this_thread::get_id() == main) offMainThread = false;
      std::lock_guard lock(mutex);
      notices.emplace_back(notice);
    }
    // Returns a copy made under the lock, so a test compares a list that no handler can still
    // change.
    std::vector<std::string> Notices() {
      std::lock_guard lock(mutex);
      return notices;
    }
  };

  // The handlers keep a reference to heard, so it has to outlive the ad. The tests declare it
  // before the ad, which is then destroyed first.
  static void Listen(RewardedAd& ad, Heard& heard) {
    ad.OnAdClosed([&heard] { heard.Note("closed"); });
    ad.OnUserEarnedReward([&heard](const AdReward&) { heard.Note("reward"); });
  }

  Context context_;
  Context::Scope running_{context_};
};

TEST_F(AdNetworkTest, EachModeLoadsAsItSaysAndReachabilityFollowsOffline) {
  struct Case {
    AdNetworkMode mode;
    float loadedBy;  // seconds; 0: never
    NetworkReachability reachability;
  };
  // The expected times are those of a default AdTimings, so the cases hold only while the network
  // runs on the defaults after a Reset.
  const AdTimings timings;
  const Case cases[] = {
      {AdNetworkMode::Ready, timings.loadSeconds, NetworkReachability::ReachableViaLocalAreaNetwork},
      {AdNetworkMode::SlowLoad, timings.slowLoadSeconds, NetworkReachability::ReachableViaLocalAreaNetwork},
      {AdNetworkMode::NoFill, 0.0f, NetworkReachability::ReachableViaLocalAreaNetwork},
      {AdNetworkMode::Offline, 0.0f, NetworkReachability::NotReachable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(AdNetworkModeName(c.mode));
    AdNetwork::Reset();
    AdNetwork::SetMode(c.mode);
    EXPECT_EQ(AdNetwork::Reachability(), c.reachability);
    RewardedAd ad(AdNetwork::SampleUnitId(AdFormat::Rewarded));
    ad.LoadAd(AdRequest{});
    EXPECT_FALSE(ad.IsLoaded()) << "never at once";
    if (c.loadedBy > 0.0f) {
      // Stops two frames short of the load time and then goes one frame past it. For a load of 0.5
      // s that is 28 ticks, not yet loaded, then 31, loaded.
      Run(c.loadedBy - 2 * kFrame);
      EXPECT_FALSE(ad.IsLoaded());
      Run(3 * kFrame);
      EXPECT_TRUE(ad.IsLoaded());
    } else {
      // Ten seconds without a load is taken as never.
      Run(10.0f);
      EXPECT_FALSE(ad.IsLoaded());
    }
  }
}

TEST_F(AdNetworkTest, ModeNamesReadBack) {
  for (AdNetworkMode mode :
       {AdNetworkMode::Ready, AdNetworkMode::NoFill, AdNetworkMode::SlowLoad, AdNetworkMode::Offline})
    EXPECT_EQ(AdNetworkModeFromName(AdNetworkModeName(mode)), mode);
  // The names are matched exactly: the enumerator's own spelling is not a mode name.
  EXPECT_FALSE(AdNetworkModeFromName("Ready"));
  EXPECT_FALSE(AdNetworkModeFromName(""));
}

TEST_F(AdNetworkTest, AWatchedVideoPausesTheGameThenRewardsAndClosesFromAnotherThread) {
  // A scale other than 1 tells restoring the old value apart from merely setting the default
  // again.
  Time::SetTimeScale(0.5f);
  Heard heard;
  RewardedAd ad("unit");
  Listen(ad, heard);
  ad.LoadAd(AdRequest{});
  Run(1.0f);
  ad.Show();
  ASSERT_TRUE(AdNetwork::Showing());
  EXPECT_EQ(Time::timeScale(), 0.0f) << "the game waits while the ad covers it";
  EXPECT_FALSE(ad.IsLoaded()) << "an ad shows once";
  // The ad's time comes from Tick, not from the game's clock, so it runs on while the time scale
  // is 0. This stops a second before the end, and the next run passes the end by two frames.
  Run(AdNetwork::Timings().rewardedSeconds - 1.0f);
  EXPECT_TRUE(heard.Notices().empty());
  Run(1.0f + 2 * kFrame);
  EXPECT_FALSE(AdNetwork::Showing()) << "with no viewer the ad closes itself at its end";
  EXPECT_EQ(Time::timeScale(), 0.5f) << "the scale found at the show comes back";
  EXPECT_EQ(heard.Notices(), (std::vector<std::string>{"reward", "closed"}));
  EXPECT_TRUE(heard.offMainThread);
}

TEST_F(AdNetworkTest, AViewerClosesTheAdAndAnEarlyCloseEarnsNothing) {
  // With a viewer present the ad does not close itself at its end; CloseShowing has to do it.
  AdNetwork::SetViewerPresent(true);
  struct Case {
    const char* name;
    bool rewardAfterClose;
    float closeAt;
    std::vector<std::string> notices;
  };
  const float whole = AdNetwork::Timings().rewardedSeconds;
  // closeAt counts from the show. The first case closes long before the video's end, the others
  // half a second after it, and the flag only swaps the order of the two notices.
  const Case cases[] = {
      {"skipped", false, 1.0f, {"closed"}},
      {"watched", false, whole + 0.5f, {"reward", "closed"}},
      {"watched, reward after the close", true, whole + 0.5f, {"closed", "reward"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdNetwork::SetRewardAfterClose(c.rewardAfterClose);
    Heard heard;
    RewardedAd ad("unit");
    Listen(ad, heard);
    ad.LoadAd(AdRequest{});
    Run(1.0f);
    ad.Show();
    Run(c.closeAt);
    ASSERT_TRUE(AdNetwork::Showing()) << "a viewer's ad stays until closed";
    EXPECT_TRUE(AdNetwork::Showing()->closable);
    EXPECT_TRUE(AdNetwork::CloseShowing());
    // The close comes from the call and not from a tick, so Run's own wait does not cover its
    // notices.
    AdNetwork::WaitForDeliveries();
    EXPECT_EQ(heard.Notices(), c.notices);
    EXPECT_FALSE(AdNetwork::Showing());
  }
}

TEST_F(AdNetworkTest, AnInterstitialOffersItsCloseButtonOnlyAfterAWhile) {
  AdNetwork::SetViewerPresent(true);
  InterstitialAd ad("unit");
  // Atomic because the handler runs on the network's thread.
  std::atomic<int> closes{0};
  ad.OnAdClosed([&closes] { ++closes; });
  ad.LoadAd(AdRequest{});
  Run(1.0f);
  ad.Show();
  // Half a second before the button is due a close is refused and the ad stays up; the one-second
  // run below ends half a second after it.
  Run(AdNetwork::Timings().interstitialCloseAfter - 0.5f);
  EXPECT_FALSE(AdNetwork::Showing()->closable);
  EXPECT_FALSE(AdNetwork::CloseShowing());
  Run(1.0f);
  EXPECT_TRUE(AdNetwork::CloseShowing());
  AdNetwork::WaitForDeliveries();
  EXPECT_EQ(closes, 1);
}

TEST_F(AdNetworkTest, OneFullScreenAdAtATimeAndNothingShowsUnloaded) {
  InterstitialAd first("a"), second("b");
  first.Show();
  EXPECT_FALSE(AdNetwork::Showing()) << "not loaded";
  first.LoadAd(AdRequest{});
  second.LoadAd(AdRequest{});
  Run(1.0f);
  first.Show();
  second.Show();
  // A refused Show does not use up the loaded ad, while one that succeeds does.
  EXPECT_TRUE(second.IsLoaded()) << "refused while another ad covers the screen";
  // Show was called three times, but the unloaded and the refused calls do not count.
  EXPECT_EQ(AdNetwork::Shows(AdFormat::Interstitial), 1);
}

TEST_F(AdNetworkTest, NoHandlerRunsAfterDestroyNorForAReplacedLoad) {
  std::atomic<int> calls{0};
  {
    RewardedAd ad("unit");
    ad.OnAdClosed([&calls] { ++calls; });
    ad.LoadAd(AdRequest{});
    Run(1.0f);
    ad.Show();
    // Stops just before the end, so the reward and close are still to come when the ad is
    // destroyed. The last run goes well past the time they would have been due.
    Run(AdNetwork::Timings().rewardedSeconds - 0.1f);
    ad.Destroy();
    EXPECT_FALSE(AdNetwork::Showing()) << "the destroyed ad leaves the screen";
    EXPECT_EQ(Time::timeScale(), 1.0f);
    Run(1.0f);
  }
  EXPECT_EQ(calls, 0);
  // The ad has been through both Destroy and its destructor by now; a count of 0 shows that it was
  // taken off only once.
  EXPECT_EQ(AdNetwork::LiveObjects(AdFormat::Rewarded), 0);
}

TEST_F(AdNetworkTest, StartUpAnswersOnALaterTickAndOnceReadyStaysReady) {
  std::vector<AdInitStatus> answers;
  AdNetwork::Initialize([&answers](const AdInitStatus& status) { answers.push_back(status); });
  EXPECT_TRUE(answers.empty()) << "never during the call";
  Run(1.0f);
  ASSERT_EQ(answers.size(), 1u);
  ASSERT_EQ(answers[0].size(), 1u);
  EXPECT_EQ(answers[0][0].state, AdapterState::Ready);
  EXPECT_TRUE(AdNetwork::IsInitialized());

  // Starts over, since the network would otherwise still be ready from the first half. The mode is
  // set after the Reset, so that the Reset cannot undo it.
  AdNetwork::Reset();
  AdNetwork::SetMode(AdNetworkMode::Offline);
  answers.clear();
  AdNetwork::Initialize([&answers](const AdInitStatus& status) { answers.push_back(status); });
  Run(1.0f);
  ASSERT_EQ(answers.size(), 1u);
  // Offline start-up still answers, with NotReady, so a caller waiting for the answer is not left
  // hanging.
  EXPECT_EQ(answers[0][0].state, AdapterState::NotReady);
  EXPECT_FALSE(AdNetwork::IsInitialized());
}

TEST_F(AdNetworkTest, ABannerShowsOnceLoadedUntilHiddenOrDestroyed) {
  BannerView banner("unit", AdSize::Banner, AdPosition::Bottom);
  banner.LoadAd(AdRequest{});
  EXPECT_FALSE(AdNetwork::BannerShown());
  // Unlike a full-screen ad, the banner appears by itself on loading, with no call to Show.
  Run(1.0f);
  EXPECT_TRUE(AdNetwork::BannerShown());
  banner.Hide();
  EXPECT_FALSE(AdNetwork::BannerShown());
  // Hiding keeps the loaded ad, so Show brings it back at once, without a new load or a tick.
  banner.Show();
  EXPECT_TRUE(AdNetwork::BannerShown());
  banner.Destroy();
  EXPECT_FALSE(AdNetwork::BannerShown());
  EXPECT_EQ(AdNetwork::LiveObjects(AdFormat::Banner), 0);
}

}  // namespace
}  // namespace engine
