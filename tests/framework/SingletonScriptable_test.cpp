/*
 * Checks how a settings type finds its single instance: from a registered loader, by creating one
 * in memory when nothing is shipped, or not at all while quitting. Ship registers a counting
 * loader and keeps weak handles to what it made, so a test can tell which asset was kept and how
 * often loading ran. The log capture shows which path was taken, and TearDown resets the quit
 * flags and the registry that the tests share.
 */
#include "framework/SingletonScriptable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/Singleton.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/scene/AssetRegistry.h"

using engine::LogLevel;
using engine::LogLine;

// Each case has a settings type of its own: an asset, once found, stays for the whole run.
// They live in the global namespace so that their full type names read as in the game.
struct NoSettings : KORVEL::SingletonScriptable<NoSettings> {
  // A value other than zero, so the test can see that the instance made in memory carries its
  // member defaults.
  int volume = 7;
};
struct OneSettings : KORVEL::SingletonScriptable<OneSettings> {};
struct TwoSettings : KORVEL::SingletonScriptable<TwoSettings> {};
struct QuitSettings : KORVEL::SingletonScriptable<QuitSettings> {};
struct SceneQuitSettings : KORVEL::SingletonScriptable<SceneQuitSettings> {};

namespace {

std::string Prefix(const std::string& type) { return "[SingletonScriptable<" + type + ">] "; }

// Registers a loader for T that makes `count` fresh assets per load and remembers them.
template <class T>
std::vector<engine::Ref<T>>& Ship(int count, int& loads) {
  // One list per T, static so that the loader can still append after this function has returned.
  // The handles do not own the assets, which leave through the returned vector; a handle turns
  // empty once its asset is destroyed.
  static std::vector<engine::Ref<T>> made;
  // The counter is captured by reference and belongs to the calling test, so the loader must not
  // run once that test body has ended.
  engine::AssetRegistry::Register<T>([count, &loads](const std::string&) {
    ++loads;
    std::vector<std::unique_ptr<T>> found;
    for (int i = 0; i < count; ++i) {
      found.push_back(std::make_unique<T>());
      made.emplace_back(found.back().get());
    }
    return found;
  });
  return made;
}

class SingletonScriptableTest : public ::testing::Test {
 protected:
  // Both quit flags are static and outlast the fixture. One left on would make Instance return
  // null in later tests.
  void TearDown() override {
    KORVEL::SingletonScriptable<>::SetQuitting(false);
    KORVEL::Singleton<>::SetQuitting(false);
    engine::AssetRegistry::Clear();
  }
  engine::LogCapture log_;
};

TEST_F(SingletonScriptableTest, NoShippedAssetMakesAnEmptyOneInMemoryOnce) {
  NoSettings* settings = NoSettings::Instance();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->volume, 7);
  // The second read returns the same object and adds no log line, so creation happened once.
  EXPECT_EQ(NoSettings::Instance(), settings);
  EXPECT_EQ(log_.Lines(),
            (std::vector<LogLine>{{LogLevel::Info, Prefix("NoSettings") +
                                                       "An instance is needed in the scene and no existing "
                                                       "instances were found, so a new instance will be "
                                                       "created."}}));
}

TEST_F(SingletonScriptableTest, OneShippedAssetIsUsedAndLoadedOnlyOnce) {
  int loads = 0;
  const auto& made = Ship<OneSettings>(1, loads);
  OneSettings* settings = OneSettings::Instance();
  EXPECT_EQ(OneSettings::Instance(), settings);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].get(), settings);
  EXPECT_EQ(loads, 1);
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(SingletonScriptableTest, SurplusAssetsAreDestroyedAndTheFirstKept) {
  int loads = 0;
  const auto& made = Ship<TwoSettings>(2, loads);
  TwoSettings* settings = TwoSettings::Instance();
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0].get(), settings);
  // The loader made two assets and the log counts both, but only the first survives: the handle to
  // the second is already empty after the first read.
  EXPECT_FALSE(made[1]);
  EXPECT_EQ(TwoSettings::Instance(), settings);
  EXPECT_EQ(log_.Lines(),
            (std::vector<LogLine>{{LogLevel::Warning,
                                   Prefix("TwoSettings") +
                                       "There should never be more than one SingletonScriptable of type TwoSettings in "
                                       "the scene, but 2 were found. The first instance found will be used, and all "
                                       "others will be destroyed."}}));
}

TEST_F(SingletonScriptableTest, WhileQuittingNothingIsReturnedAndEachReadWarns) {
  // The notification goes to a temporary, yet its effect remains, because the flag is static and
  // shared through SingletonScriptable<>. The flag of Singleton<> stays off.
  QuitSettings().OnApplicationQuit();
  ASSERT_TRUE(KORVEL::SingletonScriptable<>::Quitting());
  EXPECT_FALSE(KORVEL::Singleton<>::Quitting());
  EXPECT_EQ(QuitSettings::Instance(), nullptr);
  EXPECT_EQ(QuitSettings::Instance(), nullptr);
  const LogLine warning{LogLevel::Warning,
                        Prefix("QuitSettings") + "Instance will not be returned because the application is quitting."};
  // Two reads give two identical warnings; the message is not limited to the first.
  EXPECT_EQ(log_.Lines(), (std::vector<LogLine>{warning, warning}));
}

TEST_F(SingletonScriptableTest, SceneServicesQuittingLeavesSettingsAvailable) {
  // The reverse of the previous case: the scene services' flag is on, and the settings lookup must
  // not consult it.
  KORVEL::Singleton<>::SetQuitting(true);
  EXPECT_NE(SceneQuitSettings::Instance(), nullptr);
}

}  // namespace
