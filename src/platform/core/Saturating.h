#pragma once
// Integer arithmetic that stops at the ends of int instead of overflowing, for amounts and
// counters that come from stored progress or authored data: a balance at the top stays there.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

constexpr int SaturatingAdd(int a, int b) {
  const std::int64_t sum = std::int64_t{a} + b;
  return static_cast<int>(
      std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

constexpr int SaturatingMultiply(int a, int b) {
  const std::int64_t product = std::int64_t{a} * b;
  return static_cast<int>(
      std::clamp<std::int64_t>(product, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Truncated toward zero and clamped to int; NaN is 0.
inline int SaturatingInt(double value) {
  if (std::isnan(value)) return 0;
  const double clamped = std::clamp(value, static_cast<double>(std::numeric_limits<int>::min()),
                                    static_cast<double>(std::numeric_limits<int>::max()));
  return static_cast<int>(clamped);
}

}  // namespace engine
