// Any bytes, synthesised as the recipe file of a sound. Faults of the recipe must come back as
// load failures, never as crashes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/audio/AudioClips.h"
#include "platform/reflect/Type.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::reflect::ReadError fault;
  (void)engine::AudioClips::Synthesise("Fuzz", text, "sounds/Fuzz.json", fault);
  return 0;
}
