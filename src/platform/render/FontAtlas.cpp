/*
 * Loads a regular and a bold font, draws their glyphs into one single-channel atlas and turns
 * styled text into textured quads. Loading bakes a fixed character set into the upper rows; Layout
 * then shapes the text into glyphs, breaks them into lines and places each glyph, rasterising it
 * into the lower rows at about its drawn size. When those rows run out, the baked glyph is scaled
 * instead until BeginFrame empties the cache. Layout and Measure share the same scratch glyphs and
 * lines, so each call overwrites the results of the one before.
 */
#include "platform/render/FontAtlas.h"

#include <fontconfig/fontconfig.h>
#include <stb_truetype.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include "platform/core/Log.h"

namespace engine {

namespace {
constexpr int kAtlasWidth = 2048;
constexpr int kAtlasHeight = 2048;
// The rows [0, kBakedRows) hold every glyph at kBakeSize, packed at load; the rows below are
// the cache of glyphs rasterised at the sizes texts are drawn at.
constexpr int kBakedRows = 1024;
constexpr int kPadding = 2;
// Drawn sizes round up to a few sizes (whole pixels up to kExactUpTo, then steps of about 6 %),
// so that a growing text does not rasterise every size it passes; a glyph never shrinks by more
// than a step, which keeps it sharp. Past kLargestRaster the largest is scaled up.
constexpr float kExactUpTo = 24.0f;
// Counted from kExactUpTo: 24, then 25.44, then about 26.97, each rounded up to whole pixels by
// RasterSize.
constexpr float kRasterStep = 1.06f;
constexpr float kSmallestRaster = 6.0f;
constexpr float kLargestRaster = 192.0f;
constexpr const char* kRegularFallback = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFallback = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// A glyph 20 units high has its top edge moved 4 units to the side.
constexpr float kItalicSlant = 0.2f;  // top edge shift per pixel of glyph height

struct CodeRange {
  int first;
  int count;
};
// Basic Latin, Latin-1 and Latin Extended-A, general punctuation, the euro sign, arrows, a star
// and a check mark.
constexpr std::array<CodeRange, 7> kRanges{
    {{32, 95}, {160, 224}, {0x2010, 0x18}, {0x20AC, 1}, {0x2190, 4}, {0x2605, 1}, {0x2713, 1}}};
// 350 with the ranges above. It is the length of each face's glyph table, which Pack fills and
// Find indexes range after range in the order of kRanges.
constexpr int kGlyphsPerFace = [] {
  int n = 0;
  for (const CodeRange& r : kRanges) n += r.count;
  return n;
}();

// The font info keeps a pointer into `file`, so the bytes must stay in place for as long as the
// face is used. The glyph table has its full size from the start because the packer writes to it
// through raw pointers.
struct Face {
  std::vector<unsigned char> file;
  stbtt_fontinfo info{};
  std::vector<stbtt_packedchar> glyphs = std::vector<stbtt_packedchar>(kGlyphsPerFace);
  bool ok = false;
};

// One character to place, with the style rich text gave it.
struct Glyph {
  int codepoint;
  int face;
  float size;
  Color color;
  bool italic;
  float kern;  // with the glyph before it
  float advance;
  float width() const { return kern + advance; }
};

struct Line {
  // Indices into the shaped glyphs, with `end` exclusive. The newline or space a line was broken
  // at belongs to neither neighbour.
  std::size_t begin, end;  // glyphs
  float width;
};

bool ReadFile(const std::string& path, std::vector<unsigned char>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !bytes.empty();
}

// The next code point of UTF-8 text at `i`, moving `i` past it; U+FFFD for a broken sequence.
int NextCodepoint(std::string_view text, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) return lead;
  // The number of continuation bytes the lead byte announces; -1 marks a continuation byte
  // standing where a lead is expected.
  const int length = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (length < 0) return 0xFFFD;
  // The mask keeps the payload bits of the lead: five, four or three for one, two or three
  // continuation bytes. E2 82 AC gives 0x2, then 0x82, then 0x20AC, the euro sign.
  int codepoint = lead & (0x3F >> length);
  for (int k = 0; k < length; ++k) {
    // The byte that breaks the sequence is not consumed, so a valid character right after a
    // cut-off one is still read.
    if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0xFFFD;
    codepoint = (codepoint << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
  }
  return codepoint;
}

// Takes RRGGBB or RRGGBBAA without the '#'. Six digits leave alpha at 1, so "FF8000" becomes 1,
// 0.502, 0, 1. `color` is written only on success.
bool ParseHexColor(std::string_view hex, Color& color) {
  if (hex.size() != 6 && hex.size() != 8) return false;
  std::array<float, 4> channels{0.0f, 0.0f, 0.0f, 1.0f};
  for (std::size_t c = 0; c < hex.size() / 2; ++c) {
    unsigned value = 0;
    const char* begin = hex.data() + c * 2;
    // Both characters must be hex digits; a pair such as "1G" stops the parse early and is
    // refused.
    if (std::from_chars(begin, begin + 2, value, 16).ptr != begin + 2) return false;
    channels[c] = static_cast<float>(value) / 255.0f;
  }
  color = {channels[0], channels[1], channels[2], channels[3]};
  return true;
}

bool ParseColor(std::string_view value, Color& color) {
  if (!value.empty() && value.front() == '#') return ParseHexColor(value.substr(1), color);
  static constexpr std::array<std::pair<std::string_view, Color>, 11> kNamed{{
      {"black", {0, 0, 0, 1}},
      {"white", {1, 1, 1, 1}},
      {"red", {1, 0, 0, 1}},
      {"green", {0, 0.5f, 0, 1}},
      {"lime", {0, 1, 0, 1}},
      {"blue", {0, 0, 1, 1}},
      {"yellow", {1, 0.92f, 0.016f, 1}},
      {"orange", {1, 0.65f, 0, 1}},
      {"grey", {0.5f, 0.5f, 0.5f, 1}},
      {"gray", {0.5f, 0.5f, 0.5f, 1}},
      {"cyan", {0, 1, 1, 1}},
  }};
  // Names match exactly, in lower case only.
  for (const auto& [name, named] : kNamed)
    if (name == value) {
      color = named;
      return true;
    }
  return false;
}

// The style stack rich text builds: each opening tag pushes, its closing tag pops.
class StyleStack {
 public:
  // Level 0 holds the text's own colour and size. Closing tags never go below it, so a stray one
  // falls back to the base style.
  StyleStack(const ScreenText& style) {
    colors_[0] = style.color;
    sizes_[0] = style.fontSize;
  }
  // Applies the tag between '<' and '>'; false for text that is no tag of ours.
  bool Apply(std::string_view tag) {
    // Bold and italic are counters, not flags: in "<b><b>x</b>y</b>" the y is still bold.
    if (tag == "b") return ++bold_, true;
    if (tag == "/b") return bold_ = std::max(bold_ - 1, 0), true;
    if (tag == "i") return ++italic_, true;
    if (tag == "/i") return italic_ = std::max(italic_ - 1, 0), true;
    if (tag == "/color") return colorDepth_ = std::max(colorDepth_ - 1, 0), true;
    if (tag == "/size") return sizeDepth_ = std::max(sizeDepth_ - 1, 0), true;
    if (tag.starts_with("color=")) {
      Color color;
      if (!ParseColor(Unquoted(tag.substr(6)), color)) return false;
      // Level 0 is the base, so seven nested colours fit. A deeper tag is still taken out of the
      // text but leaves the colour as it is.
      if (colorDepth_ + 1 < kDepth) colors_[static_cast<std::size_t>(++colorDepth_)] = color;
      return true;
    }
    if (tag.starts_with("size=")) {
      const std::string_view number = Unquoted(tag.substr(5));
      float size = 0.0f;
      // Only the start has to be a number: "20px" gives 20. Zero and negative sizes are refused,
      // and the tag then shows as text.
      if (std::from_chars(number.data(), number.data() + number.size(), size).ec != std::errc() || size <= 0.0f)
        return false;
      if (sizeDepth_ + 1 < kDepth) sizes_[static_cast<std::size_t>(++sizeDepth_)] = size;
      return true;
    }
    return false;
  }
  Color color() const { return colors_[static_cast<std::size_t>(colorDepth_)]; }
  float size() const { return sizes_[static_cast<std::size_t>(sizeDepth_)]; }
  bool bold() const { return bold_ > 0; }
  bool italic() const { return italic_ > 0; }

