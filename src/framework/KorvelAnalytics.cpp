/*
 * Starts the social SDK and the analytics service from one component kept across scene loads, and
 * turns game events into analytics events. OnCreate lets a single copy live and starts the social
 * side at once; analytics starts directly, except on iOS, where it waits for the answer to the
 * tracking request. The social SDK reports through static callbacks, so the time scale they save
 * is static as well and has a reset registered with GameStatics.
 */
#include "framework/KorvelAnalytics.h"

#include "framework/GameStatics.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/reflect/Type.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace KORVEL {

struct KorvelAnalyticsStatics {
  static void Reset() {
    KorvelAnalytics::hidden_ = false;
    KorvelAnalytics::scaleBeforeHidden_ = 1.0f;
  }
};

namespace {
// Its value is not read; the constant exists so that the lambda registers the reset during static
// initialisation.
[[maybe_unused]] const bool kResets = [] {
  GameStatics::OnReset(&KorvelAnalyticsStatics::Reset);
  return true;
}();
}  // namespace

void KorvelAnalytics::Describe(engine::reflect::TypeBuilder<KorvelAnalytics>& /*type*/) {}

void KorvelAnalytics::OnCreate() {
  if (KorvelAnalytics* live = instance.get(); live && live != this) {
    // The component only: whatever else its object carries belongs to the new scene.
    scene().Destroy(*this);
    // Leaves before instance is taken and the services are started, so a second copy has no effect
    // on either.
    return;
  }
  CachedBehaviour::OnCreate();
  instance = this;
  sceneObject().KeepOnLoad();
  StartSocial();
  if (engine::Device::Platform() == engine::RuntimePlatform::IPhonePlayer) {
    engine::Analytics::RequestTrackingAuthorization(*this);
  } else {
    StartAnalytics();
  }
}

void KorvelAnalytics::StartAnalytics() {
  // The four tracking answers all end here, so a repeated answer must not initialise the service
  // twice.
  if (!engine::Analytics::IsInitialized()) engine::Analytics::Initialize();
}

void KorvelAnalytics::StartSocial() {
  if (engine::SocialSdk::IsInitialized()) {
    engine::Log::Info("App Activated");
    engine::SocialSdk::ActivateApp();
    return;
  }
  engine::Log::Info("Init Called");
  engine::SocialSdk::Init(&KorvelAnalytics::OnSocialInitComplete, &KorvelAnalytics::OnGameShown);
}

void KorvelAnalytics::OnSocialInitComplete() {
  if (!engine::SocialSdk::IsInitialized()) {
    engine::Log::Warning("The social network failed to initialise.");
    return;
  }
  engine::SocialSdk::ActivateApp();
  engine::Log::Info("Init Called Successfully");
}

void KorvelAnalytics::OnGameShown(bool isGameShown) {
  // The scale in effect before is put back (a paused game stays paused); --speed is the run's
  // speed, apart from the scale, so it is never touched here.
  if (!isGameShown) {
    // A repeated hide must not save again: with scale 1 the first saves 1 and sets 0, a second
    // would save 0, and showing the game would leave it frozen.
    if (hidden_) return;
    hidden_ = true;
    scaleBeforeHidden_ = engine::Time::timeScale();
    engine::Time::SetTimeScale(0.0f);
  } else if (hidden_) {
    // Reached only after a hide, so a lone "shown" report leaves the current scale as it is.
    hidden_ = false;
    engine::Time::SetTimeScale(scaleBeforeHidden_);
  }
}

void KorvelAnalytics::LogLevelStartedEvent(int levelNo) {
  engine::Analytics::NewProgressionEvent(engine::ProgressionStatus::Start, std::to_string(levelNo));
}

void KorvelAnalytics::LogLevelCompleteEvent(int levelNo) {
  engine::Analytics::NewProgressionEvent(engine::ProgressionStatus::Complete, std::to_string(levelNo));
}

void KorvelAnalytics::LogLevelFailedEvent(int levelNo) {
  engine::Analytics::NewProgressionEvent(engine::ProgressionStatus::Fail, std::to_string(levelNo));
}

void KorvelAnalytics::LogUnlockItemEvent(const std::string& name) {
  // The name follows a fixed prefix: "Ufo" is sent as "ItemUnlocked : Ufo".
  engine::Analytics::NewDesignEvent("ItemUnlocked : " + name);
}

void KorvelAnalytics::LogTotalUnlockEvent(const std::string& name) {
  engine::Analytics::NewDesignEvent("TotalItemUnlocked : " + name);
}

void KorvelAnalytics::LogUpgradeEvent(const std::string& name) {
  engine::Analytics::NewDesignEvent("Upgrades : " + name);
}

}  // namespace KORVEL
