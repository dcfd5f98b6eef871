#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A picture the renderer can draw: RGBA bytes, bottom row first. `version` grows whenever the
// pixels are replaced, so a backend knows to upload it again.
struct TextureImage {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  std::uint32_t version = 1;
};

// The pictures of the game by name and id (0 is "no texture"). Pictures live on the CPU; each
// backend uploads what it draws. Built in, made on first ask: "White", "Circle" (a disc with a
// smooth edge, for round images and pickups), "SoftCircle" (fading out from the centre, for
// particles), "Crack", "Crack2" and "Crack3" (dark cracks spreading from the centre, for decals).
class TextureLibrary {
 public:
  // Adds a picture, or replaces the pixels of the one with this name (its id stays).
  static std::uint32_t Create(const std::string& name, int width, int height, std::vector<std::uint8_t> rgba);
  // The id of the picture named so, or 0.
  static std::uint32_t Find(std::string_view name);
  // nullptr for 0 or an unknown id.
  static const TextureImage* Get(std::uint32_t id);
};

}  // namespace engine
