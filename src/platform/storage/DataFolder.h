#pragma once
#include <string>

#include "platform/core/AppIdentity.h"

namespace engine {

// The folder where the game keeps everything that outlives a run: records, the key-value store,
// logs. Chosen, strongest first: SetOverride (the --data-dir option), the environment variable
// the game's identity names, $XDG_DATA_HOME/<file stem>, ~/.local/share/<file stem>.
class DataFolder {
 public:
  // Whose folder it is: its file stem names the folder, its variable may move it. The folder is
  // chosen again on the next Path(); Reset keeps the identity.
  static void SetIdentity(const AppIdentity& identity);

  // The folder's path, without a trailing separator. The choice is made and the folder created
  // (with its parents) on the first call after start-up, SetOverride or Reset; a folder that
  // cannot be created is logged as an error and its path still returned.
  static std::string Path();
  // An empty path removes the override.
  static void SetOverride(const std::string& path);
  // Forgets the override and the chosen folder, so the next Path() chooses again.
  static void Reset();
  // Why `path` cannot hold the game's data, or an empty text when it can. The folder is created
  // if missing, and a probe file is written in it and removed: permission bits alone do not
  // tell (a read-only mount, a process that ignores them).
  static std::string WhyUnusable(const std::string& path);
  // The same for the folder Path() chooses, made the chosen one; it is not logged.
  static std::string WhyUnusable();
};

}  // namespace engine
