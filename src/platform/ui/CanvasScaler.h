#pragma once
#include <array>
#include <utility>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace engine {

namespace reflect {
template <class T>
class TypeBuilder;
template <class E>
struct EnumNames;
}  // namespace reflect

// How big a screen-space canvas's units are in pixels. With ScaleWithScreenSize the canvas is
// laid out for `referenceResolution` and scaled to the screen. MatchWidthOrHeight scales by its
// width when `match` is 0, by its height when 1, and in between by the geometric blend of the
// two. Expand scales by whichever side is shorter compared with the reference, so the reference
// rectangle always fits whole on the canvas: a layout made for a portrait phone keeps its
// spacing on a landscape monitor instead of being squeezed. The player's UI size
// (Screen::uiScale) multiplies the result on the canvas.
class CanvasScaler : public Component {
 public:
  enum class Mode { ConstantPixelSize, ScaleWithScreenSize };
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand };

  static void Describe(reflect::TypeBuilder<CanvasScaler>& type);

  Mode mode() const { return mode_; }
  void SetMode(Mode mode) { mode_ = mode; }
  Vec2 referenceResolution() const { return referenceResolution_; }
  void SetReferenceResolution(const Vec2& resolution) { referenceResolution_ = resolution; }
  ScreenMatchMode screenMatchMode() const { return screenMatch_; }
  void SetScreenMatchMode(ScreenMatchMode mode) { screenMatch_ = mode; }
  float matchWidthOrHeight() const { return match_; }
  void SetMatchWidthOrHeight(float match);  // clamped to [0, 1]
  // Pixels per unit with ConstantPixelSize.
  float constantScaleFactor() const { return constantScale_; }
  void SetConstantScaleFactor(float scale) { constantScale_ = scale; }

  // Pixels per canvas unit on a screen of this size.
  float ScaleFactorFor(float screenWidth, float screenHeight) const;

 private:
  Mode mode_ = Mode::ScaleWithScreenSize;
  Vec2 referenceResolution_{1080.0f, 2400.0f};
  ScreenMatchMode screenMatch_ = ScreenMatchMode::MatchWidthOrHeight;
  float match_ = 0.0f;
  float constantScale_ = 1.0f;
};

}  // namespace engine

template <>
struct engine::reflect::EnumNames<engine::CanvasScaler::Mode> {
  static constexpr std::array<std::pair<const char*, engine::CanvasScaler::Mode>, 2> values{{
      {"ConstantPixelSize", engine::CanvasScaler::Mode::ConstantPixelSize},
      {"ScaleWithScreenSize", engine::CanvasScaler::Mode::ScaleWithScreenSize},
  }};
};

template <>
struct engine::reflect::EnumNames<engine::CanvasScaler::ScreenMatchMode> {
  static constexpr std::array<std::pair<const char*, engine::CanvasScaler::ScreenMatchMode>, 2> values{{
      {"MatchWidthOrHeight", engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight},
      {"Expand", engine::CanvasScaler::ScreenMatchMode::Expand},
  }};
};
