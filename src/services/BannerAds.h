#pragma once
#include <memory>
#include <string>

#include "framework/CachedBehaviour.h"

namespace engine {
class BannerView;
namespace reflect {
template <class T>
class TypeBuilder;
}
}  // namespace engine

// The banner at the bottom of the screen. There is at most one banner view: a new load destroys
// the one before. Showing and hiding before a banner exists do nothing.
class BannerAds : public KORVEL::CachedBehaviour {
 public:
  static void Describe(engine::reflect::TypeBuilder<BannerAds>& type);

  BannerAds();
  ~BannerAds() override;

  void Initialize(const std::string& adUnitId);
  void LoadBanner();
  void ShowBanner();
  void HideBanner();

  bool hasBanner() const { return _bannerView != nullptr; }

  void OnDestroy() override;

 private:
  std::string _adUnitId;
  std::unique_ptr<engine::BannerView> _bannerView;
};
