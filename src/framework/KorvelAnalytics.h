#pragma once
#include <string>

#include "framework/CachedBehaviour.h"
#include "platform/core/Ref.h"
#include "platform/sdk/Analytics.h"

namespace engine::reflect {
template <class T>
class TypeBuilder;
}

namespace KORVEL {

// The one front for the analytics and social services: level progression and design events go
// through it, and it starts both services when the game starts. The first copy lives on a root
// object of its own, kept across scene loads; a copy a later scene load brings removes only
// itself. It also hears the player's answer to the tracking request, whatever the answer, the
// analytics service starts.
class KorvelAnalytics : public CachedBehaviour, public engine::TrackingAuthorizationListener {
 public:
  static inline engine::Ref<KorvelAnalytics> instance;

  static void Describe(engine::reflect::TypeBuilder<KorvelAnalytics>& type);

  void LogLevelStartedEvent(int levelNo);
  void LogLevelCompleteEvent(int levelNo);
  void LogLevelFailedEvent(int levelNo);
  void LogUnlockItemEvent(const std::string& name);
  void LogTotalUnlockEvent(const std::string& name);
  void LogUpgradeEvent(const std::string& name);

  void TrackingNotDetermined() override { StartAnalytics(); }
  void TrackingRestricted() override { StartAnalytics(); }
  void TrackingDenied() override { StartAnalytics(); }
  void TrackingAuthorized() override { StartAnalytics(); }

  void OnCreate() override;

 private:
  static void StartAnalytics();
  static void StartSocial();
  static void OnSocialInitComplete();
  static void OnGameShown(bool isGameShown);

  friend struct KorvelAnalyticsStatics;
  // The time scale in effect when the social network's screen covered the game.
  static inline float scaleBeforeHidden_ = 1.0f;
  static inline bool hidden_ = false;
};

}  // namespace KORVEL
