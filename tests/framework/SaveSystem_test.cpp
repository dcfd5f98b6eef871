/*
 * Tests saving and loading of records against real files in a temporary data folder. Records go
 * out as JSON text in .txt files or in binary form in .fun files and come back through an optional
 * that is empty after a failed load. Much of the code concerns what must survive: a damaged record
 * is moved aside before its owner can write defaults, a failed or killed write leaves a complete
 * record, and clearing spares the pusher records and whatever links point at. The mode chosen by
 * Init is static and outlives a call, so the fixture sets JSON before each test. Captured log
 * lines are part of the contract, both their number and their absence.
 */
#include "framework/SaveSystem.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "economy/SaveUpgrades.h"
#include "economy/UnlockableData.h"
#include "economy/UpgradableData.h"
#include "framework/UpgradeEmployeeType.h"
#include "framework/UpgradeType.h"
#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Files.h"
#include "platform/storage/SaveHealth.h"
#include "platform/storage/StorageFaults.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::Files::ListFiles;
using engine::Files::ReadFile;
using engine::Files::WriteFileAtomic;
using KORVEL::FileName;
using KORVEL::SaveMode;
using KORVEL::SaveSystem;

// A record holding enums and a list of nested records, as scene-set rows and stations do.
struct Crew {
  std::vector<UpgradeEmployeeType> types;
  UpgradeType upgrade = UpgradeType::PusherDistance;
  FileName file = FileName::PusherLength;
  std::vector<SaveUpgrades> history;

  // The order of these calls is the order of the keys in the written text, which the expected JSON
  // for "Crew" below depends on.
  static void Describe(engine::reflect::TypeBuilder<Crew>& type) {
    type.Field("types", &Crew::types)
        .Field("upgrade", &Crew::upgrade)
        .Field("file", &Crew::file)
        .Field("history", &Crew::history);
  }
  // Lets a loaded record be compared with the saved one as a whole, nested lists included.
  bool operator==(const Crew&) const = default;
};

// The floats include 1e-7 and 3.4e38, close to the largest float, so an exact comparison after a
// round trip reveals lost digits. The whole-number floats and fractions in the same rows cover the
// ordinary cases.
const SaveUpgrades kPanel{{{2, 1000, 0.1f, 0.5f}, {4, 3500, 3.0f, -1.25f}, {1, 0, 1e-7f, 3.4e38f}}};

class SaveSystemTest : public ::testing::Test {
 protected:
  void SetUp() override { SaveSystem::Init(SaveMode::JSON); }

  // The folder is asked for on each call, so the path follows a data folder that was moved during
  // a test. SAVE_FOLDER ends in a slash, so the name can be appended directly.
  static std::string Saved(std::string_view file) { return SaveSystem::SAVE_FOLDER() + std::string(file); }
  static std::vector<std::string> SavedFiles() { return ListFiles(SaveSystem::SAVE_FOLDER()); }
  // Names of the files in the save folder that start with `prefix`.
  static std::vector<std::string> SavedFilesStartingWith(std::string_view prefix) {
    std::vector<std::string> found;
    for (const std::string& name : SavedFiles())
      if (name.starts_with(prefix)) found.push_back(name);
    return found;
  }
  static void EmptySaveFolder() {
    // The listing holds files but not folders, so folders made by an earlier round stay in place.
    for (const std::string& name : SavedFiles()) fs::remove(Saved(name));
  }

  std::vector<std::string> Lines(LogLevel level) const {
    std::vector<std::string> lines;
    for (const engine::LogLine& line : log.Lines())
      if (line.level == level) lines.push_back(line.text);
    return lines;
  }

  // Constructed before log and destroyed after it, so the folder exists for as long as messages
  // are being captured.
  test_support::TempFolder temp;
  LogCapture log;
};

template <class T>
bool LoadJSON(std::string_view name) {
  // Starts out holding a value, so a failed load that forgot to empty the result would be caught
  // by the comparison below. As a plain function for each type, this can also be stored in a table
  // of cases.
  std::optional<T> result = T{};
  const bool loaded = SaveSystem::LoadFromJSON(name, result);
  EXPECT_EQ(loaded, result.has_value());
  return loaded;
}

