#pragma once
#include <optional>
#include <string>

#include "platform/app/App.h"

namespace engine {

// What the game tells the command line about itself.
struct CommandLineRules {
  std::string title;   // name and version: the help's first line, --version's answer
  int levelCount = 1;  // --level takes 0 to levelCount - 1
};

// The program's options read from its arguments. When the program is to stop at once (help,
// version, a bad value), exitCode says with what and the texts say why.
struct CommandLine {
  static constexpr int kBadUsage = 2;

  AppOptions options;
  std::optional<int> exitCode;
  std::string out;    // for standard output: the help or the version
  std::string error;  // for standard error: what is wrong and where to look
};

// Every value is checked here, so the game never starts with one it cannot use: numbers in range
// and finite, a data folder that can be created and written in.
CommandLine ParseCommandLine(int argc, const char* const* argv, const CommandLineRules& rules);

}  // namespace engine
