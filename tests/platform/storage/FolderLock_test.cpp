/*
 * Checks that one holder at a time can lock a data folder, whether the rival is in the same
 * process or another one, and that the lock is free again once its holder is gone. A refused
 * Acquire returns null and puts the reason in problem, in words meant for the player.
 */
#include "platform/storage/FolderLock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "support/TempFolder.h"

namespace engine {
namespace {

constexpr const char* kLockName = "some-game.lock";

TEST(FolderLockTest, OneHolderAtATimeWithinAProcess) {
  test_support::TempFolder temp;
  std::string problem;
  std::unique_ptr<FolderLock> first = FolderLock::Acquire(temp.Path(), kLockName, problem);
  ASSERT_TRUE(first) << problem;

  // flock belongs to the open file description, so a second opening conflicts like a second copy.
  EXPECT_FALSE(FolderLock::Acquire(temp.Path(), kLockName, problem));
  EXPECT_EQ(problem, "another copy of the game is using the data folder " + temp.Path());

  first.reset();
  EXPECT_TRUE(FolderLock::Acquire(temp.Path(), kLockName, problem)) << "released with its holder";
}

TEST(FolderLockTest, AnotherProcessHoldsItUntilItExits) {
  test_support::TempFolder temp;
  // The child sends one byte through ready to say whether it got the lock; release keeps it
  // waiting until the parent closes its end.
  int ready[2], release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  // Built before the fork, so the child need not allocate memory.
  const std::string lockFile = temp.File(kLockName);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Only system calls here: the other copy of the game takes the lock and waits to be let go.
    ::close(release[1]);
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT, 0644);
    const char locked = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
    (void)!::write(ready[1], &locked, 1);
    // No byte is ever sent: the read ends when the last write end closes, which is why the child
    // closed its own copy first.
    char ignored;
    (void)!::read(release[0], &ignored, 1);
    ::_exit(0);
  }
  ::close(release[0]);
  char locked = 0;
  ASSERT_EQ(::read(ready[0], &locked, 1), 1);
  ASSERT_EQ(locked, 'y');

  std::string problem;
  EXPECT_FALSE(FolderLock::Acquire(temp.Path(), kLockName, problem));
  EXPECT_EQ(problem, "another copy of the game is using the data folder " + temp.Path());

  ::close(release[1]);
  int status = 0;
  // Waiting for the exit ensures the kernel has dropped the child's lock before the next try.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(FolderLock::Acquire(temp.Path(), kLockName, problem)) << problem;
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST(FolderLockTest, ALockFileThatIsALinkIsRefused) {
  test_support::TempFolder temp;
  // The target does not exist, so opening the lock through the link would create it; the last
  // check shows that did not happen.
  std::filesystem::create_symlink(temp.File("elsewhere"), temp.File(kLockName));
  std::string problem;
  EXPECT_FALSE(FolderLock::Acquire(temp.Path(), kLockName, problem));
  EXPECT_EQ(problem, "the lock file " + temp.File(kLockName) + " is a symbolic link");
  EXPECT_FALSE(std::filesystem::exists(temp.File("elsewhere")));
}

}  // namespace
}  // namespace engine
