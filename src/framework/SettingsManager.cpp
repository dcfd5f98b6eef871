#include "framework/SettingsManager.h"

#include "framework/GameSettings.h"
#include "platform/audio/Audio.h"
#include "platform/reflect/Type.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/Haptics.h"
#include "platform/sdk/WebLinks.h"
#include "platform/ui/Text.h"

namespace KORVEL {

void SettingsManager::Describe(engine::reflect::TypeBuilder<SettingsManager>& type) {
  type.Field("analyticsLabel", &SettingsManager::analyticsLabel);
  type.Operation("ToggleSound", &SettingsManager::ToggleSound)
      .Operation("ToggleVibrate", &SettingsManager::ToggleVibrate)
      .Operation("ToggleAnalytics", &SettingsManager::ToggleAnalytics)
      .Operation("OpenPrivacyPolicy", &SettingsManager::OpenPrivacyPolicy)
      .Operation("OpenAppURL", &SettingsManager::OpenAppURL)
      .Operation("OpenMoreGames", &SettingsManager::OpenMoreGames);
}

void SettingsManager::OnStart() {
  const GameSettings* settings = GameSettings::Instance();
  if (!settings) return;
  engine::Audio::SetPaused(settings->soundStatus);
  engine::Analytics::SetEnabled(settings->analyticsStatus);
  ShowAnalyticsStatus(settings->analyticsStatus);
}

void SettingsManager::ToggleSound() {
  GameSettings* settings = GameSettings::Instance();
  if (!settings) return;
  const bool paused = !engine::Audio::paused();
  engine::Audio::SetPaused(paused);
  settings->SetSoundStatus(paused);
}

void SettingsManager::ToggleVibrate() {
  GameSettings* settings = GameSettings::Instance();
  if (!settings) return;
  settings->SetVibrateStatue(!settings->vibrateStatus);
  engine::Haptics::SetEnabled(settings->vibrateStatus);
}

void SettingsManager::ToggleAnalytics() {
  GameSettings* settings = GameSettings::Instance();
  if (!settings) return;
  settings->SetAnalyticsStatus(!settings->analyticsStatus);
  engine::Analytics::SetEnabled(settings->analyticsStatus);
  ShowAnalyticsStatus(settings->analyticsStatus);
}

void SettingsManager::ShowAnalyticsStatus(bool on) {
  if (engine::Text* label = analyticsLabel.get()) label->SetText(on ? "ANALYTICS ON" : "ANALYTICS OFF");
}

void SettingsManager::OpenPrivacyPolicy() {
  if (const GameSettings* settings = GameSettings::Instance()) engine::WebLinks::Open(settings->PrivacyPolicy());
}

void SettingsManager::OpenAppURL() {
  if (const GameSettings* settings = GameSettings::Instance()) engine::WebLinks::Open(settings->AppUrl());
}

void SettingsManager::OpenMoreGames() {
  if (const GameSettings* settings = GameSettings::Instance()) engine::WebLinks::Open(settings->MoreGames());
}

}  // namespace KORVEL
