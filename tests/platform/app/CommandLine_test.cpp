/*
 * Feeds argument lists to ParseCommandLine and checks the three ways it can end: options to play
 * with, a refusal, or a text to print and stop. An unset exit code means the game goes on to
 * start, which is different from an exit code of 0. The tables give each argument list with the
 * options or the error line it must produce. Folder failures come from real files in a temporary
 * folder or from injected write errors.
 */
#include "platform/app/CommandLine.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/storage/StorageFaults.h"
#include "support/TempFolder.h"

using namespace engine;

namespace {
// Five levels make 0 to 4 the valid range; the limits in the errors and in the help text below
// follow from this count.
const CommandLineRules kRules{.title = "Test Game 9.9", .levelCount = 5};

class CommandLineTest : public ::testing::Test {
 protected:
  // The program name goes in first, as a shell would pass it. The pointers are collected only
  // after that insertion, which may move the strings, and they stay valid just for the call
  // because args is local.
  CommandLine Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "bastion-stack");
    std::vector<const char*> argv;
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    return ParseCommandLine(static_cast<int>(argv.size()), argv.data(), kRules);
  }
  // Text without a line break is returned whole, since substr then takes npos as its length.
  static std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }
  // Leaves an empty file, used where a folder is expected.
  std::string MakeFile(const std::string& name) {
    const std::string path = temp_.File(name);
    std::FILE* file = std::fopen(path.c_str(), "w");
    std::fclose(file);
    return path;
  }

  test_support::TempFolder temp_;
};

