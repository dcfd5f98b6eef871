/*
 * Scales the sphere's radius to world units and derives its bounds from that same result; setting
 * a new radius calls ShapeChanged.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/reflect/Type.h"
#include "platform/scene/Node.h"

namespace engine {

void SphereCollider::SetRadius(float radius) {
  if (radius_ == radius) return;
  radius_ = radius;
  ShapeChanged();
}

float SphereCollider::worldRadius() const {
  const Vec3 scale = node().lossyScale();
  // With radius 0.5 and scale (1, -3, 2) the largest absolute axis is 3, giving 1.5.
  return std::fabs(radius_) * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
}

Bounds3 SphereCollider::bounds() const {
  const float r = worldRadius();
  return Bounds3(node().TransformPoint(center()), Vec3(2.0f * r));
}

void SphereCollider::Describe(reflect::TypeBuilder<SphereCollider>& type) {
  type.Base<Collider>().Field("radius", &SphereCollider::radius_);
}

}  // namespace engine