 private:
  static constexpr int kDepth = 8;
  static std::string_view Unquoted(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
      return v.substr(1, v.size() - 2);
    return v;
  }
  std::array<Color, kDepth> colors_{};
  std::array<float, kDepth> sizes_{};
  int colorDepth_ = 0, sizeDepth_ = 0, bold_ = 0, italic_ = 0;
};

}  // namespace

// The mutable members let the const Layout and Measure fill the glyph cache and reuse their
// scratch vectors. Two calls running at once would therefore write to the same data.
struct FontAtlas::Impl {
  std::array<Face, 2> faces;  // regular, bold
  mutable std::vector<std::uint8_t> pixels;
  std::string regularFile;
  bool loaded = false;
  float ascent = 0.0f, descent = 0.0f, lineGap = 0.0f;  // of the regular face, in font units
  mutable std::vector<Glyph> glyphs;
  mutable std::vector<Line> lines;

  // A glyph rasterised at one size into the cache rows: its atlas rectangle and its box around
  // the pen on the baseline, in that size's pixels (y down, as the font gives it).
  struct Cached {
    int x, y, width, height;
    int boxLeft, boxTop;
    bool fits;  // false when the cache was full: the baked glyph stands in
  };
  // References to entries stay valid while others are added, because an unordered_map does not
  // move its elements; ClearCache ends them.
  mutable std::unordered_map<std::uint64_t, Cached> cache;
  // The cache fills in shelves: glyphs go left to right at shelfX, and shelfHeight is the tallest
  // one so far, which decides where the next shelf begins.
  mutable int shelfX = 0, shelfY = kBakedRows, shelfHeight = 0;
  mutable bool cacheFull = false;
  // Goes up whenever the atlas pixels change after loading, so whoever holds a copy of them can
  // tell that it is out of date.
  mutable std::uint64_t version = 1;

