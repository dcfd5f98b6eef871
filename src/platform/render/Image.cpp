/*
 * Reads single pixels from an RGBA buffer and saves the buffer as a PNG, both relying on tightly
 * packed rows of width * 4 bytes.
 */
#include "platform/render/Image.h"

#include <stb_image_write.h>

#include "platform/core/Log.h"

namespace engine {

// Outside the picture the result is transparent black. In a picture 4 wide, pixel (1, 2) starts at
// byte (2 * 4 + 1) * 4 = 36.
Color32 Image::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  const std::uint8_t* p =
      &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
  return {p[0], p[1], p[2], p[3]};
}

bool Image::WritePng(const std::string& path) const {
  if (width <= 0 || height <= 0 ||
      rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    Log::Error("Cannot write " + path + ": the picture is empty.");
    return false;
  }
  // The rows are stored bottom first; the file wants the top row first.
  stbi_flip_vertically_on_write(1);
  const int ok = stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4);
  if (!ok) Log::Error("Cannot write the picture " + path + ".");
  return ok != 0;
}

}  // namespace engine
