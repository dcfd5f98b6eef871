/*
 * Carries out the presses of the settings screen on the shared GameSettings instance. Each toggle
 * updates the matching engine service and the setting, then redraws the labels through
 * ShowSwitches; the link operations hand an address from the settings to WebLinks. The sound
 * switch has the opposite sense to the others: true means paused, while for vibration and
 * analytics true means on. Without a settings instance a press does nothing.
 */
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
  type.Operation("ToggleSound", &SettingsManager::ToggleSound)
      .Operation("ToggleVibrate", &SettingsManager::ToggleVibrate)
      .Operation("ToggleAnalytics", &SettingsManager::ToggleAnalytics)
      .Operation("OpenPrivacyPolicy", &SettingsManager::OpenPrivacyPolicy)
      .Operation("OpenAppURL", &SettingsManager::OpenAppURL)
      .Operation("OpenMoreGames", &SettingsManager::OpenMoreGames);
  type.Field("soundLabel", &SettingsManager::soundLabel)
      .Field("vibrateLabel", &SettingsManager::vibrateLabel)
      .Field("analyticsLabel", &SettingsManager::analyticsLabel);
}

void SettingsManager::OnStart() {
  if (GameSettings* settings = GameSettings::Instance()) {
    // Comes first because the three calls below pass on whatever the fields hold at that moment.
    settings->RecallSwitches();
    engine::Audio::SetPaused(settings->soundStatus);
    engine::Haptics::SetEnabled(settings->vibrateStatus);
    engine::Analytics::SetEnabled(settings->analyticsStatus);
  }
  ShowSwitches();
}

void SettingsManager::ShowSwitches() {
  const GameSettings* settings = GameSettings::Instance();
  if (!settings) return;
  // Inverted against the two labels below, since soundStatus true is the paused state. A missing
  // label is skipped and the others are still set.
  if (engine::Text* label = soundLabel.get()) label->SetText(settings->soundStatus ? "SOUND: OFF" : "SOUND: ON");
  if (engine::Text* label = vibrateLabel.get())
    label->SetText(settings->vibrateStatus ? "VIBRATION: ON" : "VIBRATION: OFF");
  if (engine::Text* label = analyticsLabel.get())
    label->SetText(settings->analyticsStatus ? "ANALYTICS: ON" : "ANALYTICS: OFF");
}

void SettingsManager::ToggleSound() {
  GameSettings* settings = GameSettings::Instance();
  if (!settings) return;
  // Flips what the audio output reports, not the field in the settings; output and settings are
  // then given the same value.
  const bool paused = !engine::Audio::paused();
  engine::Audio::SetPaused(paused);
  settings->SetSoundStatus(paused);
  ShowSwitches();
}

void SettingsManager::ToggleVibrate() {
  GameSettings* settings = GameSettings::Instance();
  if (!settings) return;
  settings->SetVibrateStatue(!settings->vibrateStatus);
  // Read after the setter, so that the vibration gets the new value and not the old one.
  engine::Haptics::SetEnabled(settings->vibrateStatus);
  ShowSwitches();
}

void SettingsManager::ToggleAnalytics() {
  GameSettings* settings = GameSettings::Instance();
  if (!settings) return;
  settings->SetAnalyticsStatus(!settings->analyticsStatus);
  engine::Analytics::SetEnabled(settings->analyticsStatus);
  ShowSwitches();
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
