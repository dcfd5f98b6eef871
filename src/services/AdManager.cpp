/*
 * Starts the ad network and hands each ad worker its unit id once an adapter is ready. OnAwake
 * settles which manager is the live one and collects the workers from its object; OnStart, on that
 * manager alone, starts the network, whose answer arrives in OnInitCallback. The live manager and
 * the worker references are static, so AreAdsOn and ShowRewarded work without an instance at hand.
 */
#include "services/AdManager.h"

#include <utility>

#include "framework/GameStatics.h"
#include "platform/core/Log.h"
#include "platform/reflect/Type.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "services/BannerAds.h"
#include "services/InterstitialAds.h"

void AdManager::Describe(engine::reflect::TypeBuilder<AdManager>& type) {
  type.Base<KORVEL::Singleton<AdManager>>();
  type.Field("_disableAds", &AdManager::_disableAds)
      .Field("m_android_AppId", &AdManager::m_android_AppId)
      .Field("m_iOS_AppId", &AdManager::m_iOS_AppId)
      .Field("m_android_BannerAdUnitID", &AdManager::m_android_BannerAdUnitID)
      .Field("m_android_InterstitialAdUnitID", &AdManager::m_android_InterstitialAdUnitID)
      .Field("m_android_RewardedAdUnitID", &AdManager::m_android_RewardedAdUnitID);
}

namespace {
std::string OrSample(const std::string& unit, engine::AdFormat format) {
  return unit.empty() ? engine::AdNetwork::SampleUnitId(format) : unit;
}

// The network starts once per run of the program, whatever the scenes do.
bool sdkStarted = false;

// The lambda runs during static initialization just to register the reset hook; the constant
// itself is not read.
[[maybe_unused]] const bool kResets = [] {
  KORVEL::GameStatics::OnReset([] {
    RewardedAds::IsRewarded = false;
    sdkStarted = false;
  });
  return true;
}();
}  // namespace

std::string AdManager::InterstitialAdUnitId() const {
  return OrSample(m_android_InterstitialAdUnitID, engine::AdFormat::Interstitial);
}
std::string AdManager::RewardedAdUnitId() const {
  return OrSample(m_android_RewardedAdUnitID, engine::AdFormat::Rewarded);
}
std::string AdManager::BannerAdUnitId() const { return OrSample(m_android_BannerAdUnitID, engine::AdFormat::Banner); }

// Also false before OnAwake has set the live manager.
bool AdManager::AreAdsOn() {
  const AdManager* live = _live.get();
  return live && !live->_disableAds;
}

void AdManager::OnAwake() {
  // A second copy must leave before the lines below, or it would point the static worker
  // references at its own object, which is being destroyed.
  if (AdManager* live = _live.get(); live && live != this) {
    // The manager of an earlier scene keeps the network, its ads and the banner.
    scene().Destroy(sceneObject());
    return;
  }
  _live = this;
  sceneObject().KeepOnLoad();
  m_InterstitialAds = sceneObject().GetComponent<InterstitialAds>();
  m_RewardedAds = sceneObject().GetComponent<RewardedAds>();
  m_BannerAds = sceneObject().GetComponent<BannerAds>();
}

void AdManager::OnStart() {
  // With ads disabled this returns before sdkStarted is touched, so the flag still says that the
  // network was not started.
  if (_live.get() != this || _disableAds) return;
  // The exchange returns the old value: the first call gets false and goes on, later ones get true
  // and stop.
  if (std::exchange(sdkStarted, true)) return;
  const engine::Ref<AdManager> self(this);
  engine::AdNetwork::Initialize([self](const engine::AdInitStatus& status) {
    if (AdManager* manager = self.get()) manager->OnInitCallback(status);
  });
}

void AdManager::OnInitCallback(const engine::AdInitStatus& initStatus) {
  // One ready adapter is enough. If none is, the test after the loop stops before it sets
  // _loadsDone, so a later callback could still start the loads.
  bool ready = false;
  for (const engine::AdapterStatus& adapter : initStatus) {
    if (adapter.state != engine::AdapterState::Ready) {
      engine::Log::Info("Adapter: " + adapter.name + " not ready.");
      continue;
    }
    engine::Log::Info("Adapter: " + adapter.name + " is initialized.");
    ready = true;
  }
  // One set of loads per start, however many adapters are ready.
  if (!ready || std::exchange(_loadsDone, true)) return;
  if (InterstitialAds* interstitial = m_InterstitialAds.get()) interstitial->Initialize(InterstitialAdUnitId());
  if (RewardedAds* rewarded = m_RewardedAds.get()) rewarded->Initialize(RewardedAdUnitId());
  if (BannerAds* banner = m_BannerAds.get()) banner->Initialize(BannerAdUnitId());
}

void AdManager::ShowRewarded(RewardType rewardType, RewardedAds::RewardHandler onReward) {
  RewardedAds* rewarded = m_RewardedAds.get();
  // The handler is dropped without being run, so the caller hears nothing back.
  if (!rewarded) {
    engine::Log::Warning("There is no rewarded ad service in the scene; the reward is not offered.");
    return;
  }
  rewarded->ShowRewarded(rewardType, std::move(onReward));
}