  const Cached& Rasterised(int face, int codepoint, int pixels) const;
  void ClearCache() const;

  void Load();
  bool LoadFace(Face& face, const std::string& path);
  void Pack();
  const stbtt_packedchar* Find(int face, int codepoint) const;
  float Scale(float size) const { return stbtt_ScaleForPixelHeight(&faces[0].info, size); }
  // The descent is negative in stb_truetype's metrics, so subtracting it adds the part below the
  // baseline.
  float LineHeight(float size) const { return (ascent - descent + lineGap) * Scale(size); }
  void Shape(std::string_view text, const ScreenText& style) const;
  void BreakLines(bool wrap, float width) const;
};

// The regular face is required: without it `loaded` stays false, Layout adds nothing and Measure
// returns zero. A missing bold face only makes bold text use the regular one.
void FontAtlas::Impl::Load() {
  regularFile = FindFontFile(false);
  if (!LoadFace(faces[0], regularFile)) {
    Log::Error("No font could be read (tried " + regularFile + "); texts will not be drawn.");
    return;
  }
  LoadFace(faces[1], FindFontFile(true));
  int a = 0, d = 0, g = 0;
  stbtt_GetFontVMetrics(&faces[0].info, &a, &d, &g);
  ascent = static_cast<float>(a), descent = static_cast<float>(d), lineGap = static_cast<float>(g);
  Pack();
  loaded = true;
}

bool FontAtlas::Impl::LoadFace(Face& face, const std::string& path) {
  if (!ReadFile(path, face.file)) return false;
  const int offset = stbtt_GetFontOffsetForIndex(face.file.data(), 0);
  // A negative offset means that the bytes hold no font stb_truetype recognises, and the font must
  // not be initialised from it.
  face.ok = offset >= 0 && stbtt_InitFont(&face.info, face.file.data(), offset) != 0;
  return face.ok;
}

void FontAtlas::Impl::Pack() {
  pixels.assign(static_cast<std::size_t>(kAtlasWidth) * kAtlasHeight, 0);
  cache.reserve(2048);
  stbtt_pack_context context;
  // The packer is told the atlas is only kBakedRows high, which keeps it out of the cache rows
  // below.
  stbtt_PackBegin(&context, pixels.data(), kAtlasWidth, kBakedRows, 0, kPadding, nullptr);
  for (Face& face : faces) {
    if (!face.ok) continue;
    std::array<stbtt_pack_range, kRanges.size()> ranges{};
    int offset = 0;
    for (std::size_t r = 0; r < kRanges.size(); ++r) {
      ranges[r].font_size = kBakeSize;
      ranges[r].first_unicode_codepoint_in_range = kRanges[r].first;
      ranges[r].num_chars = kRanges[r].count;
      // Each range writes right behind the one before, at the offset Find computes again: code
      // point 233 lies in the second range and lands at 95 + 233 - 160 = 168.
      ranges[r].chardata_for_range = face.glyphs.data() + offset;
      offset += kRanges[r].count;
    }
    if (!stbtt_PackFontRanges(&context, face.file.data(), 0, ranges.data(), static_cast<int>(ranges.size())))
      Log::Warning("The font atlas is full; some characters will not show.");
  }
  stbtt_PackEnd(&context);
}

// Returns the cached glyph or draws it now. `pixels` is the raster height here and hides the atlas
// member, which is why the bitmap is reached through `this`.
const FontAtlas::Impl::Cached& FontAtlas::Impl::Rasterised(int face, int codepoint, int pixels) const {
  // The code point fills the low 32 bits, the raster size the next 16 and the face the bits above.
  // Sizes end at kLargestRaster, so the fields cannot overlap.
  const std::uint64_t key = (static_cast<std::uint64_t>(face) << 48) | (static_cast<std::uint64_t>(pixels) << 32) |
                            static_cast<std::uint32_t>(codepoint);
  if (const auto found = cache.find(key); found != cache.end()) return found->second;
  const stbtt_fontinfo& info = faces[static_cast<std::size_t>(face)].info;
  const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixels));
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetCodepointBitmapBox(&info, codepoint, scale, scale, &x0, &y0, &x1, &y1);
  Cached glyph{0, 0, x1 - x0, y1 - y0, x0, y0, true};
  // A glyph that would pass the right edge opens a new shelf below the tallest glyph of the
  // current one.
  if (shelfX + glyph.width + kPadding > kAtlasWidth) {  // the next shelf
    shelfX = 0;
    shelfY += shelfHeight + kPadding;
    shelfHeight = 0;
  }
  if (shelfY + glyph.height + kPadding > kAtlasHeight || glyph.width + kPadding > kAtlasWidth) {
    cacheFull = true;  // emptied before the next frame is laid out (BeginFrame)
    glyph.fits = false;
    // The failure is cached too, so the glyph is not measured and tried again on each use before
    // the cache is emptied.
    return cache.emplace(key, glyph).first->second;
  }
  // Half the padding goes on each side, leaving two blank texels between neighbours, so that
  // filtered sampling at one glyph's edge does not pick up the next.
  glyph.x = shelfX + kPadding / 2;
  glyph.y = shelfY + kPadding / 2;
  if (glyph.width > 0 && glyph.height > 0)
    stbtt_MakeCodepointBitmap(&info, &this->pixels[static_cast<std::size_t>(glyph.y) * kAtlasWidth + glyph.x],
                              glyph.width, glyph.height, kAtlasWidth, scale, scale, codepoint);
  shelfX += glyph.width + kPadding;
  shelfHeight = std::max(shelfHeight, glyph.height);
  ++version;
  return cache.emplace(key, glyph).first->second;
}

