/*
 * Picks one folder for the game's data, remembers it and tests whether it can be written to. The
 * identity, the override and the choice share one static state behind a mutex. Path() chooses at
 * first need and then returns the remembered answer; changing the identity or the override clears
 * it. The pathless WhyUnusable() works on that same choice, then probes the folder by creating a
 * file in it.
 */
#include "platform/storage/DataFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

#include "platform/storage/Files.h"
#include "platform/storage/StorageFaults.h"

namespace engine {

namespace {
struct FolderState {
  std::mutex mutex;
  AppIdentity identity;
  std::string override;
  std::optional<std::string> chosen;
};

FolderState& State() {
  static FolderState state;
  return state;
}

// An unset variable and an empty one mean the same.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// Without HOME the user's entry in the password database is asked, and the current folder stands
// in when there is none.
std::string HomeFolder() {
  std::string home = Environment("HOME");
  if (!home.empty()) return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return ".";
}

// The size test spares the root: "/data//" becomes "/data", but "/" stays "/".
std::string WithoutTrailingSeparators(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Reads the shared state without locking, so the caller must hold the mutex. An empty setting
// falls through to the next source.
std::string Choose(const FolderState& state) {
  if (!state.override.empty()) return state.override;
  const AppIdentity& identity = state.identity;
  if (!identity.dataFolderVariable.empty()) {
    std::string fromEnvironment = Environment(identity.dataFolderVariable.c_str());
    if (!fromEnvironment.empty()) return fromEnvironment;
  }
  // A relative XDG_DATA_HOME is invalid by the XDG rules and is ignored.
  std::string xdg = Environment("XDG_DATA_HOME");
  if (!xdg.empty() && xdg.front() == '/') return xdg + "/" + identity.fileStem;
  return HomeFolder() + "/.local/share/" + identity.fileStem;
}
}  // namespace

std::string DataFolder::Path() {
  FolderState& state = State();
  std::lock_guard lock(state.mutex);
  if (!state.chosen) {
    state.chosen = WithoutTrailingSeparators(Choose(state));
    Files::CreateFolders(*state.chosen);
  }
  return *state.chosen;
}

void DataFolder::SetIdentity(const AppIdentity& identity) {
  FolderState& state = State();
  std::lock_guard lock(state.mutex);
  state.identity = identity;
  state.chosen.reset();
}

void DataFolder::SetOverride(const std::string& path) {
  FolderState& state = State();
  std::lock_guard lock(state.mutex);
  state.override = path;
  state.chosen.reset();
}

// Takes no lock here: SetOverride locks the same mutex, which one thread cannot lock twice.
void DataFolder::Reset() { SetOverride(std::string()); }

std::string DataFolder::WhyUnusable(const std::string& path) {
  namespace fs = std::filesystem;
  if (path.empty()) return "the folder's name is empty";
  std::error_code error;
  if (fs::exists(path, error) && !fs::is_directory(path, error)) return path + " is a file, not a folder";
  fs::create_directories(path, error);
  if (error) return "cannot create the folder " + path + ": " + error.message();
  const std::string probe = WithoutTrailingSeparators(path) + "/.write-probe-" + std::to_string(::getpid());
  const int injected = StorageFaults::Take(StorageFaults::Operation::WriteFile);
  // O_EXCL accepts only a newly made file, so the unlink below never removes one that was already
  // there.
  const int file = injected ? -1 : ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (file < 0) {
    const int error = injected ? injected : errno;
    // A full or failing disk is no reason not to play: the player is told once a save fails.
    if (error == ENOSPC || error == EDQUOT || error == EIO) return {};
    return "cannot write in the folder " + path + ": " + std::strerror(error);
  }
  ::close(file);
  ::unlink(probe.c_str());
  return {};
}

std::string DataFolder::WhyUnusable() {
  FolderState& state = State();
  std::lock_guard lock(state.mutex);
  // Only the choice is made here; the check below creates the folder, and a later Path() skips its
  // own creation step. That check takes no lock, so it can run with the mutex held.
  if (!state.chosen) state.chosen = WithoutTrailingSeparators(Choose(state));
  return WhyUnusable(*state.chosen);
}

}  // namespace engine
