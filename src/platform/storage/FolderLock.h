#pragma once
#include <memory>
#include <string>

namespace engine {

// One copy of the game per data folder: an advisory lock (flock) on a lock file in the folder,
// held while the object lives. Two copies writing the same store and records would each undo
// the other's progress. The lock goes with the process, so a crash never leaves the folder
// locked.
class FolderLock {
 public:
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // The lock on `folder` through its lock file `fileName` (the game's AppIdentity::LockFileName),
  // or nothing with the reason in `problem` (another copy holds it, or the lock file cannot be
  // opened).
  static std::unique_ptr<FolderLock> Acquire(const std::string& folder, const std::string& fileName,
                                             std::string& problem);

 private:
  explicit FolderLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace engine
