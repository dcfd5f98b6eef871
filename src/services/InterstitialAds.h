#pragma once
#include <atomic>
#include <memory>
#include <string>

#include "framework/CachedBehaviour.h"

namespace engine {
class InterstitialAd;
namespace reflect {
template <class T>
class TypeBuilder;
}
}  // namespace engine

// The full-screen ad shown between levels. One shows only when 15 s of game time have passed
// since the previous attempt or close, and never again in a run once a rewarded video has paid
// out; every refused attempt starts the wait over.
class InterstitialAds : public KORVEL::CachedBehaviour {
 public:
  static constexpr float TIME_VAR_LIMIT = 15.0f;

  static void Describe(engine::reflect::TypeBuilder<InterstitialAds>& type);

  InterstitialAds();
  ~InterstitialAds() override;

  void Initialize(const std::string& adUnitId);
  void LoadInterstitial();
  // True when the ad went on screen.
  bool ShowInterstitial();
  void InterstitialAdClosed();

  float timeVar() const { return _timeVar; }
  bool hasAd() const { return _interstitial != nullptr; }

  void OnUpdate() override;
  void OnDestroy() override;

 private:
  std::string _adUnitId;
  std::unique_ptr<engine::InterstitialAd> _interstitial;
  float _timeVar = 0.0f;
  // Set by the network's thread, read by the frame update. Each ad object has its own flag, so a
  // late notice of an ad already replaced cannot reach the next one.
  std::shared_ptr<std::atomic<bool>> _isClosed;
};
