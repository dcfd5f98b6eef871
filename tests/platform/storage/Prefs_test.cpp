/*
 * Follows the shared preferences from one data folder to another and back. Prefs keeps its store
 * open between calls, so a change of DataFolder takes effect only after Reopen or Close.
 */
#include "platform/storage/Prefs.h"

#include <gtest/gtest.h>

#include "platform/storage/DataFolder.h"
#include "platform/storage/Files.h"
#include "support/TempFolder.h"

namespace engine {
namespace {

TEST(PrefsTest, LivesInTheDataFolderAndFollowsItWhenReopened) {
  test_support::TempFolder temp;
  Prefs::SetInt("LevelIndex", 3);
  Prefs::SetString("Sound", "True");
  EXPECT_TRUE(Files::FileExists(temp.File(Prefs::kFileName)));
  EXPECT_EQ(Prefs::GetInt("LevelIndex"), 3);
  EXPECT_TRUE(Prefs::Save());

  DataFolder::SetOverride(temp.File("other"));
  Prefs::Reopen();
  // A different folder means a different, empty store.
  EXPECT_FALSE(Prefs::HasKey("LevelIndex"));
  EXPECT_TRUE(Files::FileExists(temp.File("other/prefs.sqlite3")));

  DataFolder::SetOverride(temp.Path());
  Prefs::Close();
  // The value 3 comes from the first file, which the switch left untouched.
  EXPECT_EQ(Prefs::GetInt("LevelIndex"), 3) << "the next call opens the store again";
  EXPECT_EQ(Prefs::GetString("Sound"), "True");
  Prefs::DeleteAll();
  EXPECT_FALSE(Prefs::HasKey("Sound"));
}

}  // namespace
}  // namespace engine
