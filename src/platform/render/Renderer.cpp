#include "platform/render/Renderer.h"

#include <glm/common.hpp>

#include "platform/reflect/Type.h"
#include "platform/scene/Node.h"

namespace engine {

// The box around all eight transformed corners: the centre maps through the node, and each world
// half size sums the local half sizes along the absolute columns of the node's linear part.
Bounds3 Renderer::bounds() const {
  const Mat4& toWorld = node().localToWorld();
  const glm::mat3 absolute(glm::abs(Vec3(toWorld[0])), glm::abs(Vec3(toWorld[1])), glm::abs(Vec3(toWorld[2])));
  Bounds3 world;
  world.center = Vec3(toWorld * Vec4(localBounds_.center, 1.0f));
  world.extents = absolute * localBounds_.extents;
  return world;
}

void Renderer::Describe(reflect::TypeBuilder<Renderer>& type) { type.Field("bounds", &Renderer::localBounds_); }

}  // namespace engine
