#pragma once
#include <string>

namespace engine {

// Who the program is, as the game tells the engine when it starts (AppOptions::identity): the
// name its window shows, and the names of its data folder and of the files the engine keeps
// there. The engine names nothing after a game of its own; a program that says nothing is an
// unnamed game.
struct AppIdentity {
  std::string name = "unnamed game";
  // The data folder's name under the user's data home, and the stem of the log and lock files in
  // it.
  std::string fileStem = "unnamed-game";
  // The environment variable that names the data folder; none is read when empty.
  std::string dataFolderVariable;

  std::string LogFileName() const { return fileStem + ".log"; }
  std::string LockFileName() const { return fileStem + ".lock"; }
};

}  // namespace engine
