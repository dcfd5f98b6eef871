#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Bounds3.h"
#include "platform/core/Math.h"

namespace engine {

// The shapes a mesh renderer draws, each centred on its node:
//   Box 1 x 1 x 1; Sphere of diameter 1; Capsule and Cylinder 2 high along y, diameter 1;
//   Cone 1 high along y (apex up), base diameter 1; Plane 10 x 10 in xz facing up;
//   Ring a torus lying in xz, 1 across its centre line, the tube 0.2 thick;
//   Quad 1 x 1 in xy facing -z (toward a camera that looks along +z).
enum class PrimitiveType : std::uint8_t { Box, Sphere, Capsule, Cylinder, Cone, Plane, Ring, Quad };
inline constexpr int kPrimitiveTypeCount = 8;

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
};

// Triangles as index triples; each triple's vertices turn so that (b - a) x (c - a) points
// out of the surface, along the vertex normals.
struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
  Bounds3 bounds;

  int triangleCount() const { return static_cast<int>(indices.size() / 3); }
};

}  // namespace engine
