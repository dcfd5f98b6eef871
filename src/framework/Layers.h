#pragma once

namespace KORVEL {

// The engine's built-in layer numbers.
struct Layers {
  Layers() = delete;

  static constexpr int Default = 0;
  static constexpr int TransparentFX = 1;
  static constexpr int IgnoreRaycast = 2;
  static constexpr int Water = 4;
  static constexpr int UI = 5;
};

}  // namespace KORVEL
