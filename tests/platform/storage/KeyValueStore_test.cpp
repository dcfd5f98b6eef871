/*
 * Tests the SQLite-backed key-value store, from plain round trips to damaged files, links and
 * failing disks. Each Set commits at once, and a value that cannot be written waits in memory,
 * where reads still find it, until a later write or Save gets it to disk. Tests therefore look at
 * the store from several sides: through the same object, after reopening, through a second
 * connection, and in the log and the notices for the player. The fixtures differ in what surrounds
 * the store: a sound folder, a damaged file, a link to someone else's store, or a disk with
 * injected faults.
 */
#include "platform/storage/KeyValueStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "platform/core/Log.h"
#include "platform/storage/Files.h"
#include "platform/storage/SaveHealth.h"
#include "platform/storage/SqliteMemory.h"
#include "platform/storage/StorageFaults.h"
#include "support/AllocationCounter.h"
#include "support/TempFolder.h"

namespace engine {
namespace {

using namespace std::string_literals;

class KeyValueStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(store.Open(path)); }

  // Closing first means the values read afterwards come from the file and not from anything the
  // old connection held.
  void Reopen() {
    store.Close();
    ASSERT_TRUE(store.Open(path));
  }

  // Files beside the store whose names mark them as kept damaged copies.
  std::vector<std::string> KeptCopies() const {
    std::vector<std::string> kept;
    for (const std::string& name : Files::ListFiles(temp.File("saves"))) {
      if (name.find(".damaged-") != std::string::npos) kept.push_back(temp.File("saves/" + name));
    }
    return kept;
  }

  // The order matters: path is built from temp, and store is destroyed before the folder it writes
  // into is removed.
  test_support::TempFolder temp;
  const std::string path = temp.File("saves/store.sqlite3");
  KeyValueStore store;
};

TEST_F(KeyValueStoreTest, EachKindRoundTripsExactlyAndSurvivesReopening) {
  const int ints[] = {0, -1, 42, INT_MIN, INT_MAX};
  // Floats are compared exactly: a float widened to SQLite's double and narrowed again is
  // unchanged, even the smallest denormal.
  const float floats[] = {0.1f, -3.5e-8f, std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min()};
  // The s suffix keeps the zero byte and what follows it, giving 9 bytes where a plain literal
  // would end after 4. The last string sits exactly at the limit and must be accepted.
  const std::string strings[] = {"", "True", "ünïcødé ✓", "with\0zero"s,
                                 std::string(KeyValueStore::kMaxStringBytes, 'x')};
  for (int i = 0; i < 5; ++i) store.SetInt("int" + std::to_string(i), ints[i]);
  for (int i = 0; i < 4; ++i) store.SetFloat("float" + std::to_string(i), floats[i]);
  for (int i = 0; i < 5; ++i) store.SetString("string" + std::to_string(i), strings[i]);

  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "same session" : "after reopening");
    // The default of 7 is not among the stored values, so a value that got lost cannot pass for
    // one that was read.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(store.GetInt("int" + std::to_string(i), 7), ints[i]);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(store.GetFloat("float" + std::to_string(i), 7.0f), floats[i]);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(store.GetString("string" + std::to_string(i), "default"), strings[i]);
    Reopen();
  }
}

TEST_F(KeyValueStoreTest, AbsentKeysAndOtherKindsGiveTheDefault) {
  EXPECT_EQ(store.GetInt("absent", 1), 1);
  EXPECT_EQ(store.GetFloat("absent", 2.5f), 2.5f);
  EXPECT_EQ(store.GetString("absent", "none"), "none");

  store.SetInt("value", 5);
  // Kinds are not converted: an int 5 is not read as 5.0 or as the text 5, and the caller gets its
  // default.
  EXPECT_EQ(store.GetFloat("value", 2.5f), 2.5f);
  EXPECT_EQ(store.GetString("value", "none"), "none");

  store.SetString("value", "5");
  EXPECT_EQ(store.GetInt("value", -1), -1) << "a new kind replaces the old value";
  EXPECT_EQ(store.GetString("value"), "5");

  store.SetFloat("value", 5.0f);
  EXPECT_EQ(store.GetInt("value", -1), -1);
  EXPECT_EQ(store.GetFloat("value"), 5.0f);
}

