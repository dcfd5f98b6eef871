#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Math.h"
#include "platform/render/ScreenDrawList.h"

namespace engine {

// One glyph placed on the screen: a quad in pixels (y up; `skew` pixels shift its top edge to
// the right for italics) and its part of the atlas (v0 at the top edge, v1 at the bottom).
struct GlyphQuad {
  float left, bottom, right, top;
  float u0, v0, u1, v1;
  float skew;
  Color color;
};

// The game's font in an atlas of alpha values: the regular and the bold face of the sans-serif
// family fontconfig finds for "DejaVu Sans" (or the DejaVu files where the fonts package puts
// them). Latin letters, digits, punctuation, Latin-1 and Latin Extended-A, and a few symbols
// (dashes, quotes, arrows, the euro sign); other characters show as '?'. Layout works without
// any GPU, so headless code can measure texts.
//
// Every glyph is baked once at kBakeSize; laying a text out for drawing rasterises its glyphs
// again at the pixel size they cover on the screen (RasterSize of the font size times the
// style's rasterScale), so that text stays sharp at any window size and on HiDPI screens. Those
// glyphs are cached in the atlas; when it is full, the baked glyphs stand in for the rest of the
// frame and BeginFrame empties the cache before the next one.
class FontAtlas {
 public:
  static constexpr float kBakeSize = 56.0f;  // pixel height glyphs are rasterised at

  // Loaded on first use; when no font can be read the atlas is empty, texts lay out to nothing
  // and an error is logged once.
  static FontAtlas& Default();
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  // The pixel size a glyph drawn `pixels` high is rasterised at: the whole pixel above it for
  // small sizes, then one of a few steps at most 6 % larger, up to a largest size.
  static int RasterSize(float pixels);
  // Before the frame's texts are laid out for drawing.
  void BeginFrame();
  // Grows whenever pixels() changes.
  std::uint64_t version() const;

  bool loaded() const;
  int width() const;
  int height() const;
  // width() x height() alpha bytes, the atlas's row v = 0 first.
  const std::vector<std::uint8_t>& pixels() const;
  const std::string& regularFile() const;

  // Appends the glyphs of `text` as `style` places them (its rect, size, alignment, wrapping
  // and rich-text tags).
  void Layout(std::string_view text, const ScreenText& style, std::vector<GlyphQuad>& out) const;
  // The width of the widest line and the height of all lines, in pixels, without wrapping.
  Vec2 Measure(std::string_view text, float fontSize, bool richText = false) const;

  // The font file fontconfig finds for the face, or the DejaVu file of the fonts package.
  static std::string FindFontFile(bool bold);

 private:
  FontAtlas();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
