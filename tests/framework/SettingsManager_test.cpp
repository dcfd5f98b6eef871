/*
 * Tests a settings screen as the go-between of one shared settings asset and the global audio,
 * haptics and stored preferences. A test sets the asset's fields first, because the screen applies
 * them when it starts, then presses toggles or link buttons and compares the places where a switch
 * is kept. The sound switch has the sense of muted: true means paused audio and a stored "True".
 * Links go to a launcher that records its arguments, so a test can compare the exact command.
 */
#include "framework/SettingsManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/GameSettings.h"
#include "platform/audio/Audio.h"
#include "platform/sdk/Haptics.h"
#include "platform/sdk/WebLinks.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Text.h"
#include "support/WorldFixture.h"

using engine::Audio;
using engine::Haptics;
using engine::LogLevel;
using engine::Prefs;
using KORVEL::GameSettings;
using KORVEL::SettingsManager;

namespace {

using Arguments = std::vector<std::string>;

// A settings screen over the one settings asset of the run, whose fields each test sets and the
// fixture puts back.
class SettingsManagerTest : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    Audio::SetPaused(false);
    settings_ = GameSettings::Instance();
    saved_ = {settings_->soundStatus, settings_->vibrateStatus};
    settings_->url_Android_PrivacyPolicy = "https://www.example.com/privacy/android";
    settings_->url_iOS_PrivacyPolicy = "https://www.example.com/privacy/ios";
    settings_->url_Android = "https://www.example.com/store/android";
    settings_->url_iOS = "https://www.example.com/store/ios";
    settings_->url_Android_MoreGames = "https://www.example.com/more/android";
    settings_->url_iOS_MoreGames = "https://www.example.com/more/ios";
    engine::WebLinks::SetLauncher([this](const Arguments& arguments) {
      launched_.push_back(arguments);
      return true;
    });
    // Messages from the set-up must not count, since tests below compare exact numbers of errors
    // and warnings.
    log_.Clear();
  }
  void TearDown() override {
    // The asset outlives the test, so a switch left changed would become the starting state of the
    // next one.
    settings_->soundStatus = saved_.first;
    settings_->vibrateStatus = saved_.second;
    Audio::SetPaused(false);
    WorldFixture::TearDown();
  }

  // A settings screen, started.
  SettingsManager& OpenScreen() {
    auto& screen = scene().CreateObject("Settings").AddComponent<SettingsManager>();
    // The frame lets the new component start, so fields a test wants applied are set before this
    // call.
    Frames(1);
    return screen;
  }

  GameSettings* settings_ = nullptr;
  std::pair<bool, bool> saved_;
  std::vector<Arguments> launched_;
};

TEST_F(SettingsManagerTest, EveryStartAppliesTheAssetsSoundSwitch) {
  for (const bool muted : {true, false}) {
    // Crossing both values shows that the start also resumes audio: with muted false and paused
    // before true, the output must end up running.
    for (const bool pausedBefore : {true, false}) {
      settings_->soundStatus = muted;
      Audio::SetPaused(pausedBefore);
      OpenScreen();
      EXPECT_EQ(Audio::paused(), muted) << "muted " << muted << ", paused before " << pausedBefore;
    }
  }
  EXPECT_FALSE(Prefs::HasKey("Sound")) << "the start only applies the switch";
}

TEST_F(SettingsManagerTest, ToggleSoundTwiceReturnsToTheStartState) {
  for (const bool muted : {false, true}) {
    settings_->soundStatus = muted;
    SettingsManager& screen = OpenScreen();
    screen.ToggleSound();
    EXPECT_EQ(Audio::paused(), !muted);
    EXPECT_EQ(settings_->SoundStatus(), !muted);
    // The text follows the muted sense: from muted false, the first press stores "True" and the
    // second "False".
    EXPECT_EQ(Prefs::GetString("Sound"), !muted ? "True" : "False");
    screen.ToggleSound();
    EXPECT_EQ(Audio::paused(), muted);
    EXPECT_EQ(settings_->SoundStatus(), muted);
    EXPECT_EQ(Prefs::GetString("Sound"), muted ? "True" : "False") << "the second write describes the first state";
  }
}

TEST_F(SettingsManagerTest, ToggleSoundFollowsTheAudioOutputNotTheAsset) {
  settings_->soundStatus = false;
  SettingsManager& screen = OpenScreen();
  Audio::SetPaused(true);  // paused by something else since the screen started
  // Output and asset now disagree. The toggle flips the output from paused to running and writes
  // that result back; flipping the asset's false instead would leave true and store "True".
  screen.ToggleSound();
  EXPECT_FALSE(Audio::paused());
  EXPECT_FALSE(settings_->SoundStatus());
  EXPECT_EQ(Prefs::GetString("Sound"), "False");
}

