#pragma once
#include <string_view>

namespace KORVEL {

// Tween ids; the owner's instance identity is appended so that each owner kills only its own.
struct TweenID {
  TweenID() = delete;

  static constexpr std::string_view CannonRotate = "CannonRotate";
  static constexpr std::string_view UfoOperator = "UfoOperator";
  static constexpr std::string_view GotoPickupFromDrop = "GotoPickupFromDrop";
};

}  // namespace KORVEL
