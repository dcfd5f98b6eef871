#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

// One source's part of the flattened geometry. Walkable shapes own triangles whose indices
// count from `firstVertex`; an obstacle owns the convex outline of its footprint on the ground
// plane (its vertices, no triangles) and the height range it covers.
struct NavShape {
  std::uint64_t key = 0;  // the source's instance id
  bool obstacle = false;
  int firstVertex = 0;
  int vertexCount = 0;
  int firstTriangle = 0;
  int triangleCount = 0;
  Vec3 min{0.0f};
  Vec3 max{0.0f};
  std::uint64_t hash = 0;  // of the world-space vertices: tells a moved or reshaped source
  // A walkable box whose faces lie along the world axes fills the whole of `min`..`max`, so the
  // builder fills its cells straight away instead of rasterising its triangles (far faster).
  bool axisAlignedBox = false;
};

// The world-space geometry of every navigation source, flattened for the surface builder.
// Triangles face up when cross(b - a, c - a) points up, the winding the builder needs.
class NavGeometry {
 public:
  void Clear();

  // Triangles given in a node's frame; a mirroring transform keeps their facing.
  void AddTriangles(std::uint64_t key, const Mat4& toWorld, const Vec3* vertices, int vertexCount, const int* indices,
                    int indexCount);
  void AddBox(std::uint64_t key, const Mat4& toWorld, const Vec3& center, const Vec3& size);
  void AddObstacleBox(std::uint64_t key, const Mat4& toWorld, const Vec3& center, const Vec3& size);
  // Sorts the shapes by key, so two snapshots compare in one pass.
  void Finish();

  const std::vector<NavShape>& shapes() const { return shapes_; }
  const float* vertices(const NavShape& shape) const { return vertices_.data() + shape.firstVertex * 3; }
  const int* triangles(const NavShape& shape) const { return triangles_.data() + shape.firstTriangle * 3; }

 private:
  NavShape& BeginShape(std::uint64_t key, bool obstacle);
  void AddVertex(NavShape& shape, const Vec3& v);
  void SealShape(NavShape& shape);

  std::vector<float> vertices_;
  std::vector<int> triangles_;
  std::vector<NavShape> shapes_;
};

}  // namespace engine