void FontAtlas::Impl::ClearCache() const {
  // Only the rows from kBakedRows down are wiped; the baked glyphs and their table stay valid.
  // Blank rows matter because the gaps between new glyphs are never written.
  std::fill(pixels.begin() + static_cast<std::ptrdiff_t>(kBakedRows) * kAtlasWidth, pixels.end(), std::uint8_t{0});
  cache.clear();
  shelfX = 0, shelfY = kBakedRows, shelfHeight = 0;
  cacheFull = false;
  ++version;
}

// Gives the baked entry, or nullptr for a character outside kRanges. The index is the lengths of
// the ranges passed plus the position within the matching one.
const stbtt_packedchar* FontAtlas::Impl::Find(int face, int codepoint) const {
  int offset = 0;
  for (const CodeRange& r : kRanges) {
    if (codepoint >= r.first && codepoint < r.first + r.count)
      return &faces[static_cast<std::size_t>(face)].glyphs[static_cast<std::size_t>(offset + codepoint - r.first)];
    offset += r.count;
  }
  return nullptr;
}

// Turns text into a flat list of glyphs, each carrying its resolved style, so that the later steps
// need not know about tags. Newlines stay in the list as markers with no width.
void FontAtlas::Impl::Shape(std::string_view text, const ScreenText& style) const {
  glyphs.clear();
  StyleStack stack(style);
  const int boldFace = faces[1].ok ? 1 : 0;
  for (std::size_t i = 0; i < text.size();) {
    if (style.richText && text[i] == '<') {
      const std::size_t close = text.find('>', i);
      // A '<' with no closing '>' or with an unknown tag is not skipped; it falls through and is
      // drawn as an ordinary character.
      if (close != std::string_view::npos && stack.Apply(text.substr(i + 1, close - i - 1))) {
        i = close + 1;
        continue;
      }
    }
    int codepoint = NextCodepoint(text, i);
    if (codepoint == '\t') codepoint = ' ';
    const int face = stack.bold() ? boldFace : 0;
    // '?' lies in the first range, so from here on Find succeeds for every glyph but a newline.
    // The line below and Layout dereference its result without a check.
    if (codepoint != '\n' && !Find(face, codepoint)) codepoint = '?';
    Glyph glyph{codepoint, face, stack.size(), stack.color(), stack.italic(), 0.0f, 0.0f};
    if (codepoint != '\n') {
      // Baked advances are in pixels at kBakeSize and scale linearly: at half that size a glyph
      // advances half as far.
      glyph.advance = Find(face, codepoint)->xadvance * (glyph.size / kBakeSize);
      // Kerning pairs exist only within one font, so the first glyph of a line and one after a
      // change of face get none.
      if (!glyphs.empty() && glyphs.back().face == face && glyphs.back().codepoint != '\n')
        glyph.kern = static_cast<float>(stbtt_GetCodepointKernAdvance(&faces[static_cast<std::size_t>(face)].info,
                                                                      glyphs.back().codepoint, codepoint)) *
                     Scale(glyph.size);
    }
    glyphs.push_back(glyph);
  }
}

