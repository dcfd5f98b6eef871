/*
 * Checks the settings asset that ships with the game and the two switches that write to the
 * preferences. One test goes through Instance(), while those that read the asset otherwise load a
 * separate copy with LoadShipped and so leave the shared object alone. Storage goes one way: a
 * setter writes text under its key, but a fresh load takes the switches from the asset.
 */
#include "framework/GameSettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "platform/scene/AssetRegistry.h"
#include "platform/sdk/PasswordHash.h"
#include "platform/sdk/WebLinks.h"
#include "platform/storage/Prefs.h"
#include "support/WorldFixture.h"

using KORVEL::GameSettings;

namespace {

class GameSettingsTest : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    RegisterGameTypes();
  }
};

// The asset shipped in the asset folder, read afresh.
std::unique_ptr<GameSettings> LoadShipped() {
  std::vector<std::unique_ptr<GameSettings>> found = engine::AssetRegistry::LoadAll<GameSettings>();
  // A count other than one fails the test without stopping it. With no asset the caller gets null,
  // which is why callers assert on the pointer before using it.
  EXPECT_EQ(found.size(), 1u) << "the game ships exactly one settings asset";
  return found.empty() ? nullptr : std::move(found.front());
}

TEST_F(GameSettingsTest, TheShippedAssetIsFoundAndNamesTheGame) {
  GameSettings* settings = GameSettings::Instance();
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(log_.Lines().empty()) << "found among the shipped assets, not made in memory";
  EXPECT_EQ(settings->productName, "Bastion Stack");
  EXPECT_EQ(settings->ShareImageName(), "Bastion Stack.png");
  EXPECT_FALSE(settings->soundStatus);
  EXPECT_FALSE(settings->vibrateStatus);
  // Addresses are compared instead of texts, so this shows which member is returned even if two
  // links were equal.
  EXPECT_EQ(&settings->PrivacyPolicy(), &settings->url_Android_PrivacyPolicy);
  EXPECT_EQ(&settings->AppUrl(), &settings->url_Android);
  EXPECT_EQ(&settings->MoreGames(), &settings->url_Android_MoreGames);
}

TEST_F(GameSettingsTest, TheShippedLinksAreWebAddressesTheGameWillOpen) {
  const std::unique_ptr<GameSettings> settings = LoadShipped();
  ASSERT_TRUE(settings);
  for (const std::string* link :
       {&settings->url_Android_PrivacyPolicy, &settings->url_iOS_PrivacyPolicy, &settings->url_Android,
        &settings->url_iOS, &settings->url_Android_MoreGames, &settings->url_iOS_MoreGames}) {
    EXPECT_TRUE(engine::WebLinks::IsAllowed(*link)) << *link;
    // A separate check, so that a link IsAllowed accepts under another scheme would still fail.
    EXPECT_TRUE(link->starts_with("https://")) << *link;
    EXPECT_NE(*link, GameSettings::kPlaceholderUrl) << "set in the asset";
  }
}

TEST_F(GameSettingsTest, TheShippedDeveloperPasswordIsOnlyAnArgon2idHash) {
  const std::unique_ptr<GameSettings> settings = LoadShipped();
  ASSERT_TRUE(settings);
  // A password stored as plain text would lack this prefix, which names the hash algorithm.
  EXPECT_TRUE(settings->developerPasswordHash.starts_with("$argon2id$")) << settings->developerPasswordHash;
  for (const char* guess : {"", "password", "developer", "Bastion Stack"})
    EXPECT_FALSE(engine::PasswordHash::Verify(settings->developerPasswordHash, guess)) << guess;
}

TEST_F(GameSettingsTest, WritingASwitchStoresItAsTrueOrFalse) {
  // Ties a preference key to the setter and getter of its switch, so that both switches run
  // through the same loop.
  struct Switch {
    std::string_view key;
    void (GameSettings::*set)(bool);
    bool (GameSettings::*get)() const;
  };
  GameSettings settings;
  for (const Switch& s : {Switch{"Sound", &GameSettings::SetSoundStatus, &GameSettings::SoundStatus},
                          Switch{"Vibrate", &GameSettings::SetVibrateStatue, &GameSettings::VibrateStatue}}) {
    // Writing false after true also shows that the stored "True" is replaced.
    for (const bool value : {true, false}) {
      (settings.*s.set)(value);
      EXPECT_EQ((settings.*s.get)(), value) << s.key;
      EXPECT_EQ(engine::Prefs::GetString(s.key), value ? "True" : "False") << s.key;
    }
  }
}

TEST_F(GameSettingsTest, StoredSwitchesAreNeverReadBack) {
  // The stored values contradict the asset, where both switches are off, so reading them back
  // would show.
  engine::Prefs::SetString("Sound", "True");
  engine::Prefs::SetString("Vibrate", "True");
  const std::unique_ptr<GameSettings> settings = LoadShipped();
  ASSERT_TRUE(settings);
  EXPECT_FALSE(settings->soundStatus);
  EXPECT_FALSE(settings->vibrateStatus);
}

}  // namespace
