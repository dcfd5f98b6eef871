#pragma once
#include <cstdint>

#include "platform/core/Math.h"

namespace engine {

// The game's one seedable source of randomness (xoshiro128**), the same sequence on every
// platform for a given seed.
class Random {
 public:
  static constexpr std::uint32_t kDefaultSeed = 0x5EED;  // the sequence before any InitState

  static void InitState(std::uint32_t seed);
  // Uniform integer, `min` included and `max` excluded; `min` when the range is empty.
  static int Range(int min, int max);
  // Uniform float, both ends included.
  static float Range(float min, float max);
  static float Value();  // [0, 1], both ends included
  static Vec3 InsideUnitSphere();
  static Vec3 OnUnitSphere();
  static std::uint32_t NextUInt();
};

}  // namespace engine
