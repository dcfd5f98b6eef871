#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Color.h"

namespace engine {

// RGBA pixels, bottom row first (as OpenGL reads them), so (0,0) is the bottom-left pixel.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  Color32 At(int x, int y) const;
  // Writes a PNG with the top row first, as viewers expect; false (logged) on failure.
  bool WritePng(const std::string& path) const;
};

}  // namespace engine
