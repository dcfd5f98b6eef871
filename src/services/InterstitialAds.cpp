/*
 * Loads a full-screen ad ahead of time and shows it when the wait, the ads switch and the rewarded
 * state allow. The network's close notice only sets a flag; OnUpdate picks it up on the frame
 * thread, restarts the wait and loads the next ad.
 */
#include "services/InterstitialAds.h"

#include "platform/core/Time.h"
#include "platform/reflect/Type.h"
#include "platform/sdk/AdNetwork.h"
#include "services/AdManager.h"
#include "services/RewardedAds.h"

void InterstitialAds::Describe(engine::reflect::TypeBuilder<InterstitialAds>& /*type*/) {}

InterstitialAds::InterstitialAds() = default;
InterstitialAds::~InterstitialAds() = default;

void InterstitialAds::Initialize(const std::string& adUnitId) {
  _adUnitId = adUnitId;
  LoadInterstitial();
}

void InterstitialAds::LoadInterstitial() {
  // With ads off nothing is asked of the network.
  if (!AdManager::AreAdsOn()) return;
  if (_interstitial) _interstitial->Destroy();
  _interstitial = std::make_unique<engine::InterstitialAd>(_adUnitId);
  _isClosed = std::make_shared<std::atomic<bool>>(false);
  // The callback holds its own share of the flag and not `this`, so a late notice never touches a
  // destroyed component.
  _interstitial->OnAdClosed([closed = _isClosed] { closed->store(true, std::memory_order_release); });
  _interstitial->LoadAd(engine::AdRequest{});
}

bool InterstitialAds::ShowInterstitial() {
  if (!AdManager::AreAdsOn()) {
    _timeVar = 0.0f;
    return false;
  }
  // The wait must exceed the limit: exactly 15 s is still refused. A refusal also replaces an ad
  // that was already loaded.
  if (!_interstitial || !_interstitial->IsLoaded() || _timeVar <= TIME_VAR_LIMIT || RewardedAds::IsRewarded) {
    _timeVar = 0.0f;
    LoadInterstitial();
    return false;
  }
  _interstitial->Show();
  // The network shows one full-screen ad at a time; a refused show is an attempt like any other.
  const bool shown = !_interstitial->IsLoaded();
  if (!shown) {
    _timeVar = 0.0f;
    LoadInterstitial();
  }
  return shown;
}

void InterstitialAds::InterstitialAdClosed() {
  _timeVar = 0.0f;
  LoadInterstitial();
}

void InterstitialAds::OnUpdate() {
  _timeVar += engine::Time::deltaTime();
  // The exchange clears the flag as it reads it, so one close is handled once.
  if (_isClosed && _isClosed->exchange(false, std::memory_order_acquire)) InterstitialAdClosed();
}

void InterstitialAds::OnDestroy() {
  if (_interstitial) _interstitial->Destroy();
  _interstitial.reset();
}
