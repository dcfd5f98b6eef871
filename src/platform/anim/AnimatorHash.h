#pragma once
#include <cstdint>
#include <string_view>

namespace engine {

// The id of an animator parameter, state or layer name: FNV-1a of the name, stable across runs and
// builds, so ids may be stored, compared and worked out at compile time.
constexpr int AnimatorHash(std::string_view name) {
  std::uint32_t hash = 2166136261u;
  for (const char c : name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return static_cast<int>(hash);
}

}  // namespace engine
