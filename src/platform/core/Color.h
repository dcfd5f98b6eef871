/*
 * Holds RGBA colours as floats or as bytes, both opaque black by default and compared channel by
 * channel without tolerance.
 */
#pragma once
#include <cstdint>

namespace engine {

struct Color {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
  bool operator==(const Color&) const = default;

  static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
  static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
  // Alpha is given as 0 because a default Color is opaque.
  static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
};

struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Color32&) const = default;
};

Color Lerp(const Color& a, const Color& b, float t);

}  // namespace engine
