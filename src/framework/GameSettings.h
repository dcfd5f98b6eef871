#pragma once
#include <string>
#include <string_view>

#include "framework/SingletonScriptable.h"

namespace engine::reflect {
template <class T>
class TypeBuilder;
}

namespace KORVEL {

// The game's one settings asset (GameSettings.asset.json in the asset folder): the sound and
// vibration switches, the outside links, the sharing text, the store identity and the developer
// password's hash. Switch changes are written to the key-value store; with `rememberSwitches`
// set the next start reads them back (RecallSwitches), otherwise every start begins with the
// asset's values.
class GameSettings : public SingletonScriptable<GameSettings> {
 public:
  static constexpr std::string_view kSoundKey = "Sound";
  static constexpr std::string_view kVibrateKey = "Vibrate";
  static constexpr std::string_view kAnalyticsKey = "Analytics";
  static constexpr const char* kPlaceholderUrl = "https://www.example.com/";

  static void Describe(engine::reflect::TypeBuilder<GameSettings>& type);

  bool soundStatus = false;  // true while sound is muted
  bool vibrateStatus = false;
  std::string url_Android_PrivacyPolicy = kPlaceholderUrl;
  std::string url_iOS_PrivacyPolicy = kPlaceholderUrl;
  std::string url_Android = kPlaceholderUrl;
  std::string url_iOS = kPlaceholderUrl;
  std::string url_Android_MoreGames = kPlaceholderUrl;
  std::string url_iOS_MoreGames = kPlaceholderUrl;
  std::string shareMessage = "Hey, Check this game out.";
  std::string bundleIdentifier;
  std::string productName;
  // A salted Argon2id hash (engine::PasswordHash); the password itself is kept nowhere. Empty
  // lets no password in.
  std::string developerPasswordHash;
  bool rememberSwitches = false;
  // How the simulated ad network answers when the command line does not say: "ready", "no-fill",
  // "slow-load" or "offline".
  std::string adNetwork = "ready";
  // Analytics events are written (the settings screen's switch; --analytics-off overrides it).
  bool analyticsStatus = true;

  bool SoundStatus() const { return soundStatus; }
  // Also stores "Sound" as "True" or "False".
  void SetSoundStatus(bool muted);
  bool VibrateStatue() const { return vibrateStatus; }
  // Also stores "Vibrate" as "True" or "False".
  void SetVibrateStatue(bool on);
  // With rememberSwitches set, takes the switches stored by an earlier run; a stored value that
  // is neither "True" nor "False" is left aside with a warning.
  void RecallSwitches();
  // Also stores "Analytics" as "True" or "False".
  void SetAnalyticsStatus(bool on);

  // The Android links are the ones the game opens.
  const std::string& PrivacyPolicy() const { return url_Android_PrivacyPolicy; }
  const std::string& AppUrl() const { return url_Android; }
  const std::string& MoreGames() const { return url_Android_MoreGames; }
  std::string ShareImageName() const { return productName + ".png"; }
};

}  // namespace KORVEL
