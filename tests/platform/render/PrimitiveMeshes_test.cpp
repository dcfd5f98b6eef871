#include "platform/render/PrimitiveMeshes.h"

#include <gtest/gtest.h>

using namespace engine;

// The GL backend culls by winding: a triangle that turns the wrong way vanishes from the
// picture, so every shape's triangles must face along their normals.
TEST(PrimitiveMeshesTest, ShapesHaveTheirSizeAndFaceOutward) {
  const struct {
    PrimitiveType type;
    Vec3 size;
  } cases[] = {
      {PrimitiveType::Box, Vec3(1)},
      {PrimitiveType::Sphere, Vec3(1)},
      {PrimitiveType::Capsule, Vec3(1, 2, 1)},
      {PrimitiveType::Cylinder, Vec3(1, 2, 1)},
      {PrimitiveType::Cone, Vec3(1)},
      {PrimitiveType::Plane, Vec3(10, 0, 10)},
      {PrimitiveType::Ring, Vec3(1.2f, 0.2f, 1.2f)},
      {PrimitiveType::Quad, Vec3(1, 1, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    const MeshData& mesh = PrimitiveMeshes::Get(c.type);
    ASSERT_GT(mesh.triangleCount(), 0);
    EXPECT_NEAR(mesh.bounds.size().x, c.size.x, 1e-3f);
    EXPECT_NEAR(mesh.bounds.size().y, c.size.y, 1e-3f);
    EXPECT_NEAR(mesh.bounds.size().z, c.size.z, 1e-3f);
    EXPECT_NEAR(Magnitude(mesh.bounds.center), 0.0f, 1e-3f);
    int inward = 0;
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
      const MeshVertex& a = mesh.vertices[mesh.indices[i]];
      const MeshVertex& b = mesh.vertices[mesh.indices[i + 1]];
      const MeshVertex& v = mesh.vertices[mesh.indices[i + 2]];
      const Vec3 face = glm::cross(b.position - a.position, v.position - a.position);
      if (SqrMagnitude(face) < 1e-12f) continue;  // the poles' degenerate triangles
      inward += glm::dot(face, a.normal + b.normal + v.normal) <= 0.0f;
    }
    EXPECT_EQ(inward, 0);
  }
}