// Lines end at a newline, or with `wrap` at the last space before the text passes `width`
// (a word longer than the line stays whole). Trailing spaces do not count toward the width.
void FontAtlas::Impl::BreakLines(bool wrap, float width) const {
  lines.clear();
  std::size_t begin = 0, lastSpace = 0;
  bool haveSpace = false;
  float run = 0.0f;
  // The width up to and including the last glyph that is not a space.
  auto widthOf = [&](std::size_t from, std::size_t to) {
    float w = 0.0f, trimmed = 0.0f;
    for (std::size_t k = from; k < to; ++k) {
      w += glyphs[k].width();
      if (glyphs[k].codepoint != ' ') trimmed = w;
    }
    return trimmed;
  };
  for (std::size_t k = 0; k < glyphs.size(); ++k) {
    const Glyph& g = glyphs[k];
    if (g.codepoint == '\n') {
      lines.push_back({begin, k, widthOf(begin, k)});
      begin = k + 1, run = 0.0f, haveSpace = false;
      continue;
    }
    run += g.width();
    if (g.codepoint == ' ') {
      lastSpace = k, haveSpace = true;
    } else if (wrap && run > width && haveSpace) {
      // Only a glyph that is not a space triggers a break, so spaces may run past the edge. With
      // advances of 10 and a width of 55, "aa bb cc" breaks when the first c brings the run to 70;
      // the first line is "aa bb", 50 wide.
      lines.push_back({begin, lastSpace, widthOf(begin, lastSpace)});
      begin = lastSpace + 1, haveSpace = false;
      run = 0.0f;
      // The glyphs from the new start up to this one are already on the next line, so the run is
      // summed again from there.
      for (std::size_t j = begin; j <= k; ++j) run += glyphs[j].width();
    }
  }
  // The last line is added even when empty, so a text ending in a newline has one more line and an
  // empty text has one.
  lines.push_back({begin, glyphs.size(), widthOf(begin, glyphs.size())});
}