// A string past the limit is refused on the way in, and one that reached the file by another
// writer reads as the default, so a damaged store cannot fill the memory.
TEST_F(KeyValueStoreTest, StringsPastTheLimitAreRefusedBothWays) {
  LogCapture log;
  const std::string longest(KeyValueStore::kMaxStringBytes, 'x');
  store.SetString("name", longest);
  EXPECT_EQ(store.GetString("name"), longest);
  // One byte past the limit. The single warning counted below belongs to this call; the string
  // exactly at the limit caused none.
  store.SetString("name", longest + "y");
  EXPECT_EQ(store.GetString("name"), longest) << "the refused string leaves the old one";
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);

  // A plain SQLite connection goes round the check in SetString, which is how an overlong value
  // can get into the file.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  const std::string update = "UPDATE kv SET value = '" + longest + "y' WHERE key = 'name'";
  ASSERT_EQ(sqlite3_exec(other, update.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  // Cleared so that the next count covers the read alone.
  log.Clear();
  EXPECT_EQ(store.GetString("name", "default"), "default");
  ASSERT_EQ(log.Count(LogLevel::Warning), 1u);
  EXPECT_NE(log.Lines().back().text.find("\"name\""), std::string::npos) << log.Lines().back().text;
}

TEST_F(KeyValueStoreTest, HasDeleteAndDeleteAll) {
  store.SetInt("a", 1);
  store.SetFloat("b", 2.0f);
  store.SetString("c", "3");
  EXPECT_TRUE(store.HasKey("a"));
  EXPECT_TRUE(store.HasKey("b"));
  EXPECT_TRUE(store.HasKey("c"));
  EXPECT_FALSE(store.HasKey("A")) << "keys are case sensitive";

  store.DeleteKey("b");
  // Deleting a key that was not stored does nothing and leaves the others alone.
  store.DeleteKey("never stored");
  EXPECT_FALSE(store.HasKey("b"));
  EXPECT_EQ(store.GetFloat("b", -1.0f), -1.0f);
  EXPECT_TRUE(store.HasKey("a"));

  store.DeleteAll();
  EXPECT_FALSE(store.HasKey("a"));
  EXPECT_FALSE(store.HasKey("c"));
  store.SetInt("a", 9);
  EXPECT_EQ(store.GetInt("a"), 9) << "the store stays usable after DeleteAll";
}

TEST_F(KeyValueStoreTest, KeysAreDataNeverSql) {
  const std::string keys[] = {
      "x'); DROP TABLE t;--",
      "x'); DROP TABLE kv;--",
      "' OR '1'='1",
      "\"",
      "'",
      "",
      "%",
      "_",
      "a\0b"s,
      "a",
      "key with spaces",
      "Ufo1.5",
      "ключ",
  };
  for (const std::string& key : keys) EXPECT_FALSE(store.HasKey(key)) << "wildcards must not match: " << key;
  // Each key stores its own index, so two keys taken for one would show. If a key were cut at its
  // zero byte, the ninth would become the tenth, and reading it would give 9 instead of 8.
  for (int i = 0; i < static_cast<int>(std::size(keys)); ++i) store.SetInt(keys[i], i);
  Reopen();
  for (int i = 0; i < static_cast<int>(std::size(keys)); ++i) EXPECT_EQ(store.GetInt(keys[i], -1), i) << keys[i];

  store.DeleteKey("%");
  EXPECT_TRUE(store.HasKey("a")) << "deleting a wildcard key deletes only that key";
}

TEST_F(KeyValueStoreTest, WritesAreVisibleToAnotherConnectionWithoutSave) {
  store.SetInt("Money", 250);
  // Opened while the first store is still open and before any Save, so the value can be seen only
  // if SetInt has committed it.
  KeyValueStore other;
  ASSERT_TRUE(other.Open(path));
  EXPECT_EQ(other.GetInt("Money"), 250);
  EXPECT_TRUE(store.Save());
}

TEST_F(KeyValueStoreTest, RewritingStoredKeysTakesNoNewMemoryAndEachWriteIsStoredAtOnce) {
  // SetUp has already opened a store, which is too late for SQLite to accept a new allocator, so
  // this expects the recycled blocks to be in use by now.
  ASSERT_TRUE(SqliteMemory::Install()) << "the store's memory is in place before SQLite starts";
  // The two strings have the same length and the keys stay the same, so each round rewrites rows
  // of unchanged size. Quarters are exact in a float: 1399 / 4 is 349.75.
  auto writeAll = [&](int i) {
    store.SetInt("Money", i);
    store.SetFloat("Volume", static_cast<float>(i) / 4.0f);
    store.SetString("Sound", i % 2 ? "True" : "Fals");
  };
  KeyValueStore reader;
  ASSERT_TRUE(reader.Open(path));
  // Enough writes for the journal to be moved into the file once, as it is every 1000 pages.
  for (int i = 0; i < 400; ++i) writeAll(i);

  // Taken after the warm-up, when the caches and the journal have reached their working size;
  // measured earlier, the first growth would count as a leak.
  const std::size_t blocks = SqliteMemory::SystemBlocks();
  ASSERT_GT(blocks, 0u) << "SQLite takes its memory from the recycled blocks";
  int lastSeen = -1;
  // The rounds run from 400 to 1399 with a read at every hundredth. The last read is therefore at
  // 1300, while the last value written is 1399.
  const long allocations = test_support::AllocationsDuring([&] {
    for (int i = 400; i < 1400; ++i) {
      writeAll(i);
      if (i % 100 == 0) lastSeen = store.GetInt("Money");
    }
  });
  EXPECT_EQ(SqliteMemory::SystemBlocks(), blocks) << "every block SQLite needs for a rewrite is reused";
  // Where allocations are not counted, the number says nothing and is not checked.
  if (test_support::kAllocationsCounted) {
    EXPECT_EQ(allocations, 0);
  }
  EXPECT_EQ(lastSeen, 1300);
  EXPECT_EQ(reader.GetInt("Money"), 1399) << "a write is committed before it returns";
  EXPECT_EQ(reader.GetFloat("Volume"), 1399 / 4.0f);
  reader.Close();
  Reopen();
  EXPECT_EQ(store.GetInt("Money"), 1399);
  // 1399 is odd, so the last round stored this one of the two strings.
  EXPECT_EQ(store.GetString("Sound"), "True");
}

// Each case leaves damaged bytes at the store's path and returns them.
struct DamageCase {
  const char* name;
  // The returned bytes are later compared with the copy kept aside, so they must be exactly what
  // was left in the file.
  std::string (*damage)(const std::string& path);
};

std::string WriteGarbage(const std::string& path) {
  // An SQLite file begins with a fixed header text; this one does not, so it is recognisably no
  // database at all.
  const std::string garbage = "this was never a database\n" + std::string(4096, '\x5a');
  Files::WriteFileAtomic(path, garbage);
  return garbage;
}

std::string TruncateARealStore(const std::string& path) {
  {
    KeyValueStore full;
    full.Open(path);
    for (int i = 0; i < 300; ++i) full.SetString("key" + std::to_string(i), std::string(200, 'v'));
  }  // closing moves the journal into the file
  // Read after the store is closed; before that, part of the rows could still be in the journal
  // beside the file.
  std::string bytes = Files::ReadFile(path).value_or("");
  // The start of the file, header included, stays intact, but half of the pages it accounts for
  // are gone. The 300 values alone make 60000 bytes, so the cut goes through real data, and a look
  // at the header would not be enough to notice it.
  bytes.resize(bytes.size() / 2);
  Files::WriteFileAtomic(path, bytes);
  return bytes;
}

// Adds the kind of damage as a parameter to the store fixture, whose SetUp has a sound store open
// at the path before the damage is done.
class DamagedStoreTest : public KeyValueStoreTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedStoreTest, IsKeptAsideWithAWarningAndAFreshStoreOpens) {
  store.SetInt("before", 1);
  // Closed before the damage, so no open connection can write to the file or hold on to its old
  // contents.
  store.Close();
  const std::string damaged = GetParam().damage(path);
  ASSERT_FALSE(damaged.empty());

