// The shipped game on a disk that fills up or fails under it: it plays on to the end of the run,
// and on a healthy disk again finds the progress it had saved before, in a sound store.
#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>
#include <string>

#include "autoplay/AutoplayBot.h"
#include "framework/GameIdentity.h"
#include "framework/GameStatics.h"
#include "framework/Singleton.h"
#include "platform/app/App.h"
#include "platform/storage/Files.h"
#include "platform/storage/Prefs.h"
#include "platform/storage/SaveHealth.h"
#include "platform/storage/StorageFaults.h"
#include "support/GameSceneFixture.h"
#include "support/TempFolder.h"

namespace {

using engine::StorageFaults::Operation;

constexpr const char* kProbeKey = "DiskFaultsProbe";

class DiskFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::UseShippedGame();
    engine::App::SetAutoplay([this](engine::World& world) { AutoplayBot::Start(world, bot_); });
  }
  void TearDown() override {
    engine::App::SetAutoplay({});
    engine::StorageFaults::Clear();
    test_support::ForgetShippedAssets();
  }

  // One run of the game, as one start of the program would be.
  int Play(int frames, bool autoplay = false) {
    KORVEL::GameStatics::Reset();
    engine::AppOptions options;
    options.identity = KORVEL::GameIdentity();
    options.headless = true;
    options.autoplay = autoplay;
    options.frames = frames;
    options.dataDir = data_.Path();
    engine::App app(options);
    return app.Run();
  }

  bool KeptDamagedCopy() const {
    for (const std::string& name : engine::Files::ListFiles(data_.Path()))
      if (name.find(".damaged-") != std::string::npos) return true;
    return false;
  }

  test_support::TempFolder data_;
  std::ostringstream bot_;
};

TEST_F(DiskFaults, TheGamePlaysOnOverAFailingDiskAndKeepsWhatItHadSaved) {
  struct Case {
    const char* name;
    int error;
  };
  const Case cases[] = {{"full", ENOSPC}, {"failing", EIO}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Play(60), 0);
    engine::Prefs::SetInt(kProbeKey, 41);
    ASSERT_TRUE(engine::Prefs::Save());
    engine::Prefs::Close();

    // From here on every write of the store and of the files in the data folder fails.
    for (const Operation operation : {Operation::WriteStore, Operation::WriteFile})
      engine::StorageFaults::Inject(operation, c.error, 1 << 30);
    engine::Prefs::Reopen();
    // The bot plays until enemies fall, and every fall stores the wallet at once.
    EXPECT_EQ(Play(6000, true), 0) << "the game stopped on the failing disk";
    EXPECT_TRUE(engine::SaveHealth::Failing()) << "the run's saves never met the failing disk\n" << bot_.str();
    EXPECT_NE(bot_.str().find("enemy fallen"), std::string::npos) << "the bot did not play on\n" << bot_.str();
    engine::StorageFaults::Clear();
    engine::SaveHealth::Reset();
    engine::Prefs::Close();

    ASSERT_EQ(Play(60), 0);
    EXPECT_FALSE(KeptDamagedCopy()) << "the store was found damaged";
    EXPECT_EQ(engine::Prefs::GetInt(kProbeKey, 0), 41) << "what was saved before the fault is gone";
    engine::Prefs::DeleteKey(kProbeKey);
    engine::Prefs::Close();
  }
}

}  // namespace
