#pragma once
#include <vector>

#include "platform/core/Math.h"
#include "platform/nav/NavSource.h"

namespace engine {

namespace reflect {
template <class T>
class TypeBuilder;
}

// Walkable geometry: a box (the default, a 1 m cube) or a list of triangles, both in the node's
// frame, placed by the node's pose and scale. Only the parts that face up within the surface's
// slope limit become walkable; the rest blocks. A triangle faces up when cross(b - a, c - a)
// points up.
class NavWalkable : public NavSource {
 public:
  enum class Shape { Box, Triangles };

  // Scene files give a box: "center" and "size".
  static void Describe(reflect::TypeBuilder<NavWalkable>& type);

  Shape shape() const { return shape_; }
  Vec3 center() const { return center_; }
  Vec3 size() const { return size_; }
  // Makes the source a box of `size` (full edge lengths) around `center`.
  void SetBox(const Vec3& center, const Vec3& size);
  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }
  // Makes the source a triangle list: three indices into `vertices` per triangle.
  void SetTriangles(std::vector<Vec3> vertices, std::vector<int> indices);

  void AppendTo(NavGeometry& geometry) const override;

 private:
  Shape shape_ = Shape::Box;
  Vec3 center_{0.0f};
  Vec3 size_{1.0f};
  std::vector<Vec3> vertices_;
  std::vector<int> indices_;
};

}  // namespace engine