TEST_F(SaveSystemTest, SaveFolderFollowsTheDataFolder) {
  EXPECT_EQ(SaveSystem::SAVE_FOLDER(), temp.Path() + "/Saves/");
  EXPECT_TRUE(fs::is_directory(temp.File("Saves")));

  engine::DataFolder::SetOverride(temp.File("moved"));
  EXPECT_EQ(SaveSystem::SAVE_FOLDER(), temp.File("moved") + "/Saves/");
  // Nothing has created the Saves folder under the new location by a call to Init, so the write
  // itself has to see to it.
  SaveSystem::SaveAsJSON(UnlockableData{5, true}, "Zone");
  EXPECT_EQ(ReadFile(temp.File("moved/Saves/Zone.txt")), R"({"price":5,"isUnlock":true})")
      << "a write after the data folder moved must not be lost for want of the folder";
  // Points the data folder back at the fixture's own folder before the test ends.
  engine::DataFolder::SetOverride(temp.Path());
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SaveSystemTest, InitAgainKeepsTheFolderAndItsRecords) {
  SaveSystem::SaveAsJSON(UnlockableData{40, false}, "Zone");
  // Init is called on a folder that already holds a record; it must neither empty the folder nor
  // log anything.
  SaveSystem::Init(SaveMode::JSON);
  SaveSystem::Init(SaveMode::JSON);

  EXPECT_EQ(SavedFiles(), std::vector<std::string>{"Zone.txt"});
  EXPECT_EQ(ReadFile(Saved("Zone.txt")), R"({"price":40,"isUnlock":false})");
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SaveSystemTest, WritesRecordsAsCompactJSONInDeclarationOrder) {
  struct Case {
    const char* name;
    std::function<void()> save;
    const char* file;
    const char* text;
  };
  // The comparison is on exact text, so spaces, key order and number format are all fixed: a float
  // of 1.0 is written as 1, and CannonOperator and MinesSupplier as 1 and 4. A change to any of
  // these would alter the files that players already have.
  const Case cases[] = {
      {"a zone, as in the example",
       [] {
         SaveSystem::SaveAsJSON(UnlockableData{250, false}, "Zone_3");
       },
       "Zone_3.txt", R"({"price":250,"isUnlock":false})"},
      {"a station named by its enumerator",
       [] {
         SaveSystem::SaveAsJSON(UpgradableData{{0, 150, 400}, {100, 150, 400}, 2},
                                KORVEL::ToString(FileName::PusherDistance));
       },
       "PusherDistance.txt", R"({"price":[0,150,400],"totalPrice":[100,150,400],"level":2})"},
      {"the upgrade panel, floats in their shortest form",
       [] {
         SaveSystem::SaveAsJSON(SaveUpgrades{{{1, 500, 0.1f, 1.0f}, {4, 3500, 2.5f, -0.5f}}}, "UpgradeData");
       },
       "UpgradeData.txt",
       R"({"_UpgradeData":[{"level":1,"price":500,"capacity":0.1,"inc":1},{"level":4,"price":3500,"capacity":2.5,"inc":-0.5}]})"},
      {"enums as their numbers",
       [] {
         SaveSystem::SaveAsJSON(Crew{{UpgradeEmployeeType::CannonOperator, UpgradeEmployeeType::MinesSupplier},
                                     UpgradeType::PusherWidth,
                                     FileName::Ufo,
                                     {}},
                                "Crew");
       },
       "Crew.txt", R"({"types":[1,4],"upgrade":1,"file":3,"history":[]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.save();
    EXPECT_EQ(ReadFile(Saved(c.file)), c.text);
  }
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SaveSystemTest, FileNamesAreTheEnumeratorNames) {
  EXPECT_EQ(KORVEL::ToString(FileName::PusherLength), "PusherLength");
  EXPECT_EQ(KORVEL::ToString(FileName::PusherDistance), "PusherDistance");
  EXPECT_EQ(KORVEL::ToString(FileName::Cannon), "Cannon");
  EXPECT_EQ(KORVEL::ToString(FileName::Ufo), "Ufo");
  // A value without an enumerator gives its number as text, so the name is still usable as a file
  // name.
  EXPECT_EQ(KORVEL::ToString(static_cast<FileName>(7)), "7");
}

// Saves and loads `value` through every pair of operations; each load must give it back.
template <class T>
void ExpectRoundTrip(const T& value) {
  std::optional<T> loaded;
  SaveSystem::SaveAsJSON(value, "Record");
  EXPECT_TRUE(SaveSystem::LoadFromJSON("Record", loaded));
  EXPECT_EQ(loaded, value) << "JSON text";

  // Emptied before each load, so an equal value cannot be left over from the step before.
  loaded.reset();
  SaveSystem::SaveAsBinary(value, "Record");
  EXPECT_TRUE(SaveSystem::LoadFromBinary("Record", loaded));
  EXPECT_EQ(loaded, value) << "binary form";

  // SaveData and LoadData take the format from the last Init, so the same pair of calls is run
  // once in each mode.
  for (const SaveMode mode : {SaveMode::JSON, SaveMode::Binary}) {
    SaveSystem::Init(mode);
    loaded.reset();
    SaveSystem::SaveData(value, "ByMode");
    EXPECT_TRUE(SaveSystem::LoadData("ByMode", loaded));
    EXPECT_EQ(loaded, value) << "mode " << static_cast<int>(mode);
  }
  // The mode is shared state; leaving it on Binary would change what later calls in the same test
  // do.
  SaveSystem::Init(SaveMode::JSON);
}

TEST_F(SaveSystemTest, EveryRecordComesBackEqual) {
  {
    SCOPED_TRACE("UnlockableData");
    ExpectRoundTrip(UnlockableData{37, true});
  }
  {
    SCOPED_TRACE("UpgradableData");
    // INT_MAX and INT_MIN check that the full range of int survives both forms.
    ExpectRoundTrip(UpgradableData{{100, 0, -5, INT_MAX}, {100, 250, INT_MIN, 7}, 3});
  }
  {
    SCOPED_TRACE("SaveUpgrades");
    ExpectRoundTrip(kPanel);
  }
  {
    SCOPED_TRACE("enums and nested lists");
    ExpectRoundTrip(
        Crew{{UpgradeEmployeeType::UfoOperator, UpgradeEmployeeType::PlayerCapacity, UpgradeEmployeeType::BombSupplier},
             UpgradeType::PusherWidth,
             FileName::Cannon,
             {kPanel, SaveUpgrades{}}});
  }
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SaveSystemTest, SaveDataAndLoadDataUseTheModeChosenByInit) {
  SaveSystem::Init(SaveMode::Binary);
  SaveSystem::SaveData(UnlockableData{9, true}, "Zone");
  SaveSystem::Init(SaveMode::JSON);
  // The same record name is saved with price 9 in binary mode and 8 in JSON mode. The two files
  // differ only in extension, and the price that comes back shows which one was read.
  SaveSystem::SaveData(UnlockableData{8, false}, "Zone");

  EXPECT_EQ(SavedFiles(), (std::vector<std::string>{"Zone.fun", "Zone.txt"}));
  EXPECT_TRUE(ReadFile(Saved("Zone.fun"))->starts_with("\xd9\xd9\xf7")) << "the binary form is tagged CBOR";
  std::optional<UnlockableData> loaded;
  ASSERT_TRUE(SaveSystem::LoadData("Zone", loaded));
  EXPECT_EQ(loaded, (UnlockableData{8, false}));
  SaveSystem::Init(SaveMode::Binary);
  ASSERT_TRUE(SaveSystem::LoadData("Zone", loaded));
  EXPECT_EQ(loaded, (UnlockableData{9, true}));
}

TEST_F(SaveSystemTest, ANeverSavedRecordLoadsFalseAndEmptyWithoutAMessage) {
  const auto expectNothing = [] {
    // Both results start out filled, so the test proves that a failed load empties them and does
    // not just leave them alone.
    std::optional<UnlockableData> result = UnlockableData{1, true};
    EXPECT_FALSE(SaveSystem::LoadFromJSON("Never", result));
    EXPECT_FALSE(result);
    std::optional<SaveUpgrades> panel = kPanel;
    EXPECT_FALSE(SaveSystem::LoadFromBinary("Never", panel));
    EXPECT_FALSE(panel);
    result = UnlockableData{};
    EXPECT_FALSE(SaveSystem::LoadData("Never", result));
    EXPECT_FALSE(result);
  };
  expectNothing();
  // The second run has no save folder at all, which must look the same as a missing record: false,
  // empty and no message.
  fs::remove_all(temp.File("Saves"));
  expectNothing();
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SaveSystemTest, SavingReplacesTheRecordAndLeavesNoTemporary) {
  SaveSystem::SaveAsJSON(kPanel, "UpgradeData");
  // The second record is shorter than the first, so bytes left over from an overwrite in place
  // would show up in the text.
  SaveSystem::SaveAsJSON(SaveUpgrades{{{3, 10, 1.0f, 1.0f}}}, "UpgradeData");

  EXPECT_EQ(SavedFiles(), std::vector<std::string>{"UpgradeData.txt"});
  EXPECT_EQ(ReadFile(Saved("UpgradeData.txt")), R"({"_UpgradeData":[{"level":3,"price":10,"capacity":1,"inc":1}]})");
}

// A record too large to be read back is not written: the older one stays, and the game says so.
TEST_F(SaveSystemTest, ARecordPastTheSizeOfARecordIsNotSavedOverTheOldOne) {
  SaveSystem::SaveAsJSON(kPanel, "UpgradeData");
  const std::optional<std::string> before = ReadFile(Saved("UpgradeData.txt"));
  ASSERT_TRUE(before);
  SaveUpgrades huge;
  // One row takes about 50 bytes as JSON, so a sixteenth of the limit in rows comes to roughly
  // three times the limit.
  huge._UpgradeData.assign(SaveSystem::kMaxRecordBytes / 16, kPanel._UpgradeData[0]);
  // Drops earlier lines, so the single error counted below must come from the refused save.
  log.Clear();

  SaveSystem::SaveAsJSON(huge, "UpgradeData");

  EXPECT_EQ(ReadFile(Saved("UpgradeData.txt")), before);
  const std::vector<std::string> errors = Lines(LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("UpgradeData"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("not saved"), std::string::npos) << errors[0];
}

TEST_F(SaveSystemTest, ClearDataKeepsOnlyThePusherRecordsWhateverTheOrder) {
  // Files ending in .txt or .fun go, unless the whole name is exactly PusherDistance.txt or
  // PusherLength.txt. The near misses pin that down: another case, a prefix, a doubled extension
  // and the .fun form of a pusher record are all deleted.
  const std::vector<std::string> deleted = {
      "Cannon.txt",
      "Ufo.txt",
      "UpgradeData.txt",
      "Zone 1.txt",
      "Zone2.fun",
      "PusherDistance.fun",
      "PusherLength.fun",
      "pusherlength.txt",
      "xPusherLength.txt",
      "PusherLength.txt.txt",
      "a.txt",
      "b.txt",
      "PusherDistance.txt.fun",
  };
  const std::vector<std::string> kept = {
      "PusherDistance.txt",
      "PusherLength.txt",
      "Cannon.txt.damaged-20240101-120000",  // a kept damaged copy
      "Zone.txt.tmp-12-0",                   // another writer's temporary
      "notes.md",
      "PusherLength.txtx",
  };
  for (unsigned seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE("creation order " + std::to_string(seed));
    EmptySaveFolder();
    std::vector<std::string> all = deleted;
    all.insert(all.end(), kept.begin(), kept.end());
    // The eight seeds vary the order in which the files are created, so a result that depended on
    // the folder's own order would show up. The trace names the seed that failed.
    std::shuffle(all.begin(), all.end(), std::mt19937(seed));
    // Each file contains its own name, so the check after clearing also notices a kept file whose
    // contents were swapped or rewritten.
    for (const std::string& name : all) ASSERT_TRUE(WriteFileAtomic(Saved(name), name));
    ASSERT_TRUE(engine::Files::CreateFolders(Saved("Sub")));
    ASSERT_TRUE(WriteFileAtomic(Saved("Sub/Cannon.txt"), "inner"));
    // A folder named like a record must stay, and so must a record-like file inside a subfolder:
    // clearing works on files directly in the save folder.
    ASSERT_TRUE(engine::Files::CreateFolders(Saved("Folder.txt")));

    SaveSystem::ClearData();

    std::vector<std::string> expected = kept;
    std::sort(expected.begin(), expected.end());
    // The listing is compared with a sorted vector without being sorted itself, so the test counts
    // on ListFiles returning names in order.
    EXPECT_EQ(SavedFiles(), expected);
    for (const std::string& name : kept) EXPECT_EQ(ReadFile(Saved(name)), name);
    EXPECT_EQ(ReadFile(Saved("Sub/Cannon.txt")), "inner");
    EXPECT_TRUE(fs::is_directory(Saved("Folder.txt")));
  }
  EXPECT_TRUE(log.Lines().empty());
}

// A record that is damaged again and again keeps only its newest few copies, newest by the time
// in the name and then by the number of the copy in that second.
TEST_F(SaveSystemTest, ClearDataKeepsOnlyTheNewestDamagedCopiesOfEachRecord) {
  // The two lists below are laid out for a limit of three and have to be redone if the limit
  // changes.
  static_assert(SaveSystem::kKeptDamagedCopies == 3);
  // Zone.txt has seven copies with a valid name, and the three newest are numbers 10, 4 and 3 of
  // the same second. The number must be compared as a number: as text, "-10" would sort before
  // "-2" and the newest copy would be deleted. The copy without a number is the oldest of its
  // second.
  const std::vector<std::string> deleted = {
      "Zone.txt.damaged-20250101-000000",
      "Zone.txt.damaged-20270101-120000",
      "Zone.txt.damaged-20270101-120000-1",
      "Zone.txt.damaged-20270101-120000-2",
  };
  const std::vector<std::string> kept = {
      "Zone.txt.damaged-20270101-120000-3",
      "Zone.txt.damaged-20270101-120000-4",
      "Zone.txt.damaged-20270101-120000-10",
      "Cannon.fun.damaged-20200101-000000",  // another record's copies count on their own
      "Cannon.fun.damaged-20210101-000000",
      "PusherLength.txt",
      "Zone.txt.damaged-notes",  // not a copy the game made
      "notes.txt.damaged-20200101-000000x",
  };
  std::vector<std::string> all = deleted;
  all.insert(all.end(), kept.begin(), kept.end());
  std::shuffle(all.begin(), all.end(), std::mt19937(7));
  for (const std::string& name : all) ASSERT_TRUE(WriteFileAtomic(Saved(name), name));

  SaveSystem::ClearData();

  std::vector<std::string> expected = kept;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(SavedFiles(), expected);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SaveSystemTest, ClearDataWithoutASaveFolderDoesNothing) {
  fs::remove_all(temp.File("Saves"));
  SaveSystem::ClearData();
  // Clearing must not create the folder as a side effect.
  EXPECT_FALSE(fs::exists(temp.File("Saves")));
  EXPECT_TRUE(log.Lines().empty());
}

// The player's own files in a folder outside the save folder, which links must not lead to.
struct PlayersFolder {
  explicit PlayersFolder(std::string path) : path(std::move(path)) {
    // Inside the constructor the plain name path means the parameter, which has already been moved
    // from, so the member has to be reached through this.
    engine::Files::CreateFolders(this->path);
    for (const std::string& name : names) WriteFileAtomic(File(name), "mine: " + name);
  }
  std::string File(const std::string& name) const { return path + "/" + name; }
  // Every file still there with its own contents.
  void ExpectUntouched() const {
    // Comparing the whole listing also catches files that were added, not just missing ones.
    EXPECT_EQ(ListFiles(path), names);
    for (const std::string& name : names) EXPECT_EQ(ReadFile(File(name)), "mine: " + name);
  }
  std::string path;
  // Kept in sorted order, because ExpectUntouched compares it directly with the listing. Two of
  // the names also serve as link targets in the tests below.
  std::vector<std::string> names = {"Cannon.fun", "UpgradeData.txt", "Zone.txt", "notes.txt"};
};

TEST_F(SaveSystemTest, ClearDataNeverDeletesThroughALink) {
  const PlayersFolder mine(temp.File("elsewhere"));

  SCOPED_TRACE("the save folder links to the player's folder");
  fs::remove_all(temp.File("Saves"));
  // From here on the save folder's path leads to the player's files, three of which have the
  // extension of a record and would be deleted if the link were followed.
  fs::create_directory_symlink(mine.path, temp.File("Saves"));
  SaveSystem::ClearData();
  mine.ExpectUntouched();
  EXPECT_EQ(Lines(LogLevel::Warning),
            std::vector<std::string>{"SaveSystem: the save folder " + temp.File("Saves") +
                                     " is a symbolic link; no record is read, written or deleted through it"});

  SCOPED_TRACE("record files link to the player's files");
  log.Clear();
  // Removing a symbolic link takes away the link itself and not the folder it points at, so the
  // player's files are still there for the second half. Init then makes a real folder in its
  // place.
  fs::remove(temp.File("Saves"));
  SaveSystem::Init(SaveMode::JSON);
  for (const std::string name : {"Cannon.fun", "Zone.txt"}) fs::create_symlink(mine.File(name), Saved(name));
  // A link to a folder is covered too. It is missing from the file listing below but still has to
  // get its own warning.
  fs::create_directory_symlink(mine.path, Saved("Folder.txt"));
  ASSERT_TRUE(WriteFileAtomic(Saved("PusherLength.txt"), R"({"price":[],"totalPrice":[],"level":2})"));
  ASSERT_TRUE(WriteFileAtomic(Saved("Ufo.txt"), "{}"));
  SaveSystem::ClearData();
  mine.ExpectUntouched();
  EXPECT_EQ(SavedFiles(), (std::vector<std::string>{"Cannon.fun", "PusherLength.txt", "Zone.txt"}))
      << "the links stay, the game's own Ufo record goes, the pusher record survives";
  // Three links give three warnings, in name order; deleting Ufo.txt and keeping PusherLength.txt
  // are both silent.
  EXPECT_EQ(
      Lines(LogLevel::Warning),
      (std::vector<std::string>{
          "SaveSystem: the record " + Saved("Cannon.fun") + " is a symbolic link; left it and what it points at alone",
          "SaveSystem: the record " + Saved("Folder.txt") + " is a symbolic link; left it and what it points at alone",
          "SaveSystem: the record " + Saved("Zone.txt") + " is a symbolic link; left it and what it points at alone",
      }));
}

TEST_F(SaveSystemTest, ASaveFolderThatIsALinkIsNeitherReadNorWritten) {
  const PlayersFolder mine(temp.File("elsewhere"));
  fs::remove_all(temp.File("Saves"));
  fs::create_directory_symlink(mine.path, temp.File("Saves"));

  SaveSystem::Init(SaveMode::JSON);
  SaveSystem::SaveAsJSON(UnlockableData{5, true}, "Zone");
  SaveSystem::SaveAsJSON(UnlockableData{5, true}, "Fresh");
  EXPECT_FALSE(LoadJSON<UnlockableData>("Zone"));

  mine.ExpectUntouched();
  // One warning each for Init, the two saves and the load.
  EXPECT_EQ(log.Count(LogLevel::Warning), 4u) << "each refusal says why";
}

TEST_F(SaveSystemTest, ARecordThatIsALinkLoadsDefaultsAndItsNextSaveReplacesOnlyTheLink) {
  const PlayersFolder mine(temp.File("elsewhere"));
  fs::create_symlink(mine.File("Zone.txt"), Saved("Zone.txt"));

  EXPECT_FALSE(LoadJSON<UnlockableData>("Zone")) << "the player's file must not be read as a record";
  EXPECT_EQ(Lines(LogLevel::Warning),
            std::vector<std::string>{"SaveSystem: the record " + Saved("Zone.txt") +
                                     " is a symbolic link; left it alone; its owner starts from defaults"});
  // The new record takes the link's place in the folder instead of being written through it, so
  // the target keeps its contents.
  SaveSystem::SaveAsJSON(UnlockableData{7, false}, "Zone");

  EXPECT_FALSE(fs::is_symlink(Saved("Zone.txt")));
  EXPECT_EQ(ReadFile(Saved("Zone.txt")), R"({"price":7,"isUnlock":false})");
  mine.ExpectUntouched();
}

TEST_F(SaveSystemTest, BrokenRecordFilesLoadFalseAndAreKeptAside) {
  struct Case {
    const char* name;
    std::string contents;
    // A pointer to one instance of LoadJSON, so each case chooses the type its text is read as.
    bool (*load)(std::string_view);
    bool loads;
  };
  // Five thousand nested lists would exhaust the stack of a recursive parser without a depth
  // limit; the load must fail in the ordinary way instead.
  const std::string deep = R"({"price":)" + std::string(5000, '[') + std::string(5000, ']') + "}";
  // Unknown or missing keys are accepted, while a wrong type, a value out of range or stray text
  // rejects the whole record. For example, 4294967296 is 2 to the power 32 and would become 0 if
  // it were cut to 32 bits, so it has to be refused. The garbage case gives its length explicitly
  // because its first byte is zero, which would otherwise end the string.
  const Case cases[] = {
      {"unknown keys are ignored", R"({"price":7,"extra":{"a":[1,2]},"isUnlock":true})", LoadJSON<UnlockableData>,
       true},
      {"missing keys keep defaults", R"({"isUnlock":true})", LoadJSON<UnlockableData>, true},
      {"an empty object", "{}", LoadJSON<UpgradableData>, true},
      {"truncated", R"({"price":25)", LoadJSON<UnlockableData>, false},
      {"empty", "", LoadJSON<UnlockableData>, false},
      {"only blanks", " \n", LoadJSON<UnlockableData>, false},
      {"text for a number", R"({"price":"ten","isUnlock":false})", LoadJSON<UnlockableData>, false},
      {"number for a flag", R"({"price":1,"isUnlock":1})", LoadJSON<UnlockableData>, false},
      {"fraction for a whole number", R"({"price":2.5})", LoadJSON<UnlockableData>, false},
      {"beyond the integer range", R"({"price":4294967296})", LoadJSON<UnlockableData>, false},
      {"NaN", R"({"price":NaN})", LoadJSON<UnlockableData>, false},
      {"a float too large", R"({"_UpgradeData":[{"capacity":1e999}]})", LoadJSON<SaveUpgrades>, false},
      {"a wrong type deep inside", R"({"_UpgradeData":[{"level":1},{"level":"2"}]})", LoadJSON<SaveUpgrades>, false},
      {"an object for a list", R"({"price":{"0":1},"totalPrice":[],"level":0})", LoadJSON<UpgradableData>, false},
      {"an enum out of range", R"({"file":9})", LoadJSON<Crew>, false},
      {"nested far too deep", deep, LoadJSON<UnlockableData>, false},
      {"binary garbage", std::string("\x00\xff\xd9\xd9\xf7\x10garbage\x80", 15), LoadJSON<UnlockableData>, false},
      {"an array instead of an object", "[250,false]", LoadJSON<UnlockableData>, false},
      {"null", "null", LoadJSON<UnlockableData>, false},
      {"text after the object", R"({"price":1}{"price":2})", LoadJSON<UnlockableData>, false},
      {"a comment", "// zone\n{\"price\":1}", LoadJSON<UnlockableData>, false},
      {"past the size of a record", R"({"price":1,"pad":")" + std::string(SaveSystem::kMaxRecordBytes, 'x') + R"("})",
       LoadJSON<UnlockableData>, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Copies kept by the case before would otherwise be counted again below.
    EmptySaveFolder();
    ASSERT_TRUE(WriteFileAtomic(Saved("Zone.txt"), c.contents));
    log.Clear();

    EXPECT_EQ(c.load("Zone"), c.loads);

    if (c.loads) {
      EXPECT_TRUE(log.Lines().empty());
      EXPECT_EQ(SavedFiles(), std::vector<std::string>{"Zone.txt"});
      // A record that loads must leave no copy and no message, so the checks for damaged files do
      // not apply.
      continue;
    }
    const std::vector<std::string> keptCopies = SavedFilesStartingWith("Zone.txt.damaged-");
    ASSERT_EQ(keptCopies.size(), 1u);
    EXPECT_EQ(ReadFile(Saved(keptCopies[0])), c.contents) << "the kept copy holds the original bytes";
    EXPECT_FALSE(engine::Files::FileExists(Saved("Zone.txt")));
    const std::vector<std::string> warnings = Lines(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    // The warning has to give both paths, the record's and the copy's, so that the player can find
    // what was set aside.
    EXPECT_NE(warnings[0].find(Saved("Zone.txt")), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(Saved(keptCopies[0])), std::string::npos) << warnings[0];
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  }
}

TEST_F(SaveSystemTest, ReadsTheKeysItKnowsAndKeepsDefaultsForTheOthers) {
  ASSERT_TRUE(WriteFileAtomic(Saved("Zone.txt"), R"({"isUnlock":true,"price":7,"later":[{"x":1}]})"));
  ASSERT_TRUE(WriteFileAtomic(Saved("UpgradeData.txt"), R"({"_UpgradeData":[{"price":900,"name":"row"},{}]})"));

  std::optional<UnlockableData> zone;
  ASSERT_TRUE(SaveSystem::LoadFromJSON("Zone", zone));
  EXPECT_EQ(zone, (UnlockableData{7, true}));
  std::optional<SaveUpgrades> panel;
  ASSERT_TRUE(SaveSystem::LoadFromJSON("UpgradeData", panel));
  // A field missing from a row takes the row's default, which is 1 for level and 0 for the rest.
  // The first row gives only its price, 900, and the second is empty but still counts as a row.
  EXPECT_EQ(panel, (SaveUpgrades{{{1, 900, 0.0f, 0.0f}, {1, 0, 0.0f, 0.0f}}}));
}

TEST_F(SaveSystemTest, TheOwnersDefaultsNeverOverwriteADamagedRecord) {
  // The owners' pattern: a failed load is followed at once by a write of their defaults.
  for (const std::string damaged : {"{\"price\":", "{\"price\":\"x\"}"}) {
    ASSERT_TRUE(WriteFileAtomic(Saved("Zone.txt"), damaged));
    std::optional<UnlockableData> zone;
    ASSERT_FALSE(SaveSystem::LoadFromJSON("Zone", zone));
    // This write would destroy the damaged text if the failed load had not moved it aside first.
    SaveSystem::SaveAsJSON(UnlockableData{250, false}, "Zone");
  }

  EXPECT_EQ(ReadFile(Saved("Zone.txt")), R"({"price":250,"isUnlock":false})");
  std::vector<std::string> keptTexts;
  // Both copies must still exist although the two rounds may fall within the same second, so the
  // second copy may not take the name of the first.
  for (const std::string& name : SavedFilesStartingWith("Zone.txt.damaged-"))
    keptTexts.push_back(*ReadFile(Saved(name)));
  std::sort(keptTexts.begin(), keptTexts.end());
  EXPECT_EQ(keptTexts, (std::vector<std::string>{"{\"price\":", "{\"price\":\"x\"}"}));
}

TEST_F(SaveSystemTest, ABinaryRecordOfAnotherTypeIsAnErrorAndIsKept) {
  SaveSystem::SaveAsBinary(UpgradableData{{5}, {10}, 0}, "Zone");
  // Read before the load, because a failed load moves the file to another name.
  const std::string original = *ReadFile(Saved("Zone.fun"));

  std::optional<UnlockableData> zone = UnlockableData{};
  EXPECT_FALSE(SaveSystem::LoadFromBinary("Zone", zone));
  EXPECT_FALSE(zone);

  const std::vector<std::string> warnings = Lines(LogLevel::Warning);
  ASSERT_EQ(warnings.size(), 1u);
  // The binary form carries the name of the record's type, so a mismatch is reported as such even
  // though the file itself is well formed.
  EXPECT_NE(warnings[0].find("holds a UpgradableData, not a UnlockableData"), std::string::npos) << warnings[0];
  const std::vector<std::string> keptCopies = SavedFilesStartingWith("Zone.fun.damaged-");
  ASSERT_EQ(keptCopies.size(), 1u);
  EXPECT_EQ(ReadFile(Saved(keptCopies[0])), original);
}

TEST_F(SaveSystemTest, ABrokenBinaryRecordIsKept) {
  SaveSystem::SaveAsBinary(kPanel, "UpgradeData");
  // Keeps the first 20 bytes, so the record begins correctly and then breaks off.
  const std::string cut = ReadFile(Saved("UpgradeData.fun"))->substr(0, 20);
  ASSERT_TRUE(WriteFileAtomic(Saved("UpgradeData.fun"), cut));

  std::optional<SaveUpgrades> panel;
  EXPECT_FALSE(SaveSystem::LoadFromBinary("UpgradeData", panel));
  EXPECT_FALSE(panel);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
  const std::vector<std::string> keptCopies = SavedFilesStartingWith("UpgradeData.fun.damaged-");
  ASSERT_EQ(keptCopies.size(), 1u);
  EXPECT_EQ(ReadFile(Saved(keptCopies[0])), cut);
}

TEST_F(SaveSystemTest, UnsafeNamesAreRefusedWithAnErrorAndTouchNothing) {
  struct Case {
    std::string name;
    std::string shown;
  };
  // Each case pairs a name with the form it must have in the log: a newline appears as \n and
  // other control bytes as \x and two digits, so a name cannot break a log line. Two dots in a row
  // are refused even inside a name, and 101 characters is one more than the limit.
  const Case cases[] = {
      {"../x", "../x"},
      {"/etc/passwd", "/etc/passwd"},
      {"a/b", "a/b"},
      {"a\\b", "a\\b"},
      {"..", ".."},
      {".", "."},
      {"", ""},
      {"x\n", "x\\n"},
      {"a..b", "a..b"},
      {std::string("x\0y", 3), "x\\x00y"},
      {"tab\there", "tab\\x09here"},
      {std::string(101, 'z'), std::string(101, 'z')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_FALSE(SaveSystem::IsSafeFileName(c.name));
    log.Clear();
    std::optional<UnlockableData> zone = UnlockableData{};
    SaveSystem::SaveAsJSON(UnlockableData{1, true}, c.name);
    SaveSystem::SaveAsBinary(UnlockableData{1, true}, c.name);
    SaveSystem::SaveData(UnlockableData{1, true}, c.name);
    EXPECT_FALSE(SaveSystem::LoadFromJSON(c.name, zone));
    EXPECT_FALSE(zone);
    EXPECT_FALSE(SaveSystem::LoadFromBinary(c.name, zone));
    EXPECT_FALSE(SaveSystem::LoadData(c.name, zone));

    const std::vector<std::string> errors = Lines(LogLevel::Error);
    // Three saves and three loads, each of which has to report its own refusal.
    EXPECT_EQ(errors.size(), 6u);
    for (const std::string& error : errors) EXPECT_NE(error.find("\"" + c.shown + "\""), std::string::npos) << error;
  }
  // Every refused write would have landed somewhere below the data folder.
  std::vector<std::string> everything;
  // Walks the whole temporary folder and not just Saves, because a name such as "../x" would have
  // put its file one level higher.
  for (const auto& entry : fs::recursive_directory_iterator(temp.Path()))
    everything.push_back(fs::relative(entry.path(), temp.Path()).string());
  EXPECT_EQ(everything, std::vector<std::string>{"Saves"});
}

TEST_F(SaveSystemTest, PlainNamesAreAccepted) {
  // The counterpart to the refused names: spaces, bytes beyond ASCII, a leading dot and a single
  // inner dot are allowed, and 100 characters is exactly the limit.
  const std::vector<std::string> names = {"Zone_1",  "Level 3 zone", "\xc3\xbcnlock",
                                          ".hidden", "a.b",          std::string(100, 'z')};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(SaveSystem::IsSafeFileName(name));
    SaveSystem::SaveAsJSON(UnlockableData{3, true}, name);
    std::optional<UnlockableData> zone;
    EXPECT_TRUE(SaveSystem::LoadFromJSON(name, zone));
    EXPECT_EQ(zone, (UnlockableData{3, true}));
  }
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SaveSystemTest, AFailedWriteIsAnErrorAndLeavesTheOldRecord) {
  SaveSystem::SaveAsJSON(UnlockableData{40, false}, "Zone");
  // The folder refuses the new file, as a read-only one would.
  engine::StorageFaults::Inject(engine::StorageFaults::Operation::WriteFile, EACCES);

  // The save returns nothing, so the owner learns of the failure through the log; the price of 40
  // on disk shows that the old record was not touched.
  SaveSystem::SaveAsJSON(UnlockableData{0, true}, "Zone");

  EXPECT_EQ(ReadFile(Saved("Zone.txt")), R"({"price":40,"isUnlock":false})");
  ASSERT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_NE(Lines(LogLevel::Error)[0].find(Saved("Zone.txt")), std::string::npos);
}

TEST_F(SaveSystemTest, AnUnreadableRecordIsKeptAsideBeforeTheOwnerWritesDefaults) {
  SaveSystem::SaveAsJSON(UnlockableData{40, false}, "Zone");
  // The file refuses to be read, as one without read permission would.
  engine::StorageFaults::Inject(engine::StorageFaults::Operation::ReadFile, EACCES);

  std::optional<UnlockableData> zone;
  EXPECT_FALSE(SaveSystem::LoadFromJSON("Zone", zone));

  // The contents cannot be read, yet the file must still be moved aside; otherwise the owner's
  // next save would replace a record that may be intact.
  EXPECT_EQ(SavedFilesStartingWith("Zone.txt.damaged-").size(), 1u);
  EXPECT_FALSE(engine::Files::FileExists(Saved("Zone.txt")));
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

TEST_F(SaveSystemTest, AWriterKilledAtAnyMomentLeavesTheOldOrTheNewRecord) {
  // Records of very different lengths, so that a torn write could not pass for either.
  SaveUpgrades longRecord;
  // Forty rows against one make the two texts differ greatly in length.
  for (int i = 0; i < 40; ++i) longRecord._UpgradeData.push_back({i, i * 500, i * 0.25f, 0.5f});
  const SaveUpgrades shortRecord{{{1, 2, 3.0f, 4.0f}}};
  SaveSystem::SaveAsJSON(longRecord, "Panel");
  const std::string longText = *ReadFile(Saved("Panel.txt"));
  const auto before = std::chrono::steady_clock::now();
  SaveSystem::SaveAsJSON(shortRecord, "Panel");
  // The time of one real write on this disk sets the scale for the delays below.
  const auto oneWrite = std::chrono::steady_clock::now() - before;
  const std::string shortText = *ReadFile(Saved("Panel.txt"));

  // Kills land anywhere from before the first write to the third, however slow the disk syncs:
  // while no write has been seen to finish, the disk is slower than it was for the measured write
  // (another program busy with it), and the kills come later.
  auto longestDelay = std::max<std::chrono::microseconds>(
      std::chrono::milliseconds(2), std::chrono::duration_cast<std::chrono::microseconds>(3 * oneWrite));
  // The fixed seed gives the same random numbers on each run, though the point at which a kill
  // lands still depends on the machine.
  std::mt19937 random(20240611);
  int replacements = 0;
  // The loop ends after 200 rounds or 8 seconds, whichever comes first, so a slow disk shortens
  // the test instead of stalling it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
  for (int round = 0; round < 200 && std::chrono::steady_clock::now() < deadline; ++round) {
    const bool wasLong = *ReadFile(Saved("Panel.txt")) == longText;
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    // The child stays in this endless loop until it is killed, so it never returns into the test
    // framework and cannot report results a second time.
    if (writer == 0) {
      // The first write changes the record, so that every round may catch a replacement.
      for (bool writeLong = !wasLong;; writeLong = !writeLong) {
        SaveSystem::SaveAsJSON(writeLong ? longRecord : shortRecord, "Panel");
      }
    }
    // Delays start at 0, so some kills may land before the child has written anything; such a
    // round leaves the old record in place.
    std::uniform_int_distribution<long> delayMicroseconds(0, longestDelay.count());
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
    ::kill(writer, SIGKILL);
    int status = 0;
    // Waits until the writer is really gone, so the file cannot change while it is being read, and
    // no dead child process is left behind.
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);

    const std::optional<std::string> text = ReadFile(Saved("Panel.txt"));
    ASSERT_TRUE(text) << "round " << round << ": the record is gone";
    ASSERT_TRUE(*text == shortText || *text == longText)
        << "round " << round << ": the record holds " << text->size() << " bytes of neither version";
    // A record that changed since the round began proves that a write got through. Until that has
    // happened once, the longest delay grows by half each round, for example from 2 ms to 3 ms to
    // 4.5 ms, up to one second.
    if ((*text == longText) != wasLong)
      ++replacements;
    else if (replacements == 0)
      longestDelay = std::min<std::chrono::microseconds>(longestDelay * 3 / 2, std::chrono::seconds(1));
  }
  // If each kill came too early, the checks above would pass without having tested a replacement,
  // so that outcome counts as a failure.
  EXPECT_GT(replacements, 0) << "the writer never finished a write, so nothing was tested";
  std::optional<SaveUpgrades> loaded;
  EXPECT_TRUE(SaveSystem::LoadFromJSON("Panel", loaded));
}

}  // namespace

TEST_F(SaveSystemTest, ARecordTheDiskRefusesLeavesTheOldOneAndTellsThePlayerOnce) {
  std::vector<std::string> notices;
  // The listener holds a reference to the local vector, so it has to be removed before the test
  // returns.
  engine::SaveHealth::SetListener([&](const std::string& notice) {
    notices.push_back(notice);
    return true;
  });
  SaveSystem::SaveAsJSON(UnlockableData{40, false}, "Zone");
  // The count of 2 makes the next two writes fail with a full disk, and the third goes through.
  engine::StorageFaults::Inject(engine::StorageFaults::Operation::WriteFile, ENOSPC, 2);

  SaveSystem::SaveAsJSON(UnlockableData{0, true}, "Zone");
  SaveSystem::SaveAsJSON(UnlockableData{0, true}, "Zone");
  EXPECT_EQ(ReadFile(Saved("Zone.txt")), R"({"price":40,"isUnlock":false})");
  EXPECT_TRUE(engine::SaveHealth::Failing());

  SaveSystem::SaveAsJSON(UnlockableData{0, true}, "Zone");  // the owner's next save
  EXPECT_EQ(ReadFile(Saved("Zone.txt")), R"({"price":0,"isUnlock":true})");
  // A single successful write ends the failing state; no separate reset is needed.
  EXPECT_FALSE(engine::SaveHealth::Failing());
  // Two failed saves in a row give one notice, so the player is not told again while the same
  // trouble lasts.
  EXPECT_EQ(notices, std::vector<std::string>{"progress cannot be saved: disk full"});
  EXPECT_EQ(SavedFiles(), std::vector<std::string>{"Zone.txt"}) << "no temporary is left";
  engine::SaveHealth::SetListener(nullptr);
}
