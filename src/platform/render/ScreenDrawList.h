#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Math.h"

namespace engine {

// A rectangle in pixels, (0,0) at the bottom-left of the drawable, y up. In a world-space
// canvas the same numbers are the canvas's own units, mapped to the world by its model matrix.
struct PixelRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  bool operator==(const PixelRect&) const = default;
};

// How much of an image is shown: nothing cut (None), a pie of 360 degrees starting at `origin`
// and turning clockwise or not (Radial360), or a band growing from `origin` (Vertical from the
// bottom or the top, Horizontal from the left or the right).
enum class FillKind : std::uint8_t { None, Radial360, Vertical, Horizontal };
enum class FillOrigin : std::uint8_t { Bottom, Right, Top, Left };

// Where a text run sits in its rect: its vertical then horizontal placement.
enum class TextAlign : std::uint8_t {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

// An image, a plain colour rectangle when `texture` is 0. `texture` is an id handed out by the
// render backend (RenderBackend::CreateTexture); `uv` picks the part of it to show (a sprite in
// an atlas), in texture coordinates with v up.
struct ScreenQuad {
  PixelRect rect{};
  Color color = Color::White();
  std::uint32_t texture = 0;
  PixelRect uv{0.0f, 0.0f, 1.0f, 1.0f};
  FillKind fill = FillKind::None;
  FillOrigin fillOrigin = FillOrigin::Bottom;
  bool fillClockwise = true;
  float fillAmount = 1.0f;
};

// A run of UTF-8 text placed in `rect` by `align`. A rect of zero size is a point the alignment
// refers to. With `wrap` lines break at spaces to fit the rect's width. With `richText` the tags
// <color=#RRGGBB[AA]>, <size=N>, <b> and <i> (and their closings) are read, not shown.
struct ScreenText {
  PixelRect rect{};
  float fontSize = 48.0f;
  Color color = Color::White();
  TextAlign align = TextAlign::MiddleCenter;
  bool wrap = false;
  bool richText = false;
  // Screen pixels per unit of the rect where the text is drawn (1 on a screen-space canvas; a
  // world-space label's depends on how near it is): the glyphs are rasterised for that size.
  float rasterScale = 1.0f;
};

// What the UI draws this frame over the 3D scene, in painter's order: every item in the order
// added, world-space canvases' items where they were added. The frame's list is Main(): the UI
// clears and fills it at the drawing phase and the GUI pass adds to it; after World::Step the
// render system draws it over the scene and clears it. Clearing keeps the storage, so steady
// frames allocate nothing (text bytes go into one shared buffer).
class ScreenDrawList {
 public:
  // The running world's list.
  static ScreenDrawList& Main();

  enum class ItemKind : std::uint8_t { Quad, Text };

  // One drawn item. `index` points into quads() or texts(); `canvas` is -1 for screen space,
  // else an index into worldCanvases().
  struct Item {
    ItemKind kind;
    std::uint32_t index;
    std::int32_t canvas;
  };

  // A world-space canvas: its items' rects are in canvas units, placed in the world by `model`.
  struct WorldCanvas {
    Mat4 model{1.0f};
  };

  struct TextRun {
    ScreenText style;
    std::uint32_t offset;  // into characters()
    std::uint32_t length;
  };

  void Clear() {
    items_.clear();
    quads_.clear();
    texts_.clear();
    canvases_.clear();
    characters_.clear();
    currentCanvas_ = -1;
  }

  // Items added until EndWorldCanvas belong to a world-space canvas placed by `model`.
  void BeginWorldCanvas(const Mat4& model) {
    currentCanvas_ = static_cast<std::int32_t>(canvases_.size());
    canvases_.push_back({model});
  }
  void EndWorldCanvas() { currentCanvas_ = -1; }

  void AddQuad(const ScreenQuad& quad) {
    items_.push_back({ItemKind::Quad, static_cast<std::uint32_t>(quads_.size()), currentCanvas_});
    quads_.push_back(quad);
  }
  void AddText(std::string_view text, const ScreenText& style) {
    items_.push_back({ItemKind::Text, static_cast<std::uint32_t>(texts_.size()), currentCanvas_});
    texts_.push_back({style, static_cast<std::uint32_t>(characters_.size()), static_cast<std::uint32_t>(text.size())});
    characters_.append(text);
  }

  const std::vector<Item>& items() const { return items_; }
  const std::vector<ScreenQuad>& quads() const { return quads_; }
  const std::vector<TextRun>& texts() const { return texts_; }
  const std::vector<WorldCanvas>& worldCanvases() const { return canvases_; }
  std::string_view TextOf(const TextRun& run) const {
    return std::string_view(characters_).substr(run.offset, run.length);
  }
  bool empty() const { return items_.empty(); }

 private:
  std::vector<Item> items_;
  std::vector<ScreenQuad> quads_;
  std::vector<TextRun> texts_;
  std::vector<WorldCanvas> canvases_;
  std::string characters_;
  std::int32_t currentCanvas_ = -1;
};

}  // namespace engine