  // Starts after the damage is done, so the counts below cover the reopening and what follows it.
  LogCapture log;
  ASSERT_TRUE(store.Open(path));
  EXPECT_FALSE(store.HasKey("before"));
  EXPECT_FALSE(store.HasKey("key1"));

  const std::vector<std::string> kept = KeptCopies();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(Files::ReadFile(kept[0]), damaged) << "the damaged bytes are kept as they were found";
  ASSERT_EQ(log.Count(LogLevel::Warning), 1u);
  const std::string& warning = log.Lines().back().text;
  // The space matters: the kept copy's name begins with the same path, so without it a warning
  // naming only the copy would pass.
  EXPECT_NE(warning.find(path + " "), std::string::npos) << warning;
  EXPECT_NE(warning.find(kept[0]), std::string::npos) << warning;
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);

  store.SetInt("after", 2);
  Reopen();
  EXPECT_EQ(store.GetInt("after"), 2);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << "the fresh store is sound";
  EXPECT_EQ(KeptCopies().size(), 1u);
}

// The last argument turns the case's name into part of the test's name, for which GoogleTest
// accepts letters, digits and underscores but no spaces.
INSTANTIATE_TEST_SUITE_P(Damage, DamagedStoreTest,
                         ::testing::Values(DamageCase{"garbage", WriteGarbage},
                                           DamageCase{"truncated", TruncateARealStore}),
                         [](const auto& info) { return std::string(info.param.name); });

