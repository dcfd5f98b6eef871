#pragma once

#include "platform/core/Context.h"

namespace engine {

// The size of what the running world draws, in drawable pixels (on a HiDPI display these are more
// than the window's logical size). The window sets it every frame; headless runs keep the size
// they set. With no world running, the default size.
class Screen {
 public:
  static constexpr int kDefaultWidth = ScreenState::kDefaultWidth;
  static constexpr int kDefaultHeight = ScreenState::kDefaultHeight;

  static int width() { return State().width; }
  static int height() { return State().height; }
  // Drawable pixels per logical window unit (1 without HiDPI).
  static float pixelScale() { return State().pixelScale; }
  static void SetSize(int width, int height, float pixelScale = 1.0f);

 private:
  static ScreenState& State() {
    Context* context = Context::Current();
    return context ? context->screen : idle_;
  }
  static inline ScreenState idle_{};
};

}  // namespace engine
