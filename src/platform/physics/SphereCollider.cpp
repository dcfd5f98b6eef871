#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Node.h"

namespace engine {

float SphereCollider::worldRadius() const {
  const Vec3 scale = node().lossyScale();
  return std::fabs(radius_) * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
}

Bounds3 SphereCollider::bounds() const {
  const float r = worldRadius();
  return Bounds3(node().TransformPoint(center()), Vec3(2.0f * r));
}

}  // namespace engine
