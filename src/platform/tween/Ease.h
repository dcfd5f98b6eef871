#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

// How a tween's progress maps onto its value. Every curve starts at 0 for t = 0 and ends at
// exactly 1 for t = 1; Back and Elastic overshoot in between.
enum class Ease : std::uint8_t {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;
// The ease of every tween that names none.
inline constexpr Ease kDefaultEase = Ease::OutQuad;
// How far the Back curves overshoot.
inline constexpr float kBackOvershoot = 1.70158f;

// The eased progress for `t` in [0, 1] (clamped).
float EaseValue(Ease ease, float t);
// The ease named in data files: "OutQuad", "easeOutBack", "linear"... (case-insensitive, the
// "ease" prefix optional). Empty for an unknown name.
std::optional<Ease> ParseEase(std::string_view name);
// "OutQuad", "Linear"...: the name ParseEase reads back.
std::string_view EaseName(Ease ease);

}  // namespace engine
