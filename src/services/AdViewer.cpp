/*
 * Passes ad requests from scene buttons on to the services held by AdManager. Each handler looks
 * up its service at the moment of the call and does nothing when there is none, so a button press
 * needs no ad service to exist.
 */
#include "services/AdViewer.h"

#include "framework/GameController.h"
#include "platform/core/Log.h"
#include "platform/reflect/Type.h"
#include "services/AdManager.h"
#include "services/BannerAds.h"
#include "services/InterstitialAds.h"
#include "services/RewardedAds.h"

void AdViewer::Describe(engine::reflect::TypeBuilder<AdViewer>& type) {
  type.Operation("ShowInterstitial", &AdViewer::ShowInterstitial)
      .Operation("ShowRewarded", &AdViewer::ShowRewarded)
      .Operation("ToggleBanner", &AdViewer::ToggleBanner);
}

void AdViewer::ShowInterstitial() {
  if (!GameController::IsGameOver) return;
  if (InterstitialAds* interstitial = AdManager::m_InterstitialAds.get()) interstitial->ShowInterstitial();
}

void AdViewer::ShowRewarded(int rewardType) {
  // Buttons pass a plain int, so it is checked before the cast: 0 and 1 go through, while 2 or -1
  // is logged and no video is asked for.
  if (rewardType != static_cast<int>(RewardType::ExtraCoins) &&
      rewardType != static_cast<int>(RewardType::UnlockProp)) {
    engine::Log::Warning("A button asks for a rewarded video of an unknown kind " + std::to_string(rewardType) + ".");
    return;
  }
  if (RewardedAds* rewarded = AdManager::m_RewardedAds.get())
    rewarded->ShowRewarded(static_cast<RewardType>(rewardType));
}

void AdViewer::ToggleBanner(bool state) {
  BannerAds* banner = AdManager::m_BannerAds.get();
  if (!banner) return;
  state ? banner->ShowBanner() : banner->HideBanner();
}
