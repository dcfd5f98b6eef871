/*
 * Holds one piece of source geometry, a box or a triangle list, and hands it to a NavGeometry
 * together with the node's world matrix.
 */
#include "platform/nav/NavWalkable.h"

#include <cassert>

#include "platform/nav/NavGeometry.h"
#include "platform/reflect/Type.h"
#include "platform/scene/Node.h"

namespace engine {

void NavWalkable::Describe(reflect::TypeBuilder<NavWalkable>& type) {
  type.Field("center", &NavWalkable::center_).Field("size", &NavWalkable::size_);
}

// Dropping the triangle data leaves nothing stale behind; the setter only stores, so the surface
// changes at a later build.
void NavWalkable::SetBox(const Vec3& center, const Vec3& size) {
  shape_ = Shape::Box;
  center_ = center;
  size_ = size;
  vertices_.clear();
  indices_.clear();
}

// The asserts vanish under NDEBUG, so callers must keep the rule: with 4 vertices, 6 indices make
// two triangles and each index is 0 to 3.
void NavWalkable::SetTriangles(std::vector<Vec3> vertices, std::vector<int> indices) {
  assert(indices.size() % 3 == 0 && "three indices per triangle");
  for ([[maybe_unused]] int index : indices)
    assert(index >= 0 && static_cast<std::size_t>(index) < vertices.size() && "triangle index out of range");
  shape_ = Shape::Triangles;
  vertices_ = std::move(vertices);
  indices_ = std::move(indices);
}

void NavWalkable::AppendTo(NavGeometry& geometry) const {
  const std::uint64_t key = GetInstanceID().value;
  if (shape_ == Shape::Box) {
    geometry.AddBox(key, node().localToWorld(), center_, size_);
  } else {
    geometry.AddTriangles(key, node().localToWorld(), vertices_.data(), static_cast<int>(vertices_.size()),
                          indices_.data(), static_cast<int>(indices_.size()));
  }
}

}  // namespace engine
