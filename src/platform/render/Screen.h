#pragma once

namespace engine {

// The size of what is drawn, in drawable pixels (on a HiDPI display these are more than the
// window's logical size). The window sets it every frame; headless runs keep the size they set.
class Screen {
 public:
  static constexpr int kDefaultWidth = 540;
  static constexpr int kDefaultHeight = 1200;

  static int width() { return width_; }
  static int height() { return height_; }
  // Drawable pixels per logical window unit (1 without HiDPI).
  static float pixelScale() { return pixelScale_; }
  static void SetSize(int width, int height, float pixelScale = 1.0f);

 private:
  static inline int width_ = kDefaultWidth;
  static inline int height_ = kDefaultHeight;
  static inline float pixelScale_ = 1.0f;
};

}  // namespace engine
