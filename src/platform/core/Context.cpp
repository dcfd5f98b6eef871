
/*
 * Gives each system type its own slot index, counting up from 0 on first use.
 */
#include <cstdlib>

#include "platform/core/Log.h"

#include "platform/core/Context.h"

namespace engine {

std::size_t Context::NextSlot() {
  static std::size_t next = 0;
  if (next == kMaximumSystems) {
    Log::Error("A world holds at most 32 kinds of system.");
    std::abort();
  }
  return next++;
}

}  // namespace engine
