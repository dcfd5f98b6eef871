// Every step of an atomic file write failing as a full or failing disk makes it fail, at the first
// write or a later one, once or from then on: the file always holds one whole version, no
// temporary is left beside it, the caller learns the reason, and once the disk works again the
// next write lands.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/storage/Files.h"
#include "platform/storage/StorageFaults.h"
#include "support/TempFolder.h"

namespace engine {
namespace {

using StorageFaults::Operation;

const char* Name(Operation operation) {
  switch (operation) {
    case Operation::WriteFile:
      return "write";
    case Operation::SyncFile:
      return "fsync";
    case Operation::RenameFile:
      return "rename";
    case Operation::SyncFolder:
      return "folder fsync";
    default:
      return "other";
  }
}

TEST(FileFaultsTest, AFailingStepOfAnyWriteLosesNoWholeVersion) {
  const Operation steps[] = {Operation::WriteFile, Operation::SyncFile, Operation::RenameFile, Operation::SyncFolder};
  constexpr int kWrites = 4;
  int pointsTried = 0;
  for (const Operation step : steps) {
    for (const int error : {ENOSPC, EIO}) {
      for (int failingWrite = 0; failingWrite < kWrites; ++failingWrite) {
        for (const bool fromThenOn : {false, true}) {
          SCOPED_TRACE(std::string(Name(step)) + (error == ENOSPC ? " ENOSPC" : " EIO") + " at write " +
                       std::to_string(failingWrite) + (fromThenOn ? " from then on" : " once"));
          ++pointsTried;
          test_support::TempFolder temp;
          const std::string path = temp.File("Panel.txt");
          ASSERT_TRUE(Files::WriteFileAtomic(path, "version 0"));
          StorageFaults::Inject(step, error, fromThenOn ? 1000 : 1, failingWrite);
          std::string lastWhole = "version 0";
          for (int write = 1; write <= kWrites; ++write) {
            const std::string version = "version " + std::to_string(write) + std::string(write * 100, '.');
            int reported = 0;
            const bool written = Files::WriteFileAtomic(path, version, &reported);
            const bool failing = write - 1 >= failingWrite && (fromThenOn || write - 1 == failingWrite);
            EXPECT_EQ(written, !failing) << "write " << write;
            if (!written) {
              EXPECT_EQ(reported, error) << "write " << write;
            }
            // A failed sync of the folder comes after the rename: the new version is there, only
            // not yet sure to survive a power cut.
            if (written || step == Operation::SyncFolder) lastWhole = version;
            EXPECT_EQ(Files::ReadFile(path), lastWhole) << "write " << write;
          }
          EXPECT_EQ(Files::ListFiles(temp.Path()), std::vector<std::string>{"Panel.txt"}) << "a temporary was left";
          StorageFaults::Clear();
          ASSERT_TRUE(Files::WriteFileAtomic(path, "after"));
          EXPECT_EQ(Files::ReadFile(path), "after");
        }
      }
    }
  }
  std::printf("fault points tried: %d\n", pointsTried);
}

}  // namespace
}  // namespace engine
