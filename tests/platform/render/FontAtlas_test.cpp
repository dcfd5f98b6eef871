#include "platform/render/FontAtlas.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;

namespace {
// Starts inside out, so the first glyph replaces all four edges. With no glyphs it stays that way.
struct Extent {
  float left = 1e9f, bottom = 1e9f, right = -1e9f, top = -1e9f;
};
Extent ExtentOf(const std::vector<GlyphQuad>& glyphs) {
  Extent e;
  for (const GlyphQuad& g : glyphs) {
    e.left = std::min(e.left, g.left), e.bottom = std::min(e.bottom, g.bottom);
    e.right = std::max(e.right, g.right), e.top = std::max(e.top, g.top);
  }
  return e;
}
// Lines lie a line height apart; glyphs of one line differ less than half of one.
int LineCount(std::vector<GlyphQuad> glyphs) {
  if (glyphs.empty()) return 0;
  std::sort(glyphs.begin(), glyphs.end(), [](const GlyphQuad& a, const GlyphQuad& b) { return a.top < b.top; });
  int lines = 1;
  // Each comparison adds 0 or 1. After sorting by top, only a step to another line exceeds 15,
  // which is half the font size of 30 that the callers use; text of another size needs another
  // limit.
  for (std::size_t i = 1; i < glyphs.size(); ++i) lines += glyphs[i].top - glyphs[i - 1].top > 15.0f;
  return lines;
}
std::vector<GlyphQuad> Lay(std::string_view text, ScreenText style) {
  std::vector<GlyphQuad> glyphs;
  FontAtlas::Default().Layout(text, style, glyphs);
  return glyphs;
}
}  // namespace

class FontAtlasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp also keeps the test body from running, so a machine without a font reports
    // skipped tests rather than failures.
    if (!FontAtlas::Default().loaded()) GTEST_SKIP() << "no font on this machine: " << FontAtlas::FindFontFile(false);
  }
};

TEST_F(FontAtlasTest, TheFontComesFromTheSystemAsTrueType) {
  EXPECT_TRUE(FontAtlas::Default().regularFile().ends_with(".ttf")) << FontAtlas::Default().regularFile();
  const auto& pixels = FontAtlas::Default().pixels();
  EXPECT_TRUE(std::any_of(pixels.begin(), pixels.end(), [](std::uint8_t a) { return a > 128; })) << "glyphs rasterised";
}

TEST_F(FontAtlasTest, MeasureGrowsWithTheTextAndTheSize) {
  const FontAtlas& font = FontAtlas::Default();
  const Vec2 one = font.Measure("0", 40.0f);
  EXPECT_GT(one.x, 10.0f);
  EXPECT_NEAR(font.Measure("0000", 40.0f).x, 4 * one.x, 0.01f) << "digits share one advance";
  EXPECT_NEAR(font.Measure("0", 80.0f).x, 2 * one.x, 0.01f);
  EXPECT_NEAR(font.Measure("0\n0", 40.0f).y, 2 * one.y, 0.01f);
  EXPECT_NEAR(font.Measure("0   ", 40.0f).x, one.x, 0.01f) << "trailing spaces take no width";
  // Only the height is compared, as bold digits may differ in width from regular ones.
  EXPECT_NEAR(font.Measure("<b>0</b>", 40.0f, true).y, one.y, 0.01f) << "tags take no room";
}

