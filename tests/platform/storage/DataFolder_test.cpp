/*
 * Checks how the data folder is chosen: an override set by the program comes first, then the
 * variable the game names, then XDG_DATA_HOME, then HOME. The choice is process-wide state that is
 * kept once made, so a test sets the variables, calls Reset and then asks for Path. The fixture
 * names a game before each test and clears the identity and the choice after it, and its
 * SavedVariable members then put the environment back.
 */
#include "platform/storage/DataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/TempFolder.h"

namespace engine {
namespace {

// Keeps the variables the choice depends on and puts them back afterwards.
class SavedVariable {
 public:
  explicit SavedVariable(const char* name) : name_(name) {
    // Copied, because a later setenv may invalidate the pointer getenv returned. An unset variable
    // stays nullopt, which differs from one set to an empty string.
    if (const char* value = std::getenv(name)) value_ = value;
  }
  ~SavedVariable() {
    if (value_) {
      ::setenv(name_, value_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  void Set(const std::optional<std::string>& value) const {
    if (value) {
      ::setenv(name_, value->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  // A bare pointer, so the name must outlive this object; string literals do, and so does the
  // string inside the constant kGame.
  const char* name_;
  std::optional<std::string> value_;
};

// A game that names its folder and its variable; the engine has no names of its own.
const AppIdentity kGame{"Some Game", "some-game", "SOME_GAME_DATA_DIR"};

class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { DataFolder::SetIdentity(kGame); }
  void TearDown() override {
    DataFolder::SetIdentity(AppIdentity{});
    DataFolder::Reset();
  }

  // Members are destroyed in reverse order, so the variables are restored before the folder they
  // may point into goes.
  test_support::TempFolder temp;
  SavedVariable home{"HOME"};
  SavedVariable xdg{"XDG_DATA_HOME"};
  SavedVariable env{kGame.dataFolderVariable.c_str()};
};

TEST_F(DataFolderTest, OverrideBeatsEnvironmentBeatsXdgBeatsHome) {
  struct Case {
    const char* name;
    std::optional<std::string> override, env, xdg;
    std::string expected;  // below the temporary folder
  };
  const std::string root = temp.Path();
  const Case cases[] = {
      {"override wins", root + "/cli/", root + "/env", root + "/xdg", "/cli"},
      {"environment next", std::nullopt, root + "/env", root + "/xdg", "/env"},
      {"xdg next", std::nullopt, std::nullopt, root + "/xdg", "/xdg/some-game"},
      {"home last", std::nullopt, std::nullopt, std::nullopt, "/home/.local/share/some-game"},
      {"empty values count as unset", std::nullopt, "", "", "/home/.local/share/some-game"},
      {"relative xdg is ignored", std::nullopt, std::nullopt, "relative", "/home/.local/share/some-game"},
  };
  home.Set(root + "/home");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    env.Set(c.env);
    xdg.Set(c.xdg);
    // Reset must come before SetOverride, since it drops an override as well as the kept choice.
    DataFolder::Reset();
    if (c.override) DataFolder::SetOverride(*c.override);

    const std::string path = DataFolder::Path();
    EXPECT_EQ(path, root + c.expected);
    EXPECT_TRUE(std::filesystem::is_directory(path)) << "the folder and its parents are created on first use";
  }
}

// Told who it is, the folder is chosen again under the new names; a game without a variable is
// moved by none.
TEST_F(DataFolderTest, TheFolderIsNamedAfterTheGameItIsTold) {
  xdg.Set(temp.File("xdg"));
  env.Set(temp.File("env"));
  DataFolder::Reset();
  ASSERT_EQ(DataFolder::Path(), temp.File("env"));

  // The variable set above still holds the env folder, but this identity names no variable, so the
  // choice falls through to XDG_DATA_HOME.
  DataFolder::SetIdentity({"Other Game", "other-game", ""});
  EXPECT_EQ(DataFolder::Path(), temp.File("xdg/other-game"));
  DataFolder::SetIdentity(AppIdentity{});
  EXPECT_EQ(DataFolder::Path(), temp.File("xdg/unnamed-game")) << "a program that says nothing";
  DataFolder::SetOverride(temp.File("cli"));
  DataFolder::SetIdentity(kGame);
  EXPECT_EQ(DataFolder::Path(), temp.File("cli")) << "the override stays";
}

TEST_F(DataFolderTest, ChoiceIsKeptUntilOverriddenOrReset) {
  env.Set(temp.File("env"));
  DataFolder::Reset();
  ASSERT_EQ(DataFolder::Path(), temp.File("env"));

  env.Set(temp.File("later"));
  EXPECT_EQ(DataFolder::Path(), temp.File("env")) << "the folder must not move under a running game";

  DataFolder::SetOverride(temp.File("cli"));
  EXPECT_EQ(DataFolder::Path(), temp.File("cli"));
  DataFolder::Reset();
  EXPECT_EQ(DataFolder::Path(), temp.File("later"));
}

}  // namespace
}  // namespace engine
