#pragma once
#include "platform/core/Math.h"

// Joystick arithmetic of the bot. The joystick's horizontal axis is world X and its vertical
// axis world Z, so steering only ever looks at the ground plane.
class Steering {
 public:
  Steering() = delete;

  // Full deflection towards `target`, or zero once `from` is within `arrivalRadius` of it
  // (heights are ignored).
  static engine::Vec2 Toward(const engine::Vec3& from, const engine::Vec3& target, float arrivalRadius);
  // Full deflection away from `threat`; zero when standing on it.
  static engine::Vec2 AwayFrom(const engine::Vec3& from, const engine::Vec3& threat);
  // Degrees between the facing `forward` and the direction to `target`, on the ground plane;
  // 0 when standing on the target.
  static float AngleTo(const engine::Vec3& from, const engine::Vec3& forward, const engine::Vec3& target);
  // Distance on the ground plane.
  static float FlatDistance(const engine::Vec3& a, const engine::Vec3& b);
};