TEST_F(SettingsManagerTest, ToggleVibrateStoresTheSwitchAndSetsHapticsToMatch) {
  settings_->vibrateStatus = false;
  Haptics::SetEnabled(false);
  SettingsManager& screen = OpenScreen();
  EXPECT_FALSE(Haptics::IsEnabled()) << "only ToggleVibrate changes the haptics switch";

  screen.ToggleVibrate();
  EXPECT_TRUE(settings_->VibrateStatue());
  EXPECT_EQ(Prefs::GetString("Vibrate"), "True");
  EXPECT_TRUE(Haptics::IsEnabled());

  screen.ToggleVibrate();
  EXPECT_FALSE(settings_->VibrateStatue());
  EXPECT_EQ(Prefs::GetString("Vibrate"), "False");
  EXPECT_FALSE(Haptics::IsEnabled());
  Haptics::Play(engine::HapticPreset::HeavyImpact);
  EXPECT_TRUE(Haptics::Played().empty()) << "the global switch silences the game's haptics";
}

TEST_F(SettingsManagerTest, TheLinkButtonsOpenTheAndroidLinks) {
  struct Case {
    void (SettingsManager::*open)();
    std::string GameSettings::*link;
  };
  SettingsManager& screen = OpenScreen();
  for (const Case& c : {Case{&SettingsManager::OpenPrivacyPolicy, &GameSettings::url_Android_PrivacyPolicy},
                        Case{&SettingsManager::OpenAppURL, &GameSettings::url_Android},
                        Case{&SettingsManager::OpenMoreGames, &GameSettings::url_Android_MoreGames}}) {
    // The check compares the whole list, so it may hold this round's launch only. The iOS fields
    // hold different addresses, so a button that reads the wrong platform's field fails here.
    launched_.clear();
    (screen.*c.open)();
    EXPECT_EQ(launched_, (std::vector<Arguments>{{"xdg-open", settings_->*c.link}}));
  }
}

TEST_F(SettingsManagerTest, ALinkThatIsNoWebAddressIsRefused) {
  settings_->url_Android_MoreGames = "file:///etc/passwd";
  OpenScreen().OpenMoreGames();
  EXPECT_TRUE(launched_.empty());
  EXPECT_EQ(log_.Count(LogLevel::Error), 1u);
}

}  // namespace

// A start after switches were set: the stored values come back only where the asset allows it,
// and the labels show how each switch stands.
TEST_F(SettingsManagerTest, RemembersTheSwitchesWhereTheAssetAllowsAndLabelsShowThem) {
  // TearDown puts back only the sound and vibration switches, so this test restores the third
  // field itself. The checks below are EXPECTs, which carry on after a failure; an ASSERT would
  // return before the restore.
  const bool remembered = settings_->rememberSwitches;
  struct Case {
    bool remember;
    const char* storedSound;
    bool expectMuted;
  };
  // The asset's switches start as false in each round. A stored "True" replaces that when
  // remembering is on and is ignored when it is off; "maybe" leaves the asset's false in place.
  for (const Case& c : {Case{true, "True", true}, Case{true, "False", false}, Case{false, "True", false},
                        Case{true, "maybe", false}}) {
    settings_->rememberSwitches = c.remember;
    settings_->soundStatus = false;
    settings_->vibrateStatus = false;
    // Written anew every round, because the toggles at the end of a round store their own values.
    Prefs::SetString("Sound", c.storedSound);
    Prefs::SetString("Vibrate", "True");
    // OpenScreen would run the frame at once, but the labels have to be attached before the start
    // that fills them.
    SettingsManager& screen = scene().CreateObject("Settings").AddComponent<SettingsManager>();
    auto& soundLabel = scene().CreateObject("SoundLabel").AddComponent<engine::Text>();
    auto& vibrateLabel = scene().CreateObject("VibrateLabel").AddComponent<engine::Text>();
    screen.soundLabel = &soundLabel;
    screen.vibrateLabel = &vibrateLabel;
    Frames(1);
    const std::string context = std::string("remember ") + (c.remember ? "on" : "off") + ", stored " + c.storedSound;
    EXPECT_EQ(settings_->soundStatus, c.expectMuted) << context;
    EXPECT_EQ(Audio::paused(), c.expectMuted) << context;
    // Vibration is stored as "True" every time, so the result equals the remember flag, even
    // beside "maybe": a bad sound value does not stop the vibration value from being read.
    EXPECT_EQ(settings_->vibrateStatus, c.remember) << context;
    EXPECT_EQ(soundLabel.text(), c.expectMuted ? "SOUND: OFF" : "SOUND: ON") << context;
    EXPECT_EQ(vibrateLabel.text(), c.remember ? "VIBRATION: ON" : "VIBRATION: OFF") << context;

    screen.ToggleSound();
    EXPECT_EQ(soundLabel.text(), c.expectMuted ? "SOUND: ON" : "SOUND: OFF") << context;
    screen.ToggleVibrate();
    EXPECT_EQ(vibrateLabel.text(), c.remember ? "VIBRATION: OFF" : "VIBRATION: ON") << context;
  }
  EXPECT_EQ(log_.Count(LogLevel::Warning), 1u) << "the stored value that is no switch";
  settings_->rememberSwitches = remembered;
}
