/*
 * Runs a rewarded video from request to payout. ShowRewarded records the type and handler, network
 * callbacks set flags, and OnUpdate turns those flags into a grant or an early-close alert on the
 * frame thread. LoadRewarded resets the per-video state, so it ends each outcome with ads on and
 * readies the next video.
 */
#include "services/RewardedAds.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/reflect/Type.h"
#include "platform/sdk/AdNetwork.h"
#include "services/AdManager.h"
#include "services/AlertManager.h"

void RewardedAds::Describe(engine::reflect::TypeBuilder<RewardedAds>& /*type*/) {}

RewardedAds::RewardedAds() = default;
RewardedAds::~RewardedAds() = default;

void RewardedAds::Alert(const char* text) { AlertManager::Notification(text, kAlertDuration, kAlertDelay); }

void RewardedAds::Initialize(const std::string& adUnitId) {
  _adUnitId = adUnitId;
  LoadRewarded();
}

void RewardedAds::LoadRewarded() {
  if (!AdManager::AreAdsOn()) return;
  // The replaced ad is taken off the network first: none of its notices arrives after this.
  if (_rewardedAd) _rewardedAd->Destroy();
  _rewardedAd = std::make_unique<engine::RewardedAd>(_adUnitId);
  _flags = std::make_shared<Flags>();
  _rewardedAd->OnAdClosed([flags = _flags] { flags->closed.store(true, std::memory_order_release); });
  _rewardedAd->OnUserEarnedReward([flags = _flags](const engine::AdReward&) {
    flags->rewarded.store(true, std::memory_order_release);
    // The reward also counts as a close, so OnUpdate acts without waiting for a close notice.
    // Storing it second with release order means that whoever sees this close sees the reward too.
    flags->closed.store(true, std::memory_order_release);
  });
  _rewardedAd->LoadAd(engine::AdRequest{});
  _loadStartedAt = engine::Time::unscaledTime();
  _awaitingOutcome = false;
  _closedWithoutRewardAt = -1.0f;
}

void RewardedAds::ShowRewarded(RewardType rewardType, RewardHandler onReward) {
  if (_awaitingOutcome) return;
  _rewardType = rewardType;
  _onReward = std::move(onReward);
  if (!AdManager::AreAdsOn()) {
    // With ads off the reward is paid straight away: LoadRewarded returns at once and Grant runs.
    RewardedAdClosed();
    return;
  }
  if (engine::AdNetwork::Reachability() == engine::NetworkReachability::NotReachable) {
    _onReward = nullptr;
    Alert("No Internet Connection");
    return;
  }
  if (_rewardedAd && _rewardedAd->IsLoaded()) {
    _rewardedAd->Show();
    // Another full-screen ad on screen refuses the show, and the ad stays loaded.
    if (!_rewardedAd->IsLoaded()) {
      _awaitingOutcome = true;
      return;
    }
  }
  _onReward = nullptr;
  Alert("AD not available, Please Try Later");
  // Restarting a young load would throw its progress away: one begun at 100 s is left alone at 106
  // s and started over from 110 s.
  if (!_rewardedAd || engine::Time::unscaledTime() - _loadStartedAt >= kLoadPatienceSeconds) LoadRewarded();
}

void RewardedAds::OnUpdate() {
  if (!_flags || !_flags->closed.load(std::memory_order_acquire)) return;
  if (_flags->rewarded.load(std::memory_order_acquire)) {
    RewardedAdClosed();  // reloads, which gives the next video fresh flags
    IsRewarded = true;
    return;
  }
  const float now = engine::Time::unscaledTime();
  // A negative value means no close seen yet, so the time is taken once. For a close seen at 20.0
  // s, a reward at 20.3 s is still paid; without one, the video counts as closed early from 20.5
  // s.
  if (_closedWithoutRewardAt < 0.0f) _closedWithoutRewardAt = now;
  if (now - _closedWithoutRewardAt < kLateRewardSeconds) return;
  _onReward = nullptr;
  Alert("No Reward : Please watch the full video");
  LoadRewarded();
}

void RewardedAds::RewardedAdClosed() {
  LoadRewarded();
  Grant();
}

void RewardedAds::Grant() {
  // Worked out before the exchange below empties the handler.
  const bool handled = static_cast<bool>(_onReward) || !OnRewardEarned.Empty();
  // The member is cleared before the call, so the handler runs once and may itself make a new
  // request without that request's handler being wiped.
  if (RewardHandler handler = std::exchange(_onReward, nullptr)) handler(_rewardType);
  OnRewardEarned.Invoke(_rewardType);
  if (!handled) {
    engine::Log::Warning("A rewarded video paid out, but nothing in the game grants its reward.");
    return;
  }
  Alert(_rewardType == RewardType::ExtraCoins ? "Hurray! You got extra coins" : "Congratulations! New Item Unlocked");
}

void RewardedAds::OnDestroy() {
  if (_rewardedAd) _rewardedAd->Destroy();
  _rewardedAd.reset();
}
