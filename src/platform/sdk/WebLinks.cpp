#include "platform/sdk/WebLinks.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>
#include <thread>

#include "platform/core/Log.h"

extern char** environ;

namespace engine {

namespace {

// The characters RFC 3986 allows in an address: unreserved, reserved and '%'.
bool IsAddressCharacter(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("-._~:/?#[]@!$&'()*+,;=%").find(c) != std::string_view::npos;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char p, char t) {
           return p == (t >= 'A' && t <= 'Z' ? static_cast<char>(t - 'A' + 'a') : t);
         });
}

// What follows the scheme, or nothing when the scheme is neither http nor https.
std::string_view AfterScheme(std::string_view address) {
  for (std::string_view scheme : {"https://", "http://"})
    if (StartsWithNoCase(address, scheme)) return address.substr(scheme.size());
  return {};
}

bool HasHost(std::string_view rest) {
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  return !authority.empty() && authority.front() != ':';
}

// A refused address may hold anything; the log gets a printable copy.
std::string Printable(std::string_view text) {
  std::string shown(text);
  for (char& c : shown)
    if (c < 0x20 || c > 0x7e) c = '?';
  return shown;
}

bool Spawn(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    Log::Error("Could not start " + arguments[0] + ": " + std::system_category().message(error) + ".");
    return false;
  }
  // The opener hands the address to the browser and ends; reaping it off the main thread keeps
  // the frame from waiting and leaves no zombie behind.
  try {
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: the opener stays a zombie until the game ends; the address is open.
  }
  return true;
}

struct WebLinksState {
  WebLinks::Launcher launcher = Spawn;
  std::vector<std::string> opened;
};

WebLinksState& State() {
  static WebLinksState state;
  return state;
}

}  // namespace

bool WebLinks::IsAllowed(std::string_view address) {
  const std::string_view rest = AfterScheme(address);
  return HasHost(rest) && std::all_of(address.begin(), address.end(), IsAddressCharacter);
}

bool WebLinks::Open(std::string_view address) {
  if (!IsAllowed(address)) {
    Log::Error("Refused to open \"" + Printable(address) + "\": only http and https addresses are opened.");
    return false;
  }
  WebLinksState& state = State();
  if (!state.launcher({kOpener, std::string(address)})) return false;
  state.opened.emplace_back(address);
  return true;
}

void WebLinks::SetLauncher(Launcher launcher) { State().launcher = launcher ? std::move(launcher) : Spawn; }

const std::vector<std::string>& WebLinks::Opened() { return State().opened; }

void WebLinks::Reset() {
  WebLinksState& state = State();
  state.launcher = Spawn;
  state.opened.clear();
}

}  // namespace engine
