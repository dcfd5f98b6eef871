/*
 * Runs the file helpers against a real temporary folder and checks both what is left on disk and
 * what is logged. FilesTest pairs that folder with a log capture, so a test can tell a quiet
 * refusal, such as reading an absent file, from a failure reported as an error. Failures the disk
 * would not produce by itself are injected through StorageFaults. MoveAsideTest adds a fixed time
 * zone and a fixed time, so the names of files moved aside can be spelled out in full.
 */
#include "platform/storage/Files.h"
#include "platform/storage/StorageFaults.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "platform/core/Log.h"
#include "support/TempFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
  // Matches a part of the line, so a test can look for the path and the reason separately;
  // warnings do not count.
  bool LoggedErrorMentioning(std::string_view text) const {
    for (const LogLine& line : log.Lines()) {
      if (line.level == LogLevel::Error && line.text.find(text) != std::string::npos) return true;
    }
    return false;
  }

  test_support::TempFolder temp;
  LogCapture log;
};

TEST_F(FilesTest, AtomicWriteCreatesThenReplacesAndLeavesNoTemporary) {
  const std::string path = temp.File("record.txt");
  ASSERT_TRUE(Files::WriteFileAtomic(path, "first version, longer than the second"));
  ASSERT_TRUE(Files::WriteFileAtomic(path, "second"));

  EXPECT_EQ(Files::ReadFile(path), "second");
  EXPECT_EQ(Files::ListFiles(temp.Path()), std::vector<std::string>{"record.txt"});
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// Both rows fail at different steps: without its folder the temporary cannot be created, while a
// folder as target is met at the very end.
TEST_F(FilesTest, FailedAtomicWriteLeavesTheOldStateAndLogsTheFileAndReason) {
  struct Case {
    const char* name;
    std::string target;
    const char* reason;
  };
  // The target being a folder makes the rename fail after the temporary was written in full.
  ASSERT_TRUE(Files::CreateFolders(temp.File("occupied/inner")));
  const Case cases[] = {
      {"missing folder", temp.File("missing/record.txt"), "No such file or directory"},
      {"target is a folder", temp.File("occupied"), "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, an error logged for the first row could satisfy the checks of the second.
    log.Clear();
    EXPECT_FALSE(Files::WriteFileAtomic(c.target, "new"));
    EXPECT_TRUE(LoggedErrorMentioning(c.target));
    EXPECT_TRUE(LoggedErrorMentioning(c.reason));
  }
  EXPECT_TRUE(fs::is_directory(temp.File("occupied/inner")));
  // ListFiles leaves out folders, so the occupied one does not show up here and any name found
  // would be a leftover.
  EXPECT_TRUE(Files::ListFiles(temp.Path()).empty()) << "a temporary was left behind";
}

// The folder refuses the temporary file, as a read-only one would (for every user, root too).
TEST_F(FilesTest, AtomicWriteIntoAnUnwritableFolderKeepsTheOldFile) {
  const std::string folder = temp.File("locked");
  const std::string path = folder + "/record.txt";
  ASSERT_TRUE(Files::CreateFolders(folder));
  ASSERT_TRUE(Files::WriteFileAtomic(path, "old"));
  // Injected after the old version is written, so the fault meets the second write and not the
  // preparation.
  StorageFaults::Inject(StorageFaults::Operation::WriteFile, EACCES);

  EXPECT_FALSE(Files::WriteFileAtomic(path, "new"));
  EXPECT_EQ(Files::ReadFile(path), "old");
  EXPECT_EQ(Files::ListFiles(folder), std::vector<std::string>{"record.txt"});
  EXPECT_TRUE(LoggedErrorMentioning(path));
}

TEST_F(FilesTest, ReadFileReturnsEveryByteAndNothingForAbsentFiles) {
  // Longer than one read buffer, with zero bytes and bytes above 127.
  std::string bytes;
  // Since 7 is odd, i * 7 runs through all 256 byte values before repeating: i = 37 gives 259,
  // stored as 3. A read that stops at a zero byte or loses a block would change the result.
  for (int i = 0; i < 100000; ++i) bytes.push_back(static_cast<char>(i * 7));
  ASSERT_TRUE(Files::WriteFileAtomic(temp.File("blob.bin"), bytes));

  EXPECT_EQ(Files::ReadFile(temp.File("blob.bin")), bytes);
  EXPECT_EQ(Files::ReadFile(temp.File("absent.bin")), std::nullopt);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u) << "an absent file is not an error";

  // A folder exists but has no contents to read, so unlike an absent file it gives nullopt and a
  // logged error.
  EXPECT_EQ(Files::ReadFile(temp.Path()), std::nullopt);
  EXPECT_TRUE(LoggedErrorMentioning(temp.Path()));
}

// A file up to the limit reads whole; one byte more is refused without a logged error, for the
// caller to say what the file is for. A pipe has no size to check first, so the read itself stops.
TEST_F(FilesTest, ReadFileRefusesAFileOverItsLimit) {
  ASSERT_TRUE(Files::WriteFileAtomic(temp.File("bindings.json"), std::string(40000, 'k')));
  // The file holds 40000 bytes: a limit of 40000 lets it through and 39999 does not. A limit of 0
  // means that nothing fits, not that there is no limit.
  const struct {
    std::size_t limit;
    bool reads;
  } cases[] = {{40000, true}, {39999, false}, {0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    bool tooLarge = !c.reads;
    EXPECT_EQ(Files::ReadFile(temp.File("bindings.json"), Files::Links::Follow, c.limit, &tooLarge).has_value(),
              c.reads);
    EXPECT_EQ(tooLarge, !c.reads);
  }
  bool tooLarge = false;
  // The device reports no useful size and never ends, so a check of the size beforehand would let
  // it pass and an unlimited read would not return.
  EXPECT_EQ(Files::ReadFile("/dev/zero", Files::Links::Follow, Files::kKilobyte, &tooLarge), std::nullopt);
  EXPECT_TRUE(tooLarge);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  EXPECT_EQ(Files::TooLargeText(Files::kMegabyte), "the file holds more than 1 MB");
}

TEST_F(FilesTest, ExistsDeleteAndListSeeRegularFilesOnly) {
  ASSERT_TRUE(Files::WriteFileAtomic(temp.File("b.txt"), "b"));
  ASSERT_TRUE(Files::WriteFileAtomic(temp.File("a.txt"), "a"));
  ASSERT_TRUE(Files::CreateFolders(temp.File("sub/deeper")));
  ASSERT_TRUE(Files::WriteFileAtomic(temp.File("sub/inside.txt"), "not directly inside"));

  // Written as b then a but listed in sorted order, without the folder and without the file inside
  // it.
  EXPECT_EQ(Files::ListFiles(temp.Path()), (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_TRUE(Files::FileExists(temp.File("a.txt")));
  EXPECT_FALSE(Files::FileExists(temp.File("sub")));
  EXPECT_FALSE(Files::FileExists(temp.File("nothing.txt")));

  EXPECT_TRUE(Files::DeleteFile(temp.File("a.txt")));
  // Deleting a file that is already gone returns false, yet the error count at the end shows it is
  // not logged as an error.
  EXPECT_FALSE(Files::DeleteFile(temp.File("a.txt")));
  EXPECT_FALSE(Files::FileExists(temp.File("a.txt")));
  EXPECT_TRUE(Files::ListFiles(temp.File("no-such-folder")).empty());
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(FilesTest, LinksAreSeenAsLinksAndCanBeRefusedOnRead) {
  ASSERT_TRUE(Files::WriteFileAtomic(temp.File("file"), "contents"));
  fs::create_directory(temp.File("folder"));
  fs::create_symlink(temp.File("file"), temp.File("to-file"));
  fs::create_directory_symlink(temp.File("folder"), temp.File("to-folder"));
  fs::create_symlink(temp.File("nowhere"), temp.File("dangling"));
  // KindOf describes the entry itself and does not follow it, so a link to a folder and a link to
  // nothing are both Link. A path that goes through a regular file, as file/below does, counts as
  // Missing.
  const std::pair<const char*, Files::EntryKind> kinds[] = {
      {"file", Files::EntryKind::File},          {"folder", Files::EntryKind::Folder},
      {"to-file", Files::EntryKind::Link},       {"to-folder", Files::EntryKind::Link},
      {"dangling", Files::EntryKind::Link},      {"nowhere", Files::EntryKind::Missing},
      {"file/below", Files::EntryKind::Missing},
  };
  for (const auto& [name, kind] : kinds) EXPECT_EQ(Files::KindOf(temp.File(name)), kind) << name;
  // Unlike ListFiles, this listing includes folders and links, a dangling one too.
  EXPECT_EQ(Files::ListEntries(temp.Path()),
            (std::vector<std::string>{"dangling", "file", "folder", "to-file", "to-folder"}));

  EXPECT_EQ(Files::ReadFile(temp.File("to-file")), "contents");
  // The same link was readable just above with the default, so the refusal comes from the link and
  // not from its target.
  EXPECT_EQ(Files::ReadFile(temp.File("to-file"), Files::Links::Refuse), std::nullopt);
  EXPECT_EQ(Files::ReadFile(temp.File("file"), Files::Links::Refuse), "contents");
}

TEST_F(FilesTest, AppendedLinesRotateAtTheLimitAndALinkIsNeverWrittenThrough) {
  const std::string path = temp.File("events.jsonl");
  // With a limit of 10, two lines of 4 bytes fit together as 8. The next 6 would make 14, so the
  // old contents move to the .1 file and the new line starts a fresh one.
  ASSERT_TRUE(Files::AppendLineAtomic(path, "one\n", 10));
  ASSERT_TRUE(Files::AppendLineAtomic(path, "two\n", 10));
  EXPECT_EQ(Files::ReadFile(path), "one\ntwo\n");
  ASSERT_TRUE(Files::AppendLineAtomic(path, "three\n", 10)) << "8 + 6 bytes pass the limit";
  EXPECT_EQ(Files::ReadFile(path), "three\n");
  EXPECT_EQ(Files::ReadFile(path + ".1"), "one\ntwo\n");
  // This line has 29 bytes and could not fit even in an empty file. The earlier line is still
  // moved out first, so the file ends up holding this one alone.
  ASSERT_TRUE(Files::AppendLineAtomic(path, "a line longer than the limit\n", 10));
  EXPECT_EQ(Files::ReadFile(path), "a line longer than the limit\n") << "a long line still lands, whole";

  ASSERT_TRUE(Files::WriteFileAtomic(temp.File("elsewhere"), "kept"));
  fs::create_symlink(temp.File("elsewhere"), temp.File("linked.jsonl"));
  // The limit of 100 is far above the 4 bytes behind the link plus the 2 new ones, so rotation
  // plays no part in the refusal.
  EXPECT_FALSE(Files::AppendLineAtomic(temp.File("linked.jsonl"), "x\n", 100));
  EXPECT_EQ(Files::ReadFile(temp.File("elsewhere")), "kept");
  EXPECT_TRUE(LoggedErrorMentioning("linked.jsonl"));
}

// A regular file stands where a parent folder would be needed, so the child cannot be made.
TEST_F(FilesTest, CreateFoldersBelowAFileFailsWithAnError) {
  ASSERT_TRUE(Files::WriteFileAtomic(temp.File("plain"), "x"));
  EXPECT_FALSE(Files::CreateFolders(temp.File("plain/child")));
  EXPECT_TRUE(LoggedErrorMentioning(temp.File("plain/child")));
}

// Sets the time zone to UTC for each test, because the expected names contain a wall-clock time
// that would otherwise depend on the machine. The C library takes up a changed TZ when tzset is
// called, so both setting and restoring end with it.
class MoveAsideTest : public FilesTest {
 protected:
  void SetUp() override {
    if (const char* zone = std::getenv("TZ")) savedZone_ = zone;
    ::setenv("TZ", "UTC", 1);
    ::tzset();
  }
  void TearDown() override {
    if (savedZone_) {
      ::setenv("TZ", savedZone_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

  // 2024-03-05 07:08:09 UTC.
  const std::chrono::system_clock::time_point when = std::chrono::system_clock::from_time_t(1709622489);

 private:
  // Stays nullopt when TZ was unset, so TearDown removes the variable again; an empty TZ would
  // mean UTC instead of the system's own zone.
  std::optional<std::string> savedZone_;
};

TEST_F(MoveAsideTest, NamesTheCopyByTimeAndNeverOverwritesAnEarlierOne) {
  const std::string path = temp.File("prefs.sqlite3");
  const std::string stamped = path + ".damaged-20240305-070809";
  // All three moves use the same time, so the second and third find the plain name taken and have
  // to count up: -1, then -2.
  const std::string expected[] = {stamped, stamped + "-1", stamped + "-2"};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(Files::WriteFileAtomic(path, "copy " + std::to_string(i)));
    EXPECT_EQ(Files::MoveAside(path, when), expected[i]);
    // The original name must be free again, or the next round would replace a file that is still
    // there.
    EXPECT_FALSE(Files::FileExists(path));
  }
  // Read back after the last move, so a later copy landing on an earlier one would show as wrong
  // contents.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Files::ReadFile(expected[i]), "copy " + std::to_string(i));
}

TEST_F(MoveAsideTest, AnAbsentFileCannotBeMovedAside) {
  // Here an absent file is an error: the caller asked for something to be preserved, and nothing
  // was.
  EXPECT_EQ(Files::MoveAside(temp.File("absent"), when), std::nullopt);
  EXPECT_TRUE(LoggedErrorMentioning(temp.File("absent")));
}

}  // namespace
}  // namespace engine
