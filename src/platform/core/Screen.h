#pragma once

#include "platform/core/Context.h"

namespace engine {

// Where the game's view lies in a drawable, in pixels with (0,0) at the bottom-left.
struct ViewBox {
  int x = 0;
  int y = 0;
  int width = 1;
  int height = 1;
  bool operator==(const ViewBox&) const = default;
};

// The size of what the running world draws, in drawable pixels (on a HiDPI display these are more
// than the window's logical size). The window sets it every frame; headless runs keep the size
// they set. With no world running, the default size.
//
// A drawable shaped beyond the game's aspect limits (a phone-shaped game in a very wide or very
// tall window) keeps a centred view of the widest or narrowest allowed shape, with bars beside
// or above and below it: the view is what width() and height() tell, and everything the game
// lays out, projects and hit-tests is in the view's pixels.
class Screen {
 public:
  static constexpr int kDefaultWidth = ScreenState::kDefaultWidth;
  static constexpr int kDefaultHeight = ScreenState::kDefaultHeight;

  static int width() { return State().width; }
  static int height() { return State().height; }
  // Drawable pixels per logical window unit (1 without HiDPI).
  static float pixelScale() { return State().pixelScale; }
  // The view's place in the whole drawable, and the drawable's size.
  static ViewBox view() {
    const ScreenState& s = State();
    return {s.viewX, s.viewY, s.width, s.height};
  }
  static int surfaceWidth() { return State().surfaceWidth; }
  static int surfaceHeight() { return State().surfaceHeight; }

  // A view filling the whole drawable of this size, whatever the limits.
  static void SetSize(int width, int height, float pixelScale = 1.0f);
  // A drawable of this size, the view fitted into it by the limits.
  static void SetSurface(int width, int height, float pixelScale = 1.0f);
  // The narrowest and widest shapes (width / height) the view takes; 0 for no limit. They hold
  // from the next SetSurface on.
  static void SetAspectLimits(float narrowest, float widest);

  // The player's size for the screen-space interface: its canvases' scale times this, kept
  // within [kSmallestUiScale, kLargestUiScale] (anything not a number reads as 1).
  static constexpr float kSmallestUiScale = 0.5f;
  static constexpr float kLargestUiScale = 2.0f;
  static float uiScale() { return State().uiScale; }
  static void SetUiScale(float scale);

  // The largest centred box of a shape within the limits that fits a drawable of this size.
  static ViewBox FitView(int width, int height, float narrowest, float widest);

 private:
  static ScreenState& State() {
    Context* context = Context::Current();
    return context ? context->screen : idle_;
  }
  static inline ScreenState idle_{};
};

}  // namespace engine