FontAtlas::FontAtlas() : impl_(std::make_unique<Impl>()) { impl_->Load(); }

FontAtlas::~FontAtlas() = default;

// The atlas is built on the first call, which is when the font files are read and packed.
FontAtlas& FontAtlas::Default() {
  static FontAtlas atlas;
  return atlas;
}

int FontAtlas::RasterSize(float pixels) {
  // Written as a negated comparison so that NaN also ends up at the smallest size.
  if (!(pixels > kSmallestRaster)) return static_cast<int>(kSmallestRaster);
  // The small allowance keeps 12.04 at 12 pixels, while 12.2 goes up to 13.
  if (pixels <= kExactUpTo) return static_cast<int>(std::ceil(pixels - 0.05f));
  // For 30 pixels the logarithms give 3.83, so 4 steps, and 24 * 1.06^4 is 30.3, which rounds up
  // to 31. The small subtractions keep rounding noise from lifting an exact step to the next one.
  const float steps =
      std::ceil(std::log(std::min(pixels, kLargestRaster) / kExactUpTo) / std::log(kRasterStep) - 1e-4f);
  return std::min(static_cast<int>(std::ceil(kExactUpTo * std::pow(kRasterStep, steps) - 1e-3f)),
                  static_cast<int>(kLargestRaster));
}

// Call this before the first Layout of a frame. Quads hold atlas coordinates, so emptying the
// cache between layouts would leave earlier quads pointing at blank rows or other glyphs.
void FontAtlas::BeginFrame() {
  if (impl_->cacheFull) impl_->ClearCache();
}

std::uint64_t FontAtlas::version() const { return impl_->version; }

bool FontAtlas::loaded() const { return impl_->loaded; }
int FontAtlas::width() const { return impl_->loaded ? kAtlasWidth : 0; }
int FontAtlas::height() const { return impl_->loaded ? kAtlasHeight : 0; }
const std::vector<std::uint8_t>& FontAtlas::pixels() const { return impl_->pixels; }
const std::string& FontAtlas::regularFile() const { return impl_->regularFile; }

