#pragma once
#include "platform/core/Math.h"

namespace engine {

// A world point as the main camera shows it: drawable pixels with (0,0) at the bottom-left (the
// world positions of elements on a screen-space canvas), and its distance in front of the camera.
struct ScreenPoint {
  float x = 0.0f;
  float y = 0.0f;
  float depth = 0.0f;
  // False behind the camera, and when there is no main camera (the point is then (0,0)).
  bool inFront = false;

  Vec2 pixel() const { return {x, y}; }
};

ScreenPoint WorldToScreen(const Vec3& world);

}  // namespace engine