// Being unable to reach the file is not damage: nothing is moved aside and no warning is logged,
// just an error. Open returns false, but the object still works as a store in memory, and Save
// tries the disk again.
TEST(KeyValueStoreOpenFailureTest, UnopenableStoreIsNotMovedAsideAndKeepsTheSessionsValuesInMemory) {
  test_support::TempFolder temp;
  ASSERT_TRUE(Files::WriteFileAtomic(temp.File("plain"), "a file, not a folder"));
  LogCapture log;
  KeyValueStore store;

  EXPECT_FALSE(store.Open(temp.File("plain/store.sqlite3")));
  EXPECT_FALSE(store.IsOpen());
  EXPECT_GE(log.Count(LogLevel::Error), 1u);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
  store.SetInt("k", 1);
  EXPECT_EQ(store.GetInt("k", 3), 1);
  EXPECT_TRUE(store.HasKey("k"));
  EXPECT_FALSE(store.Save()) << "the folder is still a file";
  store.Close();
  // The default of 3 differs from the stored 1, so getting 3 shows that the value is gone.
  EXPECT_EQ(store.GetInt("k", 3), 3) << "closing on purpose drops what waited";
  EXPECT_EQ(Files::ReadFile(temp.File("plain")), "a file, not a folder");
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

namespace fs = std::filesystem;

// A store of someone else's, elsewhere, that a link in the data folder points at (or beside).
class LinkedStoreTest : public ::testing::Test {
 protected:
  // Builds a real store with a value in it, so that following a link would show as their 77. It is
  // closed before its bytes are read, so the journal is already merged into the file and the later
  // comparison is exact.
  void SetUp() override {
    fs::create_directory(temp.File("data"));
    fs::create_directory(temp.File("elsewhere"));
    KeyValueStore theirs;
    ASSERT_TRUE(theirs.Open(theirPath));
    theirs.SetInt("Money", 77);
    theirs.Close();
    theirBytes = Files::ReadFile(theirPath).value_or("");
  }

  // Everything in the other folder, which must stay as it was.
  void ExpectTheirsUntouched() const {
    // The listing must match exactly, so a journal or shared-memory file created beside their
    // store would fail it too.
    EXPECT_EQ(Files::ListEntries(temp.File("elsewhere")), std::vector<std::string>{"theirs.sqlite3"});
    EXPECT_EQ(Files::ReadFile(theirPath), theirBytes);
  }

  test_support::TempFolder temp;
  const std::string path = temp.File("data/prefs.sqlite3");
  const std::string theirPath = temp.File("elsewhere/theirs.sqlite3");
  std::string theirBytes;
};

TEST_F(LinkedStoreTest, AStoreFileThatIsALinkIsLeftAloneAndTheSessionKeepsValuesInMemory) {
  // SQLite keeps its journal and shared memory in files with these suffixes, so a link at any of
  // the three names could lead writes out of the data folder. Their store has no such side files
  // while closed, so those two links dangle, and opening one for writing would create its target,
  // which the check of their folder would find.
  for (const std::string suffix : {"", "-wal", "-shm"}) {
    SCOPED_TRACE("a link at prefs.sqlite3" + suffix);
    fs::remove_all(temp.File("data"));
    fs::create_directory(temp.File("data"));
    fs::create_symlink(theirPath + suffix, path + suffix);
    LogCapture log;
    KeyValueStore store;

    // Open and Save both report success here, unlike for a store that cannot be opened: keeping
    // the values in memory is the intended outcome and no save is outstanding.
    EXPECT_TRUE(store.Open(path));
    EXPECT_EQ(store.GetInt("Money", -1), -1) << "their values are not ours";
    store.SetInt("Money", 5);
    EXPECT_EQ(store.GetInt("Money"), 5) << "the session still keeps what it stores";
    EXPECT_TRUE(store.Save());
    store.Close();

    ExpectTheirsUntouched();
    EXPECT_TRUE(fs::is_symlink(path + suffix));
    // The whole log is compared, so there is exactly one warning per session and it names the very
    // file that is a link.
    EXPECT_EQ(
        log.Lines(),
        (std::vector<LogLine>{{LogLevel::Warning, "the key-value store's file " + path + suffix +
                                                      " is a symbolic link; left it alone and keep this session's "
                                                      "values in memory only"}}));
  }
}

// A link is refused as one of the store's files, not as a folder on the way to them, so a player
// may keep the data folder elsewhere.
TEST_F(LinkedStoreTest, AStoreInALinkedDataFolderIsKeptOnDisk) {
  fs::create_directory_symlink(temp.File("data"), temp.File("linked-data"));
  LogCapture log;
  KeyValueStore store;
  ASSERT_TRUE(store.Open(temp.File("linked-data/prefs.sqlite3")));
  store.SetInt("Money", 9);
  store.Close();
  // Opened again by the real path, which shows the value reached the disk and was not just held in
  // memory.
  ASSERT_TRUE(store.Open(path));
  EXPECT_EQ(store.GetInt("Money"), 9);
  EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

using StorageFaults::Operation;

// A store on a disk that fails when told to, and the notices the player would see.
class FailingDiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The listener captures this fixture, so TearDown has to remove it before the fixture is
    // destroyed.
    SaveHealth::SetListener([this](const std::string& notice) {
      notices.push_back(notice);
      return true;
    });
  }
  void TearDown() override { SaveHealth::SetListener(nullptr); }

  // What a fresh connection finds on disk.
  int OnDisk(std::string_view key) {
    // A separate connection cannot see values the tested store merely holds in memory, so -1 means
    // the key has not reached the disk.
    KeyValueStore reader;
    EXPECT_TRUE(reader.Open(path));
    return reader.GetInt(key, -1);
  }

  test_support::TempFolder temp;
  const std::string path = temp.File("prefs.sqlite3");
  std::vector<std::string> notices;
  LogCapture log;
};

