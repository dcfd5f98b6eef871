#pragma once
#include <optional>
#include <string_view>

#include "platform/input/KeyCode.h"

namespace engine {

// Names of keys as the bindings file writes them: the enumerator's name ("W", "UpArrow",
// "Space", "Alpha1"). Reading ignores case.
std::string_view KeyName(KeyCode key);  // empty for a key without a name
std::optional<KeyCode> KeyFromName(std::string_view name);

}  // namespace engine
