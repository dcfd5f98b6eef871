/*
 * Paints four small pictures from formulas, pixel by pixel, and registers them as textures. Add
 * goes through kNames, and for each name Draw asks the matching shape function for the colour at
 * every pixel and packs the answers into one RGBA buffer. The shape functions keep no state and
 * return clear outside the item, so the alpha channel is the item's silhouette.
 */
#include "economy/ItemPictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/render/TextureLibrary.h"

namespace ItemPictures {

namespace {

constexpr int kSize = 128;

struct Rgba {
  std::uint8_t r, g, b, a;
};
constexpr Rgba kClear{0, 0, 0, 0};

// The colour at (u, v), both in [-1, 1] with v up; clear outside the item.
using Shape = std::function<Rgba(float u, float v)>;

std::vector<std::uint8_t> Draw(const Shape& shape) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kSize * kSize * 4));
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Samples the pixel's centre: x = 0 gives u of about -0.992 and x = 127 about 0.992, so both
      // halves are sampled alike.
      const float u = (static_cast<float>(x) + 0.5f) / kSize * 2.0f - 1.0f;
      const float v = (static_cast<float>(y) + 0.5f) / kSize * 2.0f - 1.0f;  // bottom row first
      const Rgba c = shape(u, v);
      std::uint8_t* p = &rgba[static_cast<std::size_t>((y * kSize + x) * 4)];
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
  return rgba;
}

Rgba Helmet(float u, float v) {
  const bool dome = v >= -0.1f && u * u + (v + 0.1f) * (v + 0.1f) <= 0.8f * 0.8f;
  const bool guards = v >= -0.75f && v < -0.1f && std::abs(u) >= 0.45f && std::abs(u) <= 0.8f;
  if (!dome && !guards) return kClear;
  if (dome && v < 0.1f && v > -0.05f && std::abs(u) < 0.6f) return {40, 44, 52, 255};  // the visor's slit
  if (dome && std::abs(u) < 0.07f && v > 0.1f) return {228, 87, 46, 255};              // the crest
  // Brightens upwards: the dome's top at v = 0.7 gets about 150 + 60 * 0.9 = 204. The clamp caps
  // shade at 210, so the blue's extra 20 still fits a byte.
  const auto shade = static_cast<std::uint8_t>(150 + 60 * std::clamp(v + 0.2f, 0.0f, 1.0f));
  return {shade, shade, static_cast<std::uint8_t>(shade + 20), 255};
}

Rgba Shield(float u, float v) {
  if (v > 0.8f || v < -0.9f) return kClear;
  // Straight sides above v = 0, half an ellipse below: at v = -0.45 the half width is 0.75 *
  // sqrt(0.75), about 0.65. The max keeps rounding near v = -0.9 from handing sqrt a negative
  // number.
  const float half = v >= 0.0f ? 0.75f : 0.75f * std::sqrt(std::max(0.0f, 1.0f - (v / 0.9f) * (v / 0.9f)));
  if (std::abs(u) > half) return kClear;
  if (std::abs(u) > half - 0.12f || v > 0.68f) return {243, 198, 35, 255};  // the rim
  if (std::abs(u) < 0.08f || std::abs(v - 0.2f) < 0.08f) return {245, 245, 245, 255};
  return {41, 98, 188, 255};
}

Rgba Crown(float u, float v) {
  const bool band = v >= -0.6f && v <= -0.2f && std::abs(u) <= 0.8f;
  bool spike = false;
  for (const float centre : {-0.6f, 0.0f, 0.6f})
    spike = spike || (v > -0.2f && v <= 0.7f && std::abs(u - centre) <= 0.3f * (0.7f - v) / 0.9f);
  if (!band && !spike) return kClear;
  for (const float centre : {-0.45f, 0.0f, 0.45f})
    if (band && (u - centre) * (u - centre) + (v + 0.4f) * (v + 0.4f) < 0.012f) return {196, 30, 58, 255};
  return {243, 167, 18, 255};
}

Rgba Cape(float u, float v) {
  if (v > 0.8f) return kClear;
  const float bottom = -0.8f + 0.06f * std::sin(u * 9.0f);
  if (v < bottom) return kClear;
  // Widens downwards, from 0.3 at v = 0.8 to 0.9 at v = -0.8.
  const float half = 0.3f + 0.6f * (0.8f - v) / 1.6f;
  if (std::abs(u) > half) return kClear;
  if (v > 0.66f) return {243, 198, 35, 255};  // the clasp's band
  const float fold = 0.5f + 0.5f * std::sin(u * 14.0f);
  return {static_cast<std::uint8_t>(150 + 60 * fold), 30, 45, 255};
}

}  // namespace

void Add() {
  static bool added = false;
  if (added) return;
  added = true;
  // Paired with kNames by position, so both lists must keep the same order and length.
  const Shape shapes[] = {Helmet, Shield, Crown, Cape};
  for (std::size_t i = 0; i < kNames.size(); ++i)
    engine::TextureLibrary::Create(std::string(kNames[i]), kSize, kSize, Draw(shapes[i]));
}

}  // namespace ItemPictures
