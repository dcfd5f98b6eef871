/*
 * Turns a screen size into pixels per canvas unit, either as a fixed number or by comparing the
 * screen with the reference resolution.
 */
#include "platform/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "platform/reflect/Type.h"

namespace engine {

void CanvasScaler::SetMatchWidthOrHeight(float match) { match_ = Clamp01(match); }

float CanvasScaler::ScaleFactorFor(float screenWidth, float screenHeight) const {
  if (mode_ == Mode::ConstantPixelSize) return constantScale_;
  // Sizes at or below zero have no finite logarithm ratio, so they give a neutral scale.
  if (referenceResolution_.x <= 0.0f || referenceResolution_.y <= 0.0f || screenWidth <= 0.0f || screenHeight <= 0.0f)
    return 1.0f;
  // Blending the logarithms keeps a screen twice as wide and half as high at scale 1 for 0.5.
  const float byWidth = std::log2(screenWidth / referenceResolution_.x);
  const float byHeight = std::log2(screenHeight / referenceResolution_.y);
  if (screenMatch_ == ScreenMatchMode::Expand) return std::exp2(std::min(byWidth, byHeight));
  // For 2160 by 1200 against 1080 by 2400 the logarithms are 1 and -1: match 0.25 gives 2^0.5,
  // about 1.41, while Expand gives 0.5. The clamp is repeated because Describe binds match_
  // directly, bypassing the setter.
  return std::exp2(byWidth + (byHeight - byWidth) * Clamp01(match_));
}

void CanvasScaler::Describe(reflect::TypeBuilder<CanvasScaler>& type) {
  type.Field("mode", &CanvasScaler::mode_)
      .Field("referenceResolution", &CanvasScaler::referenceResolution_)
      .Field("screenMatchMode", &CanvasScaler::screenMatch_)
      .Field("matchWidthOrHeight", &CanvasScaler::match_)
      .Field("constantScaleFactor", &CanvasScaler::constantScale_);
}

}  // namespace engine
