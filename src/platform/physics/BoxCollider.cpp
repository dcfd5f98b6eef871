#include "platform/physics/BoxCollider.h"

#include <glm/common.hpp>

#include "platform/reflect/Type.h"
#include "platform/scene/Node.h"

namespace engine {

void BoxCollider::SetSize(const Vec3& size) {
  if (size_ == size) return;
  size_ = size;
  ShapeChanged();
}

// The box around all eight transformed corners: the centre maps through the node, and each world
// half size sums the local half sizes along the absolute columns of the node's linear part.
Bounds3 BoxCollider::bounds() const {
  const Mat4& toWorld = node().localToWorld();
  const glm::mat3 absolute(glm::abs(Vec3(toWorld[0])), glm::abs(Vec3(toWorld[1])), glm::abs(Vec3(toWorld[2])));
  Bounds3 world;
  world.center = Vec3(toWorld * Vec4(center(), 1.0f));
  world.extents = absolute * (size_ * 0.5f);
  return world;
}

void BoxCollider::Describe(reflect::TypeBuilder<BoxCollider>& type) {
  type.Base<Collider>().Field("size", &BoxCollider::size_);
}

}  // namespace engine
