// The shipped game started on a data folder a careless or hostile user has prepared: links to
// files and folders elsewhere, folders where files belong, huge files, extreme numbers, wrong
// types, deep nesting. Each start says what it found in a clear line, plays on where it can, and
// writes nothing outside the data folder: the folder beside it, which the links point into, is
// listed and read before and after.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "framework/GameIdentity.h"
#include "framework/SaveSystem.h"
#include "platform/app/App.h"
#include "platform/core/Log.h"
#include "platform/input/InputBindings.h"
#include "platform/storage/Files.h"
#include "platform/storage/Prefs.h"
#include "support/GameSceneFixture.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Everything below `root`, links not followed: each entry's kind and, for files, contents.
std::map<std::string, std::string> Snapshot(const std::string& root) {
  std::map<std::string, std::string> seen;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root, error); it != fs::recursive_directory_iterator();
       it.increment(error)) {
    const std::string relative = fs::relative(it->path(), root).string();
    if (it->is_symlink(error)) {
      seen[relative] = "link to " + fs::read_symlink(it->path(), error).string();
    } else if (it->is_directory(error)) {
      seen[relative] = "folder";
    } else {
      seen[relative] = engine::Files::ReadFile(it->path().string()).value_or("<unreadable>");
    }
  }
  return seen;
}

std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

struct HostileCase {
  const char* name;
  // Prepares the data folder; `outside` is a folder beside it holding someone else's files.
  std::function<void(const std::string& data, const std::string& outside)> prepare;
  int exitCode;
  const char* said;           // a part of the line the run must log
  bool clearRecords = false;  // also run the record clean-up of a level change
};

class HostileDataFolder : public ::testing::TestWithParam<HostileCase> {
 protected:
  void SetUp() override { test_support::UseShippedGame(); }
  void TearDown() override { test_support::ForgetShippedAssets(); }

  test_support::TempFolder root_;
};

void Link(const std::string& target, const std::string& at) { fs::create_symlink(target, at); }

TEST_P(HostileDataFolder, SaysWhatItFoundAndWritesNothingOutside) {
  const HostileCase& c = GetParam();
  const std::string data = root_.File("data");
  const std::string outside = root_.File("elsewhere");
  fs::create_directories(data);
  fs::create_directories(outside);
  ASSERT_TRUE(engine::Files::WriteFileAtomic(outside + "/notes.txt", "someone's notes"));
  ASSERT_TRUE(engine::Files::WriteFileAtomic(outside + "/Zone.txt", "someone's file with a record's name"));
  c.prepare(data, outside);
  const auto before = Snapshot(outside);

  engine::LogCapture log;
  engine::AppOptions options;
  options.identity = KORVEL::GameIdentity();
  options.headless = true;
  options.frames = 120;
  options.dataDir = data;
  int exitCode = 0;
  {
    engine::App app(options);
    exitCode = app.Run();
    if (c.clearRecords) KORVEL::SaveSystem::ClearData();
  }
  engine::Prefs::Close();

  EXPECT_EQ(exitCode, c.exitCode);
  bool said = false;
  for (const engine::LogLine& line : log.Lines()) said = said || line.text.find(c.said) != std::string::npos;
  std::string lines;
  for (const engine::LogLine& line : log.Lines()) lines += line.text + "\n";
  EXPECT_TRUE(said) << "nothing said \"" << c.said << "\":\n" << lines;
  EXPECT_EQ(Snapshot(outside), before) << "the run wrote outside its data folder";
}

const HostileCase kCases[] = {
    {"LogIsALink",
     [](const std::string& data, const std::string& outside) {
       Link(outside + "/notes.txt", data + "/bastion-stack.log");
     },
     0, "is a symbolic link"},
    {"StoreIsALink",
     [](const std::string& data, const std::string& outside) {
       Link(outside + "/notes.txt", data + "/" + engine::Prefs::kFileName);
     },
     0, "symbolic link"},
    {"BindingsAreALink",
     [](const std::string& data, const std::string& outside) {
       Link(outside + "/notes.txt", data + "/" + std::string(engine::InputBindings::kFileName));
     },
     0, "is a symbolic link"},
    {"SavesIsALinkToSomeoneElsesFolder",
     [](const std::string& data, const std::string& outside) { Link(outside, data + "/Saves"); }, 0, "symbolic link",
     true},
    {"LockIsALink",
     [](const std::string& data, const std::string& outside) {
       Link(outside + "/notes.txt", data + "/bastion-stack.lock");
     },
     1, "the lock file"},
    {"StoreIsAFolder",
     [](const std::string& data, const std::string&) { fs::create_directories(data + "/" + engine::Prefs::kFileName); },
     0, "cannot open the key-value store"},
    {"BindingsAreAFolder",
     [](const std::string& data, const std::string&) {
       fs::create_directories(data + "/" + std::string(engine::InputBindings::kFileName));
     },
     0, "Is a directory"},
    {"HugeBindings",
     [](const std::string& data, const std::string&) {
       engine::Files::WriteFileAtomic(data + "/" + std::string(engine::InputBindings::kFileName),
                                      "[" + std::string(3 * engine::Files::kMegabyte, ' ') + "]");
     },
     0, "more than 1 MB"},
    {"BindingsWithExtremeNumbersAndWrongTypes",
     [](const std::string& data, const std::string&) {
       engine::Files::WriteFileAtomic(data + "/" + std::string(engine::InputBindings::kFileName),
                                      R"({"buttons": {"Right": [1e39, true, null]}, "keyRampSeconds": -1e308})");
     },
     0, "expected a key name"},
    {"DeeplyNestedBindings",
     [](const std::string& data, const std::string&) {
       engine::Files::WriteFileAtomic(data + "/" + std::string(engine::InputBindings::kFileName), Nested(100000));
     },
     0, "nested deeper than"},
};

INSTANTIATE_TEST_SUITE_P(Cases, HostileDataFolder, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
