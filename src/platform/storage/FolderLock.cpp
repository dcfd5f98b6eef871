/*
 * Takes an exclusive flock without waiting and ties it to an object's lifetime: Acquire opens or
 * creates the lock file, locks it, and hands the descriptor to a FolderLock whose destructor
 * closes it.
 */
#include "platform/storage/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace engine {

namespace {
std::string Reason(int error) { return std::error_code(error, std::generic_category()).message(); }
}  // namespace

// Closing releases the lock; the file itself stays in the folder.
FolderLock::~FolderLock() { ::close(fd_); }

std::unique_ptr<FolderLock> FolderLock::Acquire(const std::string& folder, const std::string& fileName,
                                                std::string& problem) {
  const std::string path = folder + "/" + fileName;
  // Not through a link: the lock file is the data folder's own.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    problem = errno == ELOOP ? "the lock file " + path + " is a symbolic link"
                             : "cannot open the lock file " + path + ": " + Reason(errno);
    return nullptr;
  }
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // A signal cut the call short without settling who holds the lock, so it is tried again.
    if (errno == EINTR) continue;
    // Saved before close, which may overwrite errno.
    const int error = errno;
    ::close(fd);
    problem = error == EWOULDBLOCK ? "another copy of the game is using the data folder " + folder
                                   : "cannot lock the data folder " + folder + ": " + Reason(error);
    return nullptr;
  }
  return std::unique_ptr<FolderLock>(new FolderLock(fd));
}

}  // namespace engine
