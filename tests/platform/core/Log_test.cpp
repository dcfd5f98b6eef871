/*
 * Checks the log against real files in a temporary folder: lines are added after what the file
 * already held, and a symbolic link at the log path is refused in favour of the console.
 * Log::SetFile changes state shared by the whole process: a path opens the file, an empty string
 * closes it, and the fixture closes it after each test.
 */
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/storage/Files.h"
#include "support/TempFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class LogFileTest : public ::testing::Test {
 protected:
  void TearDown() override { Log::SetFile(""); }

  test_support::TempFolder temp;
  const std::string logPath = temp.File("bastion-stack.log");
};

TEST_F(LogFileTest, LinesAreAppendedToTheFile) {
  ASSERT_TRUE(Files::WriteFileAtomic(logPath, "earlier run\n"));
  Log::SetFile(logPath);
  Log::Info("first");
  Log::Warning("second");
  Log::SetFile("");
  Log::Info("after the file was closed");

  const std::string text = Files::ReadFile(logPath).value_or("");
  EXPECT_TRUE(text.starts_with("earlier run\n")) << text;
  EXPECT_NE(text.find("[info] first\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[warning] second\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("after"), std::string::npos) << text;
}

TEST_F(LogFileTest, ALinkAtTheLogFileIsNotFollowedAndTheLogStaysOnTheConsole) {
  const std::string target = temp.File("someone-elses.txt");
  ASSERT_TRUE(Files::WriteFileAtomic(target, "not a log"));
  fs::create_symlink(target, logPath);
  // Capturing starts before SetFile because the warning about the link is logged during that call.
  LogCapture log;

  Log::SetFile(logPath);
  Log::Info("a line for the log");

  EXPECT_EQ(Files::ReadFile(target), "not a log");
  EXPECT_TRUE(fs::is_symlink(logPath));
  EXPECT_EQ(log.Lines(),
            (std::vector<LogLine>{
                {LogLevel::Warning, "the log file " + logPath + " is a symbolic link; logging to the console only"},
                {LogLevel::Info, "a line for the log"}}));
}

}  // namespace
}  // namespace engine