TEST_F(CommandLineTest, AcceptedValuesReachTheOptions) {
  // Neither new nor inner exists yet, so both levels have to be created.
  const std::string fresh = temp_.File("new/inner");
  const struct {
    std::vector<std::string> args;
    std::function<void(const AppOptions&)> check;
  } cases[] = {
      {{},
       [](const AppOptions& o) {
         EXPECT_FLOAT_EQ(o.speed, 1.0f);
         EXPECT_EQ(o.frames, -1);
         // Seed and level can be unset, which keeps "not given" apart from an explicit 0; the row
         // for --level 0 relies on that.
         EXPECT_FALSE(o.seed);
         EXPECT_FALSE(o.level) << "without --level the stored level is played";
         EXPECT_EQ(o.title, "Test Game 9.9");
         EXPECT_FALSE(o.inspector) << "the inspector waits for developer mode";
       }},
      {{"--inspector"}, [](const AppOptions& o) { EXPECT_TRUE(o.inspector); }},
      {{"--speed", "50"}, [](const AppOptions& o) { EXPECT_FLOAT_EQ(o.speed, 50.0f); }},
      {{"--speed", "0.25"}, [](const AppOptions& o) { EXPECT_FLOAT_EQ(o.speed, 0.25f); }},
      {{"--speed", "100"}, [](const AppOptions& o) { EXPECT_FLOAT_EQ(o.speed, 100.0f); }},
      {{"--level", "0"}, [](const AppOptions& o) { EXPECT_EQ(o.level, 0); }},
      {{"--level", "4"}, [](const AppOptions& o) { EXPECT_EQ(o.level, 4); }},
      {{"--frames", "0"}, [](const AppOptions& o) { EXPECT_EQ(o.frames, 0); }},
      {{"--ads", "no-fill"}, [](const AppOptions& o) { EXPECT_EQ(o.adNetwork, "no-fill"); }},
      {{"--ads", "offline"}, [](const AppOptions& o) { EXPECT_EQ(o.adNetwork, "offline"); }},
      {{"--analytics-off"}, [](const AppOptions& o) { EXPECT_TRUE(o.analyticsOff); }},
      {{"--frames", "600"}, [](const AppOptions& o) { EXPECT_EQ(o.frames, 600); }},
      {{"--seed", "4294967295"}, [](const AppOptions& o) { EXPECT_EQ(o.seed, 4294967295u); }},
      {{"--window", "1920x1080"},
       [](const AppOptions& o) {
         EXPECT_EQ(o.width, 1920);
         EXPECT_EQ(o.height, 1080);
       }},
      {{"--data-dir", fresh},
       [&](const AppOptions& o) {
         EXPECT_EQ(o.dataDir, fresh);
         // Parsing has a lasting effect here: the folder is made and tested for writing at once,
         // before any App exists.
         EXPECT_TRUE(std::filesystem::is_directory(fresh)) << "created with its parents";
         EXPECT_TRUE(std::filesystem::is_empty(fresh)) << "the probe file is gone";
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const CommandLine command = Parse(c.args);
    // Tests that no exit code is set; a code of 0 would fail here, as it means stop.
    EXPECT_FALSE(command.exitCode) << command.error;
    EXPECT_EQ(command.error, "");
    c.check(command.options);
  }
}

TEST_F(CommandLineTest, RefusedValuesStopWithOneClearLine) {
  const std::string file = MakeFile("a-file");
  // The rows sit close to the limits: 101 for a speed of at most 100, 5 for levels up to 4, and
  // 4294967296, one above the largest 32-bit seed. 1e-50 is above 0 as written but smaller than
  // any float can hold, so it would become 0. A number too large for an int is out of range, not
  // "not a whole number".
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--speed", "nan"}, "--speed: nan is not a finite number"},
      {{"--speed", "inf"}, "--speed: inf is not a finite number"},
      {{"--speed", "0"}, "--speed: 0 is out of range; the speed is above 0 and at most 100"},
      {{"--speed", "-2"}, "--speed: -2 is out of range; the speed is above 0 and at most 100"},
      {{"--speed", "101"}, "--speed: 101 is out of range; the speed is above 0 and at most 100"},
      {{"--speed", "1e-50"}, "--speed: 1e-50 is out of range; the speed is above 0 and at most 100"},
      {{"--speed", "fast"}, "--speed: fast is not a number"},
      {{"--level", "5"}, "--level: 5 is out of range; levels are 0 to 4"},
      {{"--level", "99"}, "--level: 99 is out of range; levels are 0 to 4"},
      {{"--level", "-1"}, "--level: -1 is out of range; levels are 0 to 4"},
      {{"--level", "two"}, "--level: two is not a whole number"},
      {{"--frames", "abc"}, "--frames: abc is not a whole number"},
      {{"--frames", "1.5"}, "--frames: 1.5 is not a whole number"},
      {{"--frames", "-1"}, "--frames: -1 is out of range; frames are 0 to 2147483647"},
      {{"--frames", "99999999999"}, "--frames: 99999999999 is out of range; frames are 0 to 2147483647"},
      {{"--seed", "4294967296"}, "--seed: 4294967296 is out of range; seeds are 0 to 4294967295"},
      {{"--data-dir", file}, "--data-dir: " + file + " is a file, not a folder"},
      {{"--data-dir", file + "/saves"}, "--data-dir: cannot create the folder " + file + "/saves: Not a directory"},
      {{"--data-dir", ""}, "--data-dir: the folder's name is empty"},
      {{"--window", "1920"}, "--window: 1920 is not a size in pixels such as 1920x1080"},
      {{"--window", "0x600"}, "--window: 0x600 is out of range; each side is 1 to 16384 pixels"},
      {{"--window", "800x99999"}, "--window: 800x99999 is out of range; each side is 1 to 16384 pixels"},
      {{"--volume", "3"}, "The following arguments were not expected: 3 --volume"},
      {{"--ads", "Offline"},
       "--ads: Offline is not an ad network mode; the modes are ready, no-fill, slow-load and offline"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const CommandLine command = Parse(c.args);
    EXPECT_EQ(command.exitCode, CommandLine::kBadUsage);
    // Only the first line is fixed, so more text may follow it.
    EXPECT_EQ(FirstLine(command.error), c.error);
    // Refusals go to the error text alone, never to the normal output.
    EXPECT_EQ(command.out, "");
  }
}

// The folder refuses the probe file, as a read-only one would (root writes in one whatever its
// mode says, so the refusal is made to happen).
TEST_F(CommandLineTest, AReadOnlyDataFolderIsRefused) {
  const std::string folder = temp_.File("read-only");
  // The folder exists beforehand, so creating it cannot be what fails; only the probe write can.
  std::filesystem::create_directory(folder);
  // EACCES is the error a missing permission gives, and its system text ends the message below.
  StorageFaults::Inject(StorageFaults::Operation::WriteFile, EACCES);
  const CommandLine command = Parse({"--data-dir", folder});
  EXPECT_EQ(command.exitCode, CommandLine::kBadUsage);
  EXPECT_EQ(FirstLine(command.error), "--data-dir: cannot write in the folder " + folder + ": Permission denied");
}

// A full or failing disk still lets the game start: the player is told once a save fails.
TEST_F(CommandLineTest, AFullOrFailingDataFolderIsStillPlayedIn) {
  // The same probe write fails as in the test above, but with another error number, and that alone
  // turns a refusal into a start.
  for (const int error : {ENOSPC, EIO}) {
    SCOPED_TRACE(error);
    StorageFaults::Inject(StorageFaults::Operation::WriteFile, error);
    const CommandLine command = Parse({"--data-dir", temp_.Path()});
    EXPECT_FALSE(command.exitCode) << command.error;
  }
}

TEST_F(CommandLineTest, HelpAndVersionStopWithoutAnError) {
  const CommandLine help = Parse({"--help"});
  // Here the code is set and is 0: the program stops, but successfully.
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.error, "");
  // The 4 is the level count of 5 less one, so the help must take it from the rules.
  EXPECT_NE(help.out.find("Start at level N, 0 to 4"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("(above 0, at most 100)"), std::string::npos) << help.out;

  const CommandLine version = Parse({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  // The whole output is compared, so the title stands alone with a single line break.
  EXPECT_EQ(version.out, "Test Game 9.9\n");
}
}  // namespace