TEST_F(FailingDiskTest, AFailureWhileOpeningIsTriedAgain) {
  struct Case {
    const char* what;
    int failures;
    bool opens;
  };
  // Open has to get past three failures within a single call; the thousand stand for a fault that
  // outlasts its patience.
  const Case cases[] = {{"one failure", 1, true}, {"three failures", 3, true}, {"a disk that stays bad", 1000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    notices.clear();
    // The state of saving is shared by the whole process, and an outage left over from the case
    // before would suppress the notice expected here.
    SaveHealth::Reset();
    StorageFaults::Inject(Operation::OpenStore, EIO, c.failures);
    KeyValueStore store;
    EXPECT_EQ(store.Open(path), c.opens);
    store.SetInt("Money", 12);
    EXPECT_EQ(store.GetInt("Money"), 12) << "the session keeps what it stored either way";
    EXPECT_EQ(notices, c.opens ? std::vector<std::string>{}
                               : std::vector<std::string>{"progress cannot be saved: disk I/O error"});

    // The lasting fault has failures left over, which would otherwise hit the Save below.
    StorageFaults::Clear();
    EXPECT_TRUE(store.Save()) << "the next save opens the store and writes what waited";
    EXPECT_TRUE(store.IsOpen());
    EXPECT_EQ(OnDisk("Money"), 12);
    EXPECT_FALSE(SaveHealth::Failing());
    // The cases share one file, so a 12 left behind would let the next case's disk check pass
    // without a write.
    store.DeleteAll();
  }
}

// A checkpoint that fails (its sync, say) is told as such, with the disk's own reason.
TEST_F(FailingDiskTest, AFailedCheckpointIsReported) {
  KeyValueStore store;
  ASSERT_TRUE(store.Open(path));
  // Committed before any fault is set. What fails below is moving the journal into the file, so
  // the value is still found on disk at the end.
  store.SetInt("Money", 7);
  for (const int error : {ENOSPC, EIO}) {
    SCOPED_TRACE(error);
    notices.clear();
    SaveHealth::Reset();
    // Without a count the fault strikes once, which is why the second Save goes through.
    StorageFaults::Inject(Operation::SaveStore, error);
    EXPECT_FALSE(store.Save());
    const std::string reason = error == ENOSPC ? "disk full" : "disk I/O error";
    EXPECT_EQ(notices, std::vector<std::string>{"progress cannot be saved: " + reason});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot save the key-value store " + path + ": " + reason));
    EXPECT_TRUE(store.Save()) << "the next checkpoint goes through";
  }
  EXPECT_EQ(OnDisk("Money"), 7);
}

TEST_F(FailingDiskTest, ARefusedWriteIsKeptAndWrittenByTheNextSaveWithOneNotice) {
  KeyValueStore store;
  ASSERT_TRUE(store.Open(path));
  store.SetInt("Money", 1);
  // The three failures are used up in order: one by SetInt, one by SetString when it retries the
  // kept write first, and one by the first Save. The second Save then writes both values.
  StorageFaults::Inject(Operation::WriteStore, ENOSPC, 3);

  store.SetInt("Money", 250);         // refused
  store.SetString("Sound", "False");  // the kept write goes first, and is refused again
  EXPECT_EQ(store.GetInt("Money"), 250);
  EXPECT_EQ(store.GetString("Sound"), "False");
  EXPECT_TRUE(store.HasKey("Sound"));
  // The older value is still on disk while the store itself already answers 250.
  EXPECT_EQ(OnDisk("Money"), 1);
  EXPECT_FALSE(store.Save()) << "still refused";

  EXPECT_TRUE(store.Save());
  EXPECT_EQ(OnDisk("Money"), 250);
  KeyValueStore reader;
  ASSERT_TRUE(reader.Open(path));
  EXPECT_EQ(reader.GetString("Sound"), "False");
  EXPECT_EQ(notices, std::vector<std::string>{"progress cannot be saved: disk full"}) << "one notice per outage";
  // Three refusals lead to one log line as well as one notice, so a full disk does not flood the
  // log.
  ASSERT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_NE(log.Lines()[0].text.find(": disk full; kept for the next save"), std::string::npos) << log.Lines()[0].text;
  // A full disk must be named as such and not reported as a general I/O error, since the player
  // can do something about it.
  EXPECT_EQ(log.Lines()[0].text.find("I/O"), std::string::npos);

  StorageFaults::Inject(Operation::WriteStore, ENOSPC, 1);
  store.SetInt("Money", 3);
  EXPECT_EQ(notices.size(), 2u) << "saving worked again, so a new failure is told again";
}

TEST_F(FailingDiskTest, ADeletedKeyIsNotWrittenBackLater) {
  KeyValueStore store;
  ASSERT_TRUE(store.Open(path));
  StorageFaults::Inject(Operation::WriteStore, ENOSPC, 1);
  store.SetInt("Money", 250);
  // The refused 250 is waiting in memory at this point. Deleting has to drop it there too, or the
  // next Save would bring the key back.
  store.DeleteKey("Money");
  EXPECT_FALSE(store.HasKey("Money"));
  EXPECT_TRUE(store.Save());
  EXPECT_EQ(OnDisk("Money"), -1);
}

}  // namespace
}  // namespace engine