TEST_F(FontAtlasTest, AlignmentPlacesTheTextInItsRect) {
  const PixelRect rect{100, 200, 400, 100};
  // Which edge (or the centre) of the text meets the same place of the rect: 0 left or top,
  // 1 centre, 2 right or bottom.
  const struct {
    TextAlign align;
    int horizontal, vertical;
  } cases[] = {{TextAlign::UpperLeft, 0, 0},
               {TextAlign::MiddleCenter, 1, 1},
               {TextAlign::LowerRight, 2, 2},
               {TextAlign::UpperCenter, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.align));
    const Extent e = ExtentOf(Lay("Hello", {.rect = rect, .fontSize = 40, .align = c.align}));
    const float x = c.horizontal == 0 ? e.left : c.horizontal == 1 ? (e.left + e.right) / 2 : e.right;
    // The factor 0, 1 or 2 times half the width gives the expected x: 100, 300 or 500.
    EXPECT_NEAR(x, rect.x + rect.width * static_cast<float>(c.horizontal) / 2, 6);
    // Line boxes hold the ascent and the descent, so ink sits a little inside them.
    const float y = c.vertical == 0 ? e.top : c.vertical == 1 ? (e.bottom + e.top) / 2 : e.bottom;
    // Counted down from the top edge, because y grows upwards: 300 for upper, 250 for middle, 200
    // for lower.
    EXPECT_NEAR(y, rect.y + rect.height - rect.height * static_cast<float>(c.vertical) / 2, 12);
    EXPECT_GE(e.left, rect.x - 4);
    EXPECT_LE(e.right, rect.x + rect.width + 4);
  }
}

TEST_F(FontAtlasTest, WrappingBreaksAtSpacesWithinTheWidth) {
  // "three" is the longest of the four words, so each word fits alone, while two words and a space
  // do not.
  const float width = FontAtlas::Default().Measure("three", 30).x + 4;  // one word a line
  const ScreenText narrow{.rect = {0, 0, width, 300}, .fontSize = 30, .align = TextAlign::UpperLeft, .wrap = true};
  const auto glyphs = Lay("one two three four", narrow);
  // 3 + 3 + 5 + 4 letters make 15.
  EXPECT_EQ(glyphs.size(), 15u) << "spaces draw nothing";
  EXPECT_LE(ExtentOf(glyphs).right, width);
  EXPECT_EQ(LineCount(glyphs), 4);
  ScreenText wide = narrow;
  wide.wrap = false;
  EXPECT_EQ(LineCount(Lay("one two three four", wide)), 1);
  // A newline breaks the line even with wrapping off.
  EXPECT_EQ(LineCount(Lay("one\ntwo", wide)), 2);
}

TEST_F(FontAtlasTest, RichTextTagsStyleTheGlyphsAndOthersShow) {
  const ScreenText style{.fontSize = 30, .color = Color::White(), .richText = true};
  auto glyphs = Lay("<color=#FF0000>A</color>B<size=60>C</size>", style);
  // Three glyphs show that the known tags were taken out of the text. The assertion also guards
  // the indexing below.
  ASSERT_EQ(glyphs.size(), 3u);
  EXPECT_EQ(glyphs[0].color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(glyphs[1].color, Color::White());
  // Size 60 against 30 would double the height; 1.6 leaves room for the different shapes of B and
  // C.
  EXPECT_GT(glyphs[2].top - glyphs[2].bottom, 1.6f * (glyphs[1].top - glyphs[1].bottom));
  EXPECT_EQ(Lay("<i>A</i>", style)[0].skew > 0.0f, true);
  // Six characters of tag and the A make 7.
  EXPECT_EQ(Lay("<wave>A", style).size(), 7u) << "an unknown tag is text";
  ScreenText plain = style;
  plain.richText = false;
  // With rich text off even a known tag is drawn: 3 + 1 + 4 = 8 characters.
  EXPECT_EQ(Lay("<b>A</b>", plain).size(), 8u);
  // The three bytes are one UTF-8 character, so one glyph must come out, not three.
  EXPECT_EQ(Lay("\xE4\xB8\xAD", plain).size(), 1u) << "a character the atlas lacks shows as '?'";
}

TEST(FontRasterSize, SmallTextIsRasterisedToTheWholePixelAndLargerTextInFewStepsNeverMuchSmaller) {
  struct Case {
    float drawn;
    int atLeast, atMost;
  };
  const Case cases[] = {
      {0.0f, 6, 6},    {3.0f, 6, 6},    {12.0f, 12, 12},    {12.3f, 13, 13},    {24.0f, 24, 24},
      {30.0f, 29, 32}, {56.0f, 53, 60}, {112.0f, 106, 119}, {400.0f, 192, 192},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drawn);
    const int size = FontAtlas::RasterSize(c.drawn);
    EXPECT_GE(size, c.atLeast);
    EXPECT_LE(size, c.atMost);
  }
  // Growing text passes few sizes, so a tweened label does not fill the atlas.
  int sizes = 0, last = 0;
  for (float drawn = 24.0f; drawn <= 192.0f; drawn += 0.25f)
    if (const int size = FontAtlas::RasterSize(drawn); size != last) ++sizes, last = size;
  EXPECT_LT(sizes, 40);
}

