#include "platform/core/Screen.h"

#include <algorithm>

namespace engine {

void Screen::SetSize(int width, int height, float pixelScale) {
  // A minimised window reports zero; one pixel keeps every aspect ratio finite.
  ScreenState& state = State();
  state.width = std::max(width, 1);
  state.height = std::max(height, 1);
  state.pixelScale = pixelScale > 0.0f ? pixelScale : 1.0f;
}

}  // namespace engine
