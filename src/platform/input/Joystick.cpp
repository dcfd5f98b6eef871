/*
 * Follows one pointer from press to release and turns its distance from the press point into a
 * stick value. Further presses are ignored while one is held. Offsets are worked out at each read,
 * so a new radius or screen size counts at once.
 */
#include "platform/input/Joystick.h"

#include <algorithm>

#include "platform/core/Screen.h"

namespace engine {

void Joystick::Press(int pointerId, const Vec2& pixel) {
  if (held_) return;
  held_ = true;
  pointerId_ = pointerId;
  base_ = pixel;
  pointer_ = pixel;
}

void Joystick::Drag(int pointerId, const Vec2& pixel) {
  if (held_ && pointerId == pointerId_) pointer_ = pixel;
}

void Joystick::Release(int pointerId) {
  if (held_ && pointerId == pointerId_) ReleaseAll();
}

void Joystick::ReleaseAll() {
  held_ = false;
  pointerId_ = -1;
}

float Joystick::radius() const {
  if (radius_ > 0.0f) return radius_;
  return kRadiusShareOfShortSide * static_cast<float>(std::min(Screen::width(), Screen::height()));
}

Vec2 Joystick::Offset() const {
  const Vec2 offset = pointer_ - base_;
  const float length = glm::length(offset);
  const float reach = radius();
  // With a radius of 100, an offset of (300, 400) is 500 long and shrinks to (60, 80), which
  // value() reports as (0.6, 0.8).
  return length > reach ? offset * (reach / length) : offset;
}

Vec2 Joystick::knobPosition() const { return held_ ? base_ + Offset() : base_; }

Vec2 Joystick::value() const {
  if (!held_) return Vec2(0.0f);
  return Offset() / radius();
}

}  // namespace engine
