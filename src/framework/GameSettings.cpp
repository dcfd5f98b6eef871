/*
 * Describes the settings fields to the asset reader and carries three switches, sound, vibration
 * and analytics, between the asset and the key-value store. Each setter changes the field and
 * stores it at once, while RecallSwitches goes the other way and has to run after the asset's
 * values are in place, since it overwrites them.
 */
#include "framework/GameSettings.h"

#include "platform/core/Log.h"
#include "platform/reflect/Type.h"
#include "platform/storage/Prefs.h"

namespace KORVEL {

namespace {
void Store(std::string_view key, bool value) { engine::Prefs::SetString(key, value ? "True" : "False"); }

// Leaves `value` untouched when the key is absent or its text is unknown, so the asset's value
// serves as the default. The match is exact: "true" in lower case gets the warning.
void Recall(std::string_view key, bool& value) {
  if (!engine::Prefs::HasKey(key)) return;
  const std::string stored = engine::Prefs::GetString(key);
  if (stored == "True" || stored == "False") {
    value = stored == "True";
  } else {
    engine::Log::Warning("The stored setting " + std::string(key) + " reads \"" + stored +
                         "\", neither True nor False; the game's own value stays.");
  }
}
}  // namespace

void GameSettings::Describe(engine::reflect::TypeBuilder<GameSettings>& type) {
  type.Field("soundStatus", &GameSettings::soundStatus)
      .Field("vibrateStatus", &GameSettings::vibrateStatus)
      .Field("url_Android_PrivacyPolicy", &GameSettings::url_Android_PrivacyPolicy)
      .Field("url_iOS_PrivacyPolicy", &GameSettings::url_iOS_PrivacyPolicy)
      .Field("url_Android", &GameSettings::url_Android)
      .Field("url_iOS", &GameSettings::url_iOS)
      .Field("url_Android_MoreGames", &GameSettings::url_Android_MoreGames)
      .Field("url_iOS_MoreGames", &GameSettings::url_iOS_MoreGames)
      .Field("shareMessage", &GameSettings::shareMessage)
      .Field("bundleIdentifier", &GameSettings::bundleIdentifier)
      .Field("productName", &GameSettings::productName)
      .Field("developerPasswordHash", &GameSettings::developerPasswordHash)
      .Field("rememberSwitches", &GameSettings::rememberSwitches)
      .Field("adNetwork", &GameSettings::adNetwork)
      .Field("analyticsStatus", &GameSettings::analyticsStatus);
}

// The stored flag means muted, so "True" under the sound key is silence.
void GameSettings::SetSoundStatus(bool muted) {
  soundStatus = muted;
  Store(kSoundKey, muted);
}

void GameSettings::RecallSwitches() {
  // The setters store whatever this flag says; it governs only the reading back.
  if (!rememberSwitches) return;
  Recall(kSoundKey, soundStatus);
  Recall(kVibrateKey, vibrateStatus);
  Recall(kAnalyticsKey, analyticsStatus);
}

void GameSettings::SetVibrateStatue(bool on) {
  vibrateStatus = on;
  Store(kVibrateKey, on);
}

void GameSettings::SetAnalyticsStatus(bool on) {
  analyticsStatus = on;
  Store(kAnalyticsKey, on);
}

}  // namespace KORVEL
