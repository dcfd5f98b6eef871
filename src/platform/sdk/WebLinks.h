#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Opens outside web addresses in the user's browser. Only absolute http and https addresses
// written with the characters an address may hold (no spaces, quotes or control characters)
// are opened; anything else is refused with an error line. The opener is started with an
// argument vector {"xdg-open", address}, never through a shell, so nothing in an address is
// ever read as a command. Main thread only.
class WebLinks {
 public:
  static constexpr const char* kOpener = "xdg-open";

  // Starts a program from its argument vector (the program's name first); false when it could
  // not be started.
  using Launcher = std::function<bool(const std::vector<std::string>& arguments)>;

  static bool IsAllowed(std::string_view address);
  // False when the address is refused or the opener could not be started (both logged).
  static bool Open(std::string_view address);

  // Replaces how the opener is started (tests); an empty launcher restores the real one.
  static void SetLauncher(Launcher launcher);
  // Every address handed to the opener, oldest first.
  static const std::vector<std::string>& Opened();
  // The real launcher and an empty record: the state at start-up.
  static void Reset();
};

}  // namespace engine
