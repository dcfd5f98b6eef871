#include "platform/render/Screen.h"

#include <algorithm>

namespace engine {

void Screen::SetSize(int width, int height, float pixelScale) {
  // A minimised window reports zero; one pixel keeps every aspect ratio finite.
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  pixelScale_ = pixelScale > 0.0f ? pixelScale : 1.0f;
}

}  // namespace engine
