// Any bytes, loaded as the key bindings file of the data folder. Whatever loads must save and
// load again as the same bindings.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzFolders.h"
#include "platform/core/Log.h"
#include "platform/input/InputBindings.h"

namespace {

std::optional<fuzz::ScratchFolder> folder;

// Compared as values, not as text: a ramp of -0 is saved as "-0", which reads back as 0.
bool Same(const engine::InputBindings& a, const engine::InputBindings& b) {
  return a.buttons() == b.buttons() && a.keyRampSeconds() == b.keyRampSeconds() &&
         a.gamepadDeadZone() == b.gamepadDeadZone();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A bad file is set aside with a warning: one per input.
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  folder.emplace();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = folder->Hold(engine::InputBindings::kFileName, fuzz::Bytes(data, size));
  const engine::InputBindings loaded = engine::InputBindings::Load(path);
  const std::optional<engine::InputBindings> again = engine::InputBindings::FromText(loaded.ToText(), nullptr);
  if (!again || !Same(*again, loaded)) __builtin_trap();
  return 0;
}
