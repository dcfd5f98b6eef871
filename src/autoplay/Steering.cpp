/*
 * Reduces 3D positions to ground-plane vectors, from which come unit stick deflections, angles and
 * distances.
 */
#include "autoplay/Steering.h"

#include <cmath>
#include <glm/geometric.hpp>

namespace {
engine::Vec2 Flat(const engine::Vec3& v) { return {v.x, v.z}; }

// Near-zero vectors give exactly zero rather than a division by almost nothing; AngleTo's equality
// test relies on that.
engine::Vec2 Unit(const engine::Vec2& v) {
  const float length = glm::length(v);
  return length <= engine::kNormalizeEpsilon ? engine::Vec2(0.0f) : v / length;
}
}  // namespace

engine::Vec2 Steering::Toward(const engine::Vec3& from, const engine::Vec3& target, float arrivalRadius) {
  const engine::Vec2 offset = Flat(target) - Flat(from);
  if (glm::length(offset) <= arrivalRadius) return engine::Vec2(0.0f);
  // From (0, 5, 0) to (3, 0, 4) the offset is (3, 4), length 5, giving (0.6, 0.8).
  return Unit(offset);
}

engine::Vec2 Steering::AwayFrom(const engine::Vec3& from, const engine::Vec3& threat) {
  return Unit(Flat(from) - Flat(threat));
}

float Steering::AngleTo(const engine::Vec3& from, const engine::Vec3& forward, const engine::Vec3& target) {
  const engine::Vec2 toTarget = Unit(Flat(target) - Flat(from));
  const engine::Vec2 facing = Unit(Flat(forward));
  if (toTarget == engine::Vec2(0.0f) || facing == engine::Vec2(0.0f)) return 0.0f;
  // Rounding can push the dot product just past 1, where acos returns NaN.
  const float cosine = glm::clamp(glm::dot(toTarget, facing), -1.0f, 1.0f);
  return glm::degrees(std::acos(cosine));
}

float Steering::FlatDistance(const engine::Vec3& a, const engine::Vec3& b) { return glm::length(Flat(a) - Flat(b)); }
