/*
 * Turns a radius, a length and an axis into world sizes and a world box. Setters ask for a rebuilt
 * shape only when the stored value really changes. worldRadius feeds worldHeight and both feed
 * bounds; they read the node's scale on every call and cache nothing.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/reflect/Type.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Node.h"

namespace engine {

void CapsuleCollider::Describe(reflect::TypeBuilder<CapsuleCollider>& type) {
  type.Base<Collider>()
      .Field("radius", &CapsuleCollider::radius_)
      .Field("height", &CapsuleCollider::height_)
      .Field("direction", &CapsuleCollider::direction_, {0, 2});
}

void CapsuleCollider::SetRadius(float radius) {
  if (radius_ == radius) return;
  radius_ = radius;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  if (height_ == height) return;
  height_ = height;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  // Clamping comes before the comparison, so passing 7 to a capsule already along Z (2) rebuilds
  // nothing.
  axis = std::clamp(axis, 0, 2);
  if (direction_ == axis) return;
  direction_ = axis;
  ShapeChanged();
}

float CapsuleCollider::worldRadius() const {
  const Vec3 scale = glm::abs(node().lossyScale());
  // The remainder picks the two other axes: for direction 2 they are 0 and 1.
  const float across = std::max(scale[(direction_ + 1) % 3], scale[(direction_ + 2) % 3]);
  return std::fabs(radius_) * across;
}

float CapsuleCollider::worldHeight() const {
  const float along = std::fabs(node().lossyScale()[direction_]);
  return std::max(std::fabs(height_) * along, 2.0f * worldRadius());
}

// The box around the two cap spheres, whose centres lie half the cylinder's length either side
// of the centre along the turned axis.
Bounds3 CapsuleCollider::bounds() const {
  const float r = worldRadius();
  // At scale 1 the default sizes give 0.5 * 2 - 0.5 = 0.5; worldHeight's lower bound keeps this
  // from going negative.
  const float halfCylinder = 0.5f * worldHeight() - r;
  Vec3 local(0.0f);
  local[direction_] = 1.0f;
  const Vec3 axis = node().TransformDirection(local);
  Bounds3 world;
  world.center = node().TransformPoint(center());
  world.extents = glm::abs(axis) * halfCylinder + Vec3(r);
  return world;
}

}  // namespace engine
