/*
 * Keeps the process's pictures in one list and paints the built-in ones in code. Create, Find and
 * Get each add the built-ins first, so those take ids 1 to 6, and a later Create under one of
 * their names replaces its pixels. An id is the list position plus one; nothing is ever removed,
 * so ids stay good.
 */
#include "platform/render/TextureLibrary.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

#include "platform/core/Math.h"

namespace engine {

namespace {

using Pixels = std::vector<std::uint8_t>;

// Held by pointer so that the address Get returns survives growth of the list.
struct Library {
  std::vector<std::unique_ptr<TextureImage>> images;  // id - 1
};

Library& TheLibrary() {
  static Library library;
  return library;
}

// Clamps, then rounds to nearest, so callers may overshoot: 0.5 gives 128, -0.3 gives 0.
std::uint8_t Byte(float unit) { return static_cast<std::uint8_t>(std::clamp(unit, 0.0f, 1.0f) * 255.0f + 0.5f); }

// White pixels whose alpha is `alpha(distance from the centre in radii)`.
Pixels RoundImage(int size, const std::function<float(float)>& alpha) {
  Pixels rgba(static_cast<std::size_t>(size * size) * 4);
  const float half = static_cast<float>(size) * 0.5f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Measured at the pixel's centre, which keeps the image symmetric; corners lie beyond 1,
      // about 1.39 at size 64.
      const float d =
          glm::length(Vec2(static_cast<float>(x) + 0.5f - half, static_cast<float>(y) + 0.5f - half)) / half;
      std::uint8_t* p = &rgba[static_cast<std::size_t>(y * size + x) * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = Byte(alpha(d));
    }
  return rgba;
}

// Cracks as random walks from the centre that fork now and then; a fixed seed keeps the
// picture the same on every run, and each seed draws another picture.
Pixels CrackImage(int size, std::uint32_t seed, int arms) {
  Pixels rgba(static_cast<std::size_t>(size * size) * 4, 0);
  std::uint32_t state = seed;
  auto next = [&state] {
    // A xorshift step: zero would stay zero, so the seed must not be 0.
    state ^= state << 13, state ^= state >> 17, state ^= state << 5;
    return static_cast<float>(state & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
  };
  auto plot = [&](float fx, float fy, float strength) {
    const int x = static_cast<int>(fx), y = static_cast<int>(fy);
    if (x < 0 || y < 0 || x >= size || y >= size) return;
    std::uint8_t& a = rgba[static_cast<std::size_t>(y * size + x) * 4 + 3];
    // Strokes overlap, so the stronger alpha wins and a faint neighbour never dims a crack.
    a = std::max(a, Byte(strength));
  };
  struct Branch {
    Vec2 at;
    float angle;
    float life;
  };
  std::vector<Branch> branches;
  const float centre = static_cast<float>(size) * 0.5f;
  // Each arm starts at a random angle inside its own equal sector; at size 256 it lives about 77
  // to 122 one-pixel steps, short of the 128 to the edge.
  for (int i = 0; i < arms; ++i)
    branches.push_back({Vec2(centre), 2.0f * std::numbers::pi_v<float> * (static_cast<float>(i) + next()) / static_cast<float>(arms),
                        centre * (0.6f + 0.35f * next())});
  while (!branches.empty()) {
    // A copy, because the push_back below may move the vector's storage.
    Branch b = branches.back();
    branches.pop_back();
    const float start = b.life;
    while (b.life > 0.0f) {
      const float strength = 0.35f + 0.65f * (b.life / start);
      plot(b.at.x, b.at.y, strength);
      plot(b.at.x + 1.0f, b.at.y, strength * 0.6f);
      plot(b.at.x, b.at.y + 1.0f, strength * 0.6f);
      b.angle += (next() - 0.5f) * 0.5f;
      b.at += Vec2(std::cos(b.angle), std::sin(b.angle));
      b.life -= 1.0f;
      // A fork gets half the remaining life and none starts at 8 or less, so branching dies out.
      if (next() < 0.015f && b.life > 8.0f) branches.push_back({b.at, b.angle + (next() - 0.5f) * 1.6f, b.life * 0.5f});
    }
  }
  // Dark cracks: the colour is black, the alpha carries the shape.
  return rgba;
}

void AddBuiltIns() {
  static bool added = false;
  if (added) return;
  // Set before the pictures are made, because Create calls this function again and would recurse
  // without end.
  added = true;
  TextureLibrary::Create("White", 1, 1, {255, 255, 255, 255});
  constexpr int kRoundSize = 64;
  // The radius is 32 pixels, so half a pixel inside the rim d is 63/64 and alpha is 0.5.
  TextureLibrary::Create("Circle", kRoundSize, kRoundSize, RoundImage(kRoundSize, [](float d) {
                           return (1.0f - d) * static_cast<float>(kRoundSize) * 0.5f;  // one pixel of smooth edge
                         }));
  TextureLibrary::Create("SoftCircle", kRoundSize, kRoundSize, RoundImage(kRoundSize, [](float d) {
                           const float t = std::clamp(1.0f - d, 0.0f, 1.0f);
                           return t * t;
                         }));
  constexpr int kCrackSize = 256;
  TextureLibrary::Create("Crack", kCrackSize, kCrackSize, CrackImage(kCrackSize, 0x9E3779B9u, 7));
  TextureLibrary::Create("Crack2", kCrackSize, kCrackSize, CrackImage(kCrackSize, 0x85EBCA6Bu, 5));
  TextureLibrary::Create("Crack3", kCrackSize, kCrackSize, CrackImage(kCrackSize, 0xC2B2AE35u, 9));
}

}  // namespace

std::uint32_t TextureLibrary::Create(const std::string& name, int width, int height, std::vector<std::uint8_t> rgba) {
  AddBuiltIns();
  auto& images = TheLibrary().images;
  for (std::size_t i = 0; i < images.size(); ++i) {
    TextureImage& image = *images[i];
    if (image.name != name) continue;
    // The same object is refilled, so pointers from Get stay valid and see the new picture.
    image.width = width, image.height = height, image.rgba = std::move(rgba);
    ++image.version;
    return static_cast<std::uint32_t>(i + 1);
  }
  images.push_back(std::make_unique<TextureImage>(TextureImage{name, width, height, std::move(rgba), 1}));
  return static_cast<std::uint32_t>(images.size());
}

std::uint32_t TextureLibrary::Find(std::string_view name) {
  AddBuiltIns();
  const auto& images = TheLibrary().images;
  for (std::size_t i = 0; i < images.size(); ++i)
    if (images[i]->name == name) return static_cast<std::uint32_t>(i + 1);
  return 0;
}

const TextureImage* TextureLibrary::Get(std::uint32_t id) {
  AddBuiltIns();
  const auto& images = TheLibrary().images;
  // Id 0 is ruled out before the subtraction, which would wrap in unsigned arithmetic.
  return id >= 1 && id <= images.size() ? images[id - 1].get() : nullptr;
}

}  // namespace engine
