#pragma once
#include <string>

#include "framework/Singleton.h"
#include "platform/core/Ref.h"
#include "platform/sdk/AdNetwork.h"
#include "services/RewardedAds.h"

class BannerAds;
class InterstitialAds;

namespace engine::reflect {
template <class T>
class TypeBuilder;
}

// The game's one way to the ad network: it starts the network once per run of the program and
// loads one interstitial, one rewarded video and the banner when the network is ready. Its object
// (with the three workers and the ad screen) is kept across scene loads; the copy a later scene
// load brings removes itself. With `_disableAds` nothing is asked of the network, and a rewarded
// request pays out at once.
class AdManager : public KORVEL::Singleton<AdManager> {
 public:
  static void Describe(engine::reflect::TypeBuilder<AdManager>& type);

  bool _disableAds = false;
  std::string m_android_AppId;
  std::string m_iOS_AppId;
  std::string m_android_BannerAdUnitID;
  std::string m_android_InterstitialAdUnitID;
  std::string m_android_RewardedAdUnitID;

  static inline engine::Ref<InterstitialAds> m_InterstitialAds;
  static inline engine::Ref<RewardedAds> m_RewardedAds;
  static inline engine::Ref<BannerAds> m_BannerAds;

  const std::string& AndroidAppId() const { return m_android_AppId; }
  const std::string& iOSAppId() const { return m_iOS_AppId; }
  // The configured unit, or the network's sample unit (test ads) when none is configured.
  std::string InterstitialAdUnitId() const;
  std::string RewardedAdUnitId() const;
  std::string BannerAdUnitId() const;
  // False with ads disabled, and with no live manager.
  static bool AreAdsOn();

  // The entry point for a feature that offers a reward: shows a rewarded video and runs
  // `onReward` on the main thread once it was watched to the end (at once with ads off), before
  // the success alert. Nothing runs when the video is closed early, not available or offline.
  static void ShowRewarded(RewardType rewardType, RewardedAds::RewardHandler onReward);

  void OnInitCallback(const engine::AdInitStatus& initStatus);
  bool loadsDone() const { return _loadsDone; }

 protected:
  void OnAwake() override;
  void OnStart() override;

 private:
  static inline engine::Ref<AdManager> _live;
  bool _loadsDone = false;
};
