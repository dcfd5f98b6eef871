/*
 * Reads, replaces, appends to, lists and moves files through POSIX calls and std::filesystem.
 * Helpers that do the low-level steps hand back 0 or an errno, and the public functions turn a
 * failure into a logged line and a false or empty result. A whole-file write goes through a synced
 * temporary, a rename and a sync of the folder, in that order. At chosen steps StorageFaults::Take
 * may supply an errno, which is then handled like a real failure of that step.
 */
#include "platform/storage/Files.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/storage/StorageFaults.h"

namespace engine::Files {

namespace {
namespace fs = std::filesystem;

std::string Reason(int error) { return std::error_code(error, std::generic_category()).message(); }

// Takes the error as an argument, because formatting and logging may change errno. The constant
// false lets a caller log and return in one statement.
bool Fail(std::string_view what, const std::string& path, int error) {
  Log::Error(fmt::format("{} {}: {}", what, path, Reason(error)));
  return false;
}

// "a/b" gives "a", "/b" gives "/" and "b" gives ".", so the result can always be opened as a
// folder.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Unique within the process (counter) and across processes (pid), so that two writers of the
// same file never share a temporary.
std::string TemporaryNameFor(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  return fmt::format("{}.tmp-{}-{}", path, static_cast<long>(::getpid()), counter.fetch_add(1));
}

// Returns 0 or the errno of the failing call.
int WriteAll(int fd, std::string_view bytes) {
  // A write may take only part of the bytes: if 4 of 10 are written, the loop goes on with the
  // other 6. An interrupted call is simply repeated.
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

// Writes, syncs and closes the temporary; returns 0 or the errno of the first failure.
int FillTemporary(const std::string& temporary, std::string_view bytes) {
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  int error = StorageFaults::Take(StorageFaults::Operation::WriteFile);
  if (error == 0) error = WriteAll(fd, bytes);
  if (error == 0) error = StorageFaults::Take(StorageFaults::Operation::SyncFile);
  // The data must reach the disk before the rename; otherwise a crash could leave the final name
  // on an empty or partial file.
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  // Closes after a failure too, so the descriptor does not leak, and keeps the earlier error if
  // there is one.
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

// Makes a rename inside `folder` durable.
int SyncFolder(const std::string& folder) {
  if (const int injected = StorageFaults::Take(StorageFaults::Operation::SyncFolder)) return injected;
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  // errno is saved before close, which may overwrite it.
  const int error = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return error;
}

// Local time to the second, 15 characters long. Two calls within one second give the same text, so
// the stamp alone does not make a name unique.
std::string Stamp(std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// Renames without replacing an existing `to`; returns 0, EEXIST, or another errno.
int RenameNoReplace(const std::string& from, const std::string& to) {
  // The kernel checks and renames in one step, so no other writer can slip in between. EINVAL or
  // ENOSYS means that the flag or the call is not supported here, and only then is the fallback
  // used.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // The file system cannot refuse to replace: check first (racy only against other processes).
  struct stat existing {};
  // lstat also sees a link whose target is gone, so such a link counts as existing and is not
  // replaced.
  if (::lstat(to.c_str(), &existing) == 0) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Sorted names of the entries directly inside `folder` that `keep` accepts.
template <typename Keep>
std::vector<std::string> ListWhere(const std::string& folder, Keep keep) {
  std::vector<std::string> names;
  std::error_code error;
  fs::directory_iterator entry(folder, error);
  if (error) {
    // A missing folder is an ordinary empty list and is not logged.
    if (error != std::errc::no_such_file_or_directory) Fail("cannot list", folder, error.value());
    return names;
  }
  // A failing increment turns the iterator into the end iterator, so the loop stops and the names
  // found so far are still returned, after a logged error.
  for (; entry != fs::directory_iterator(); entry.increment(error)) {
    if (keep(*entry)) names.push_back(entry->path().filename().string());
  }
  if (error) Fail("cannot list", folder, error.value());
  std::sort(names.begin(), names.end());
  return names;
}
}  // namespace

// Writes the line as given, so the caller supplies the newline. Only one older file is kept: each
// rotation replaces the previous ".1".
bool AppendLineAtomic(const std::string& path, std::string_view line, std::size_t rotateAt) {
  struct stat existing {};
  if (::lstat(path.c_str(), &existing) == 0) {
    if (S_ISLNK(existing.st_mode)) return Fail("Cannot append to", path, ELOOP);
    // With rotateAt 100 and 90 bytes in the file, a line of 10 still fits and one of 11 rotates
    // first. An empty file is never rotated, so a line longer than the limit is written all the
    // same.
    if (existing.st_size > 0 && static_cast<std::size_t>(existing.st_size) + line.size() > rotateAt &&
        ::rename(path.c_str(), (path + ".1").c_str()) != 0)
      return Fail("Cannot rotate", path, errno);
  }
  // O_NOFOLLOW also refuses a link put in place after the lstat above.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return Fail("Cannot append to", path, errno);
  int error = StorageFaults::Take(StorageFaults::Operation::WriteFile);
  if (error == 0) {
    // One write: with O_APPEND the line lands whole at the end. A short write (a full disk) is
    // cut back off, so no half line stays for a reader to trip on.
    const ssize_t written = ::write(fd, line.data(), line.size());
    if (written < 0) {
      error = errno;
    } else if (static_cast<std::size_t>(written) != line.size()) {
      error = ENOSPC;
      struct stat now {};
      // If 6 of 20 bytes reached a file of 100, its size is now 106 and it is cut back to 100.
      if (::fstat(fd, &now) == 0) (void)::ftruncate(fd, now.st_size - written);
    }
  }
  if (::close(fd) != 0 && error == 0) error = errno;
  return error == 0 || Fail("Cannot append to", path, error);
}

// A reader of `path` finds the old content or the new, never a mixture. `errorNumber` is written
// only on failure.
bool WriteFileAtomic(const std::string& path, std::string_view bytes, int* errorNumber) {
  const std::string temporary = TemporaryNameFor(path);
  int error = FillTemporary(temporary, bytes);
  if (error == 0) error = StorageFaults::Take(StorageFaults::Operation::RenameFile);
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    if (errorNumber) *errorNumber = error;
    return Fail("cannot write", path, error);
  }
  // False from here on does not mean that the old content is still there: the rename has already
  // put the new file in place.
  if (const int syncError = SyncFolder(FolderOf(path)); syncError != 0) {
    if (errorNumber) *errorNumber = syncError;
    return Fail("wrote but could not make durable", path, syncError);
  }
  return true;
}

// An empty file gives an empty string, while no value means missing, unreadable or too large. A
// missing file and one over the limit are not logged; `tooLarge` tells the latter apart. A file of
// exactly `limit` bytes is accepted.
std::optional<std::string> ReadFile(const std::string& path, Links links, std::size_t limit, bool* tooLarge) {
  if (tooLarge) *tooLarge = false;
  const int injected = StorageFaults::Take(StorageFaults::Operation::ReadFile);
  const int fd = injected ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (links == Links::Refuse ? O_NOFOLLOW : 0));
  if (fd < 0) {
    const int error = injected ? injected : errno;
    if (error != ENOENT) Fail("cannot read", path, error);
    return std::nullopt;
  }
  const auto refuse = [&] {
    ::close(fd);
    if (tooLarge) *tooLarge = true;
    return std::nullopt;
  };
  struct stat status {};
  if (::fstat(fd, &status) == 0 && static_cast<std::uintmax_t>(status.st_size) > limit) return refuse();
  std::string bytes;
  char buffer[16384];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      Fail("cannot read", path, error);
      return std::nullopt;
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
    // The size seen before may be stale (a file still growing, a pipe): the read stops anyway.
    if (bytes.size() > limit) return refuse();
  }
  ::close(fd);
  return bytes;
}

// Uses a larger unit only when it divides the limit exactly, so the number shown is never rounded:
// 3 * kMegabyte gives "3 MB".
std::string TooLargeText(std::size_t limit) {
  if (limit % kMegabyte == 0) return fmt::format("the file holds more than {} MB", limit / kMegabyte);
  if (limit % kKilobyte == 0) return fmt::format("the file holds more than {} KB", limit / kKilobyte);
  return fmt::format("the file holds more than {} bytes", limit);
}

// stat follows links, so a link to a regular file counts as a file here, while KindOf reports it
// as a link.
bool FileExists(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

EntryKind KindOf(const std::string& path) {
  struct stat status {};
  // ENOTDIR means that a parent in the path is not a folder, so nothing can exist there. Other
  // failures, such as a denied search, give Other, since the entry may well exist.
  if (::lstat(path.c_str(), &status) != 0)
    return errno == ENOENT || errno == ENOTDIR ? EntryKind::Missing : EntryKind::Other;
  if (S_ISLNK(status.st_mode)) return EntryKind::Link;
  if (S_ISREG(status.st_mode)) return EntryKind::File;
  if (S_ISDIR(status.st_mode)) return EntryKind::Folder;
  return EntryKind::Other;
}

// False covers both a file that was not there and a failed delete; only the second is logged.
bool DeleteFile(const std::string& path) {
  if (::unlink(path.c_str()) == 0) return true;
  if (errno != ENOENT) Fail("cannot delete", path, errno);
  return false;
}

std::vector<std::string> ListFiles(const std::string& folder) {
  return ListWhere(folder, [](const fs::directory_entry& entry) {
    std::error_code typeError;
    // Follows links, so a link to a regular file is listed. An entry whose type cannot be read
    // counts as no file.
    return entry.is_regular_file(typeError);
  });
}

std::vector<std::string> ListEntries(const std::string& folder) {
  return ListWhere(folder, [](const fs::directory_entry&) { return true; });
}

bool CreateFolders(const std::string& path) {
  std::error_code error;
  fs::create_directories(path, error);
  std::error_code statusError;
  // The final state decides, not the error from the creation: a folder that already exists is a
  // success. ENOTDIR is reported when creation gave no error but no folder is there.
  if (fs::is_directory(path, statusError)) return true;
  return Fail("cannot create the folder", path, error ? error.value() : ENOTDIR);
}

std::optional<std::string> MoveAside(const std::string& path, std::chrono::system_clock::time_point when) {
  const std::string base = path + ".damaged-" + Stamp(when);
  constexpr int kMaxSuffix = 1000;
  // Tries the bare name, then "-1" up to "-1000". Only a taken name leads to another try, and
  // since the rename itself refuses to replace, an earlier damaged copy is kept.
  for (int suffix = 0; suffix <= kMaxSuffix; ++suffix) {
    const std::string candidate = suffix == 0 ? base : base + "-" + std::to_string(suffix);
    const int error = RenameNoReplace(path, candidate);
    if (error == 0) return candidate;
    if (error != EEXIST) {
      Fail("cannot move aside", path, error);
      return std::nullopt;
    }
  }
  Fail("cannot move aside", path, EEXIST);
  return std::nullopt;
}

}  // namespace engine::Files
