#pragma once
#include "platform/core/Math.h"

namespace engine {

// The floating on-screen joystick: a press (one the user interface did not take) puts its base
// where the pointer is, and dragging moves the knob. The axes are the knob's offset over the
// radius, held to unit length; the knob never leaves the base's circle. Positions are drawable
// pixels with (0,0) at the bottom-left.
class Joystick {
 public:
  // The radius as a share of the screen's shorter side, unless set in pixels.
  static constexpr float kRadiusShareOfShortSide = 0.12f;

  void Press(int pointerId, const Vec2& pixel);
  // Only the pointer that pressed moves the knob.
  void Drag(int pointerId, const Vec2& pixel);
  void Release(int pointerId);
  void ReleaseAll();

  bool held() const { return held_; }
  int pointerId() const { return pointerId_; }
  Vec2 basePosition() const { return base_; }
  Vec2 knobPosition() const;
  // Both in [-1, 1], of length at most 1; zero while not held.
  Vec2 value() const;

  float radius() const;
  // 0 goes back to the share of the screen.
  void SetRadius(float pixels) { radius_ = pixels; }

 private:
  Vec2 Offset() const;

  bool held_ = false;
  int pointerId_ = -1;
  Vec2 base_{0.0f};
  Vec2 pointer_{0.0f};
  float radius_ = 0.0f;
};

}  // namespace engine