// Appends to `out` without clearing it, so several texts can gather in one list. The coordinates
// are in the units of style.rect, with y pointing up.
void FontAtlas::Layout(std::string_view text, const ScreenText& style, std::vector<GlyphQuad>& out) const {
  if (!impl_->loaded || text.empty()) return;
  const Impl& f = *impl_;
  f.Shape(text, style);
  f.BreakLines(style.wrap, style.rect.width);

  const auto align = static_cast<int>(style.align);
  const int vertical = align / 3, horizontal = align % 3;  // 0 upper/left, 1 middle/centre, 2 lower/right
  // All lines use the height of the base font size; a size tag inside the text does not move them
  // apart.
  const float lineHeight = f.LineHeight(style.fontSize);
  const float blockHeight = lineHeight * static_cast<float>(f.lines.size());
  const PixelRect& r = style.rect;
  // The top edge of the whole block. In a rectangle at y 0 and 100 high, a centred block of 40
  // starts at 70 and ends at 30.
  const float blockTop = vertical == 0   ? r.y + r.height
                         : vertical == 1 ? r.y + (r.height + blockHeight) * 0.5f
                                         : r.y + blockHeight;
  float baseline = blockTop - f.ascent * f.Scale(style.fontSize);
  const float inverseWidth = 1.0f / static_cast<float>(kAtlasWidth),
              inverseHeight = 1.0f / static_cast<float>(kAtlasHeight);
  const float rasterScale = style.rasterScale > 0.0f && std::isfinite(style.rasterScale) ? style.rasterScale : 1.0f;
  // Tests the style's own value, so a scale that was replaced by 1 just above does not turn
  // snapping on.
  const bool snap = style.rasterScale == 1.0f;
  for (const Line& line : f.lines) {
    float pen = horizontal == 0   ? r.x
                : horizontal == 1 ? r.x + (r.width - line.width) * 0.5f
                                  : r.x + r.width - line.width;
    for (std::size_t k = line.begin; k < line.end; ++k) {
      const Glyph& g = f.glyphs[k];
      pen += g.kern;
      const stbtt_packedchar& p = *f.Find(g.face, g.codepoint);
      // Glyphs without an outline, such as the space, get no quad but still move the pen below.
      if (p.x1 > p.x0 && p.y1 > p.y0) {
        const float drawn = g.size * rasterScale;  // the glyph's height in pixels on the screen
        const int raster = RasterSize(drawn);
        const Impl::Cached& c = f.Rasterised(g.face, g.codepoint, raster);
        if (c.fits) {
          // Screen text starts each glyph on a whole pixel, so that texels meet pixels one to one.
          const float units = g.size / static_cast<float>(raster);  // layout units per raster pixel
          const float x = snap ? std::round(pen) : pen, y = snap ? std::round(baseline) : baseline;
          // The box is measured downwards from the baseline and layout runs upwards, so the
          // offsets are subtracted: a negative boxTop puts the edge above the baseline.
          const float top = y - static_cast<float>(c.boxTop) * units;
          const float bottom = y - static_cast<float>(c.boxTop + c.height) * units;
          out.push_back(
              {x + static_cast<float>(c.boxLeft) * units, bottom, x + static_cast<float>(c.boxLeft + c.width) * units,
               top, static_cast<float>(c.x) * inverseWidth, static_cast<float>(c.y) * inverseHeight,
               static_cast<float>(c.x + c.width) * inverseWidth, static_cast<float>(c.y + c.height) * inverseHeight,
               g.italic ? (top - bottom) * kItalicSlant : 0.0f, g.color});
        } else {
          // The cache had no room, so the baked glyph is scaled from kBakeSize. It needs no
          // rasterising and may look softer.
          const float s = g.size / kBakeSize;
          const float top = baseline - p.yoff * s, bottom = baseline - p.yoff2 * s;
          out.push_back({pen + p.xoff * s, bottom, pen + p.xoff2 * s, top, static_cast<float>(p.x0) * inverseWidth,
                         static_cast<float>(p.y0) * inverseHeight, static_cast<float>(p.x1) * inverseWidth,
                         static_cast<float>(p.y1) * inverseHeight, g.italic ? (top - bottom) * kItalicSlant : 0.0f,
                         g.color});
        }
      }
      pen += g.advance;
    }
    baseline -= lineHeight;
  }
}

// Measures without wrapping, so only newlines start lines and the width passed to BreakLines has
// no effect. Empty text still has the height of one line.
Vec2 FontAtlas::Measure(std::string_view text, float fontSize, bool richText) const {
  if (!impl_->loaded) return {0.0f, 0.0f};
  ScreenText style;
  style.fontSize = fontSize;
  style.richText = richText;
  impl_->Shape(text, style);
  impl_->BreakLines(false, 0.0f);
  float widest = 0.0f;
  for (const Line& line : impl_->lines) widest = std::max(widest, line.width);
  return {widest, impl_->LineHeight(fontSize) * static_cast<float>(impl_->lines.size())};
}

std::string FontAtlas::FindFontFile(bool bold) {
  std::string found;
  if (FcConfig* config = FcInitLoadConfigAndFonts()) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(bold ? "DejaVu Sans:bold" : "DejaVu Sans"));
    // Fontconfig expects both substitutions on a pattern before it is matched.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // The match is the closest font installed and may belong to another family when the named one
    // is absent.
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
      FcChar8* file = nullptr;
      // The name belongs to the match, so it is copied into `found` before the pattern is
      // destroyed.
      if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) found = reinterpret_cast<char*>(file);
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
  }
  // stb_truetype reads TrueType outlines; anything else falls back to the packaged file.
  const bool trueType = found.size() > 4 && (found.ends_with(".ttf") || found.ends_with(".TTF"));
  return trueType ? found : (bold ? kBoldFallback : kRegularFallback);
}

}  // namespace engine
