#include "platform/physics/MeshCollider.h"

#include <glm/common.hpp>

#include "platform/scene/Node.h"

namespace engine {

void MeshCollider::SetTriangles(std::vector<Vec3> corners) {
  corners.resize(corners.size() / 3 * 3);
  corners_ = std::move(corners);
  local_ = Bounds3();
  if (!corners_.empty()) {
    local_ = Bounds3::FromMinMax(corners_.front(), corners_.front());
    for (const Vec3& corner : corners_) local_.Encapsulate(corner);
  }
  ShapeChanged();
}

// As for a box: the local box around the corners, carried through the node's linear part.
Bounds3 MeshCollider::bounds() const {
  const Mat4& toWorld = node().localToWorld();
  const glm::mat3 absolute(glm::abs(Vec3(toWorld[0])), glm::abs(Vec3(toWorld[1])), glm::abs(Vec3(toWorld[2])));
  Bounds3 world;
  world.center = Vec3(toWorld * Vec4(local_.center + center(), 1.0f));
  world.extents = absolute * local_.extents;
  return world;
}

}  // namespace engine
