/*
 * Plays simulated ads against a hand-built ad canvas and checks which parts show and what they
 * say. The fixture wires the parts into an AdScreen; each test loads an ad, lets frames and
 * deliveries run through Play, and then reads the parts back. Loading needs time to pass before an
 * ad can be shown.
 */
#include "platform/app/AdScreen.h"

#include <gtest/gtest.h>

#include "platform/scene/SceneObject.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/ui/Text.h"
#include "support/WorldFixture.h"

namespace engine {
namespace {

// The ad canvas as the game's scene has it: the full-screen panel with its title, countdown and
// close button, and the banner strip, all hidden until the network shows something.
class AdScreenTest : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    AdNetwork::SetViewerPresent(true);
    SceneObject& root = scene().CreateObject("Ads");
    // The screen sits on the root, which stays active, while the panel it switches on and off is a
    // child.
    screen_ = &root.AddComponent<AdScreen>();
    SceneObject& panel = Part("AdPanel", root);
    screen_->panel = &panel;
    screen_->title = &Part("Title", panel).AddComponent<Text>();
    screen_->countdown = &Part("Countdown", panel).AddComponent<Text>();
    SceneObject& close = Part("CloseButton", panel);
    screen_->closeButton = &close;
    screen_->closeLabel = &Part("Label", close).AddComponent<Text>();
    screen_->banner = &Part("Banner", root);
  }

  SceneObject& Part(const char* name, SceneObject& parent) {
    SceneObject& part = scene().CreateObject(name, &parent.node());
    part.SetActive(false);
    return part;
  }

  // Waiting for deliveries after each frame ties network results to simulated time. The small
  // tolerance keeps rounding in the sum from adding a frame.
  void Play(float seconds) {
    for (float t = 0.0f; t < seconds - 1e-5f; t += kFrame) {
      Frames(1);
      AdNetwork::WaitForDeliveries();
    }
  }

  // Reads the part's own flag only, so a button can count as shown under a hidden panel.
  static bool Shown(const Ref<SceneObject>& part) { return part->activeSelf(); }

  AdScreen* screen_ = nullptr;
};

TEST_F(AdScreenTest, ARewardedVideoCountsDownOffersASkipThenTheCloseAndLeaves) {
  RewardedAd ad("unit");
  ad.LoadAd(AdRequest{});
  Play(1.0f);
  EXPECT_FALSE(Shown(screen_->panel));
  ad.Show();
  Play(0.5f);
  ASSERT_TRUE(Shown(screen_->panel));
  EXPECT_EQ(screen_->title->text(), "REWARDED VIDEO");
  const int whole = static_cast<int>(AdNetwork::Timings().rewardedSeconds);
  // Half a second in, the full number still stands: of 5 s, about 4.5 are left and it reads 5.
  EXPECT_EQ(screen_->countdown->text(), "REWARD IN " + std::to_string(whole));
  EXPECT_TRUE(Shown(screen_->closeButton));
  EXPECT_EQ(screen_->closeLabel->text(), "SKIP");
  // With the earlier 0.5 s this ends half a second past the countdown.
  Play(static_cast<float>(whole));
  EXPECT_EQ(screen_->countdown->text(), "REWARD EARNED");
  EXPECT_EQ(screen_->closeLabel->text(), "CLOSE");
  screen_->Close();
  Frames(1);
  EXPECT_FALSE(Shown(screen_->panel));
}

TEST_F(AdScreenTest, AnInterstitialHidesItsCloseButtonAtFirst) {
  InterstitialAd ad("unit");
  ad.LoadAd(AdRequest{});
  Play(1.0f);
  ad.Show();
  Play(0.5f);
  EXPECT_EQ(screen_->title->text(), "ADVERTISEMENT");
  EXPECT_FALSE(Shown(screen_->closeButton));
  // Closing this early must have no effect.
  screen_->Close();
  Frames(1);
  EXPECT_TRUE(Shown(screen_->panel)) << "no close before the button shows";
  Play(AdNetwork::Timings().interstitialCloseAfter);
  EXPECT_TRUE(Shown(screen_->closeButton));
}

TEST_F(AdScreenTest, TheBannerStripFollowsTheBannerView) {
  BannerView banner("unit", AdSize::Banner, AdPosition::Bottom);
  banner.LoadAd(AdRequest{});
  Frames(1);
  EXPECT_FALSE(Shown(screen_->banner)) << "not before it has loaded";
  Play(1.0f);
  EXPECT_TRUE(Shown(screen_->banner));
  banner.Hide();
  Frames(1);
  EXPECT_FALSE(Shown(screen_->banner));
}

}  // namespace
}  // namespace engine
