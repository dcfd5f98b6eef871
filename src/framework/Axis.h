#pragma once
#include <string_view>

namespace KORVEL {

// Names of the on-screen joystick axes.
struct Axis {
  Axis() = delete;

  static constexpr std::string_view Horizontal = "Horizontal";
  static constexpr std::string_view Vertical = "Vertical";
  static constexpr std::string_view HorizontalPad = "HorizontalPad";
  static constexpr std::string_view VerticalPad = "VerticalPad";
};

}  // namespace KORVEL
