/*
 * Owns a single bottom banner view: Initialize stores the unit id that LoadBanner builds the view
 * from, and showing or hiding acts on that view.
 */
#include "services/BannerAds.h"

#include "platform/reflect/Type.h"
#include "platform/sdk/AdNetwork.h"
#include "services/AdManager.h"

void BannerAds::Describe(engine::reflect::TypeBuilder<BannerAds>& /*type*/) {}

BannerAds::BannerAds() = default;
BannerAds::~BannerAds() = default;

void BannerAds::Initialize(const std::string& adUnitId) {
  _adUnitId = adUnitId;
  // The ads switch is checked here, not in LoadBanner, which loads whenever it is called.
  if (AdManager::AreAdsOn()) LoadBanner();
}

void BannerAds::LoadBanner() {
  if (_bannerView) _bannerView->Destroy();
  _bannerView = std::make_unique<engine::BannerView>(_adUnitId, engine::AdSize::Banner, engine::AdPosition::Bottom);
  _bannerView->LoadAd(engine::AdRequest{});
}

void BannerAds::ShowBanner() {
  if (_bannerView) _bannerView->Show();
}

void BannerAds::HideBanner() {
  if (_bannerView) _bannerView->Hide();
}

void BannerAds::OnDestroy() {
  if (_bannerView) _bannerView->Destroy();
  _bannerView.reset();
}
