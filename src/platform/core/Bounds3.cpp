/*
 * Converts between the stored centre and half size and the two corners that the tests work on,
 * with both ways of growing a box going through SetMinMax.
 */
#include "platform/core/Bounds3.h"

#include <glm/common.hpp>

namespace engine {

Bounds3 Bounds3::FromMinMax(const Vec3& min, const Vec3& max) {
  Bounds3 bounds;
  bounds.SetMinMax(min, max);
  return bounds;
}

// Corners (0,0,0) and (4,2,2) give extents (2,1,1) and center (2,1,1). No component of minCorner
// may exceed its partner in maxCorner: nothing reorders them, and negative extents would swap
// min() and max().
void Bounds3::SetMinMax(const Vec3& minCorner, const Vec3& maxCorner) {
  extents = (maxCorner - minCorner) * 0.5f;
  center = minCorner + extents;
}

bool Bounds3::Intersects(const Bounds3& other) const {
  const Vec3 aMin = min(), aMax = max(), bMin = other.min(), bMax = other.max();
  return aMin.x <= bMax.x && aMax.x >= bMin.x && aMin.y <= bMax.y && aMax.y >= bMin.y && aMin.z <= bMax.z &&
         aMax.z >= bMin.z;
}

bool Bounds3::Contains(const Vec3& p) const {
  const Vec3 lo = min(), hi = max();
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

void Bounds3::Encapsulate(const Vec3& point) { SetMinMax(glm::min(min(), point), glm::max(max(), point)); }

void Bounds3::Encapsulate(const Bounds3& other) {
  SetMinMax(glm::min(min(), other.min()), glm::max(max(), other.max()));
}

Vec3 Bounds3::ClosestPoint(const Vec3& point) const { return glm::clamp(point, min(), max()); }

}  // namespace engine
