#include "platform/core/Screen.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Screen::SetSize(int width, int height, float pixelScale) {
  // A minimised window reports zero; one pixel keeps every aspect ratio finite.
  ScreenState& state = State();
  state.width = state.surfaceWidth = std::max(width, 1);
  state.height = state.surfaceHeight = std::max(height, 1);
  state.viewX = state.viewY = 0;
  state.pixelScale = pixelScale > 0.0f ? pixelScale : 1.0f;
}

void Screen::SetSurface(int width, int height, float pixelScale) {
  ScreenState& state = State();
  const ViewBox box = FitView(width, height, state.narrowestAspect, state.widestAspect);
  state.surfaceWidth = std::max(width, 1);
  state.surfaceHeight = std::max(height, 1);
  state.viewX = box.x, state.viewY = box.y;
  state.width = box.width, state.height = box.height;
  state.pixelScale = pixelScale > 0.0f ? pixelScale : 1.0f;
}

void Screen::SetAspectLimits(float narrowest, float widest) {
  ScreenState& state = State();
  state.narrowestAspect = std::isfinite(narrowest) && narrowest > 0.0f ? narrowest : 0.0f;
  state.widestAspect = std::isfinite(widest) && widest > 0.0f ? widest : 0.0f;
  // Limits the wrong way round would leave no shape at all: the wider one wins.
  if (state.narrowestAspect > 0.0f && state.widestAspect > 0.0f && state.narrowestAspect > state.widestAspect)
    state.narrowestAspect = state.widestAspect;
}

void Screen::SetUiScale(float scale) {
  State().uiScale = std::isfinite(scale) ? std::clamp(scale, kSmallestUiScale, kLargestUiScale) : 1.0f;
}

ViewBox Screen::FitView(int width, int height, float narrowest, float widest) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  ViewBox box{0, 0, width, height};
  if (widest > 0.0f && aspect > widest) {
    box.width = std::clamp(static_cast<int>(std::lround(static_cast<float>(height) * widest)), 1, width);
  } else if (narrowest > 0.0f && aspect < narrowest) {
    box.height = std::clamp(static_cast<int>(std::lround(static_cast<float>(width) / narrowest)), 1, height);
  }
  // Bars of equal size; an odd pixel goes to the right or the top.
  box.x = (width - box.width) / 2;
  box.y = (height - box.height) / 2;
  return box;
}

}  // namespace engine