TEST_F(FontAtlasTest, GlyphsAreRasterisedAtThePixelSizeTheyCoverSoHiDpiTextStaysSharp) {
  FontAtlas& font = FontAtlas::Default();
  font.BeginFrame();
  ScreenText style;
  style.rect = {100.0f, 100.0f, 600.0f, 200.0f};
  const float texelHeight = 1.0f / static_cast<float>(font.height());
  // The texels of the tallest glyph and the pixels it covers.
  auto tallest = [&](const std::vector<GlyphQuad>& glyphs) {
    float texels = 0.0f, pixels = 0.0f;
    for (const GlyphQuad& g : glyphs)
      if ((g.v1 - g.v0) / texelHeight > texels) texels = (g.v1 - g.v0) / texelHeight, pixels = g.top - g.bottom;
    return std::pair(texels, pixels);
  };

  // A whole-pixel size on a screen canvas: one texel to one pixel, each glyph on whole pixels.
  style.fontSize = 20.0f;
  const std::vector<GlyphQuad> screen = Lay("Wave 12", style);
  ASSERT_FALSE(screen.empty());
  const auto [texels, pixels] = tallest(screen);
  EXPECT_NEAR(texels, pixels, 1e-3f);
  for (const GlyphQuad& g : screen) EXPECT_NEAR(g.left, std::round(g.left), 1e-3f) << "glyphs start on whole pixels";

  // Any other size: rasterised at most a step larger, never smaller, than it is drawn.
  style.fontSize = 37.0f;
  const auto [texels37, pixels37] = tallest(Lay("Wave 12", style));
  EXPECT_GE(texels37, pixels37 - 1e-3f);
  EXPECT_LE(texels37, pixels37 * 1.07f);

  // The same text covering twice the pixels (a HiDPI screen, a near world label): the same
  // layout, twice the texels.
  style.fontSize = 20.0f;
  style.rasterScale = 2.0f;
  const std::vector<GlyphQuad> sharp = Lay("Wave 12", style);
  ASSERT_EQ(sharp.size(), screen.size());
  EXPECT_NEAR(sharp.back().right, screen.back().right, 1.0f) << "layout does not depend on the raster";
  EXPECT_NEAR(tallest(sharp).first, 2.0f * texels, 0.07f * 2.0f * texels);

  // Laying out again reuses the cached glyphs: the atlas does not change.
  const std::uint64_t version = font.version();
  Lay("Wave 12", style);
  EXPECT_EQ(font.version(), version);
}

TEST_F(FontAtlasTest, AFullCacheFallsBackToTheBakedGlyphsAndEmptiesBeforeTheNextFrame) {
  FontAtlas& font = FontAtlas::Default();
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  ScreenText style;
  style.rect = {0.0f, 0.0f, 20000.0f, 400.0f};
  const std::size_t expected = Lay(alphabet, style).size();
  bool sawFallback = false;
  for (float size = 100.0f; size <= 192.0f && !sawFallback; size += 6.0f) {
    style.fontSize = size;
    const std::vector<GlyphQuad> glyphs = Lay(alphabet, style);
    EXPECT_EQ(glyphs.size(), expected) << "every glyph still drawn at " << size;
    // A baked glyph stands in from the upper rows of the atlas.
    for (const GlyphQuad& g : glyphs) sawFallback |= g.v1 <= 0.5f && size > 60.0f;
  }
  ASSERT_TRUE(sawFallback) << "the cache never filled";
  const std::uint64_t full = font.version();
  font.BeginFrame();
  EXPECT_GT(font.version(), full) << "the cache is emptied";
  style.fontSize = 192.0f;
  for (const GlyphQuad& g : Lay("A", style)) EXPECT_GT(g.v0, 0.5f) << "and glyphs are rasterised afresh";
}
