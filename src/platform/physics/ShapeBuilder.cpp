/*
 * Turns a collider and its scale into a Bullet shape, and computes the volume of that shape.
 * BuildShape and ShapeVolume take their sizes from the same helpers, so for boxes, spheres and
 * capsules the volume matches what collides, minimum sizes included. These shapes have the scale
 * worked into their dimensions, while a mesh keeps its corners and gets a scaling wrapper. The
 * returned BuiltShape also owns the data its shape points into, so it must live as long as the
 * shape is used.
 */
#include "platform/physics/ShapeBuilder.h"

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <algorithm>
#include <glm/gtc/constants.hpp>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"

namespace engine::detail {

// The destructor and moves are defined where the Bullet headers are included, because destroying
// the owned objects needs their full types.
BuiltShape::BuiltShape() = default;
BuiltShape::~BuiltShape() = default;
BuiltShape::BuiltShape(BuiltShape&&) noexcept = default;
BuiltShape& BuiltShape::operator=(BuiltShape&&) noexcept = default;

namespace {
// Bullet misbehaves with shapes of no size.
constexpr float kMinimumSize = 1e-4f;

struct CapsuleSize {
  float radius;
  float cylinder;  // length between the cap centres
};

Vec3 BoxHalfExtents(const BoxCollider& box, const Vec3& scale) {
  // A size of (2, 0, -4) at scale 1 gives half extents of (1, 0.0001, 2).
  return glm::max(glm::abs(box.size() * scale) * 0.5f, Vec3(kMinimumSize));
}

float SphereRadius(const SphereCollider& sphere, const Vec3& scale) {
  const Vec3 s = glm::abs(scale);
  // A sphere can't stretch, so the largest axis decides: radius 0.5 at scale (1, -3, 2) gives 1.5.
  return std::max(std::fabs(sphere.radius()) * std::max({s.x, s.y, s.z}), kMinimumSize);
}

CapsuleSize Capsule(const CapsuleCollider& capsule, const Vec3& scale) {
  const Vec3 s = glm::abs(scale);
  const int axis = capsule.direction();
  // The modulo picks the two axes across the capsule: for axis 1 these are 2 and 0. The direction
  // must be 0, 1 or 2, since it also indexes the scale below.
  const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
  const float radius = std::max(std::fabs(capsule.radius()) * across, kMinimumSize);
  const float height = std::fabs(capsule.height()) * s[axis];
  // The height includes both caps. Height 2 with radius 0.5 leaves a cylinder of 1; height 0.6
  // would leave less than nothing, so it becomes 0 and the capsule is a sphere.
  return {radius, std::max(height - 2.0f * radius, 0.0f)};
}

std::unique_ptr<btCollisionShape> CapsuleShape(const CapsuleCollider& capsule, const Vec3& scale) {
  const CapsuleSize size = Capsule(capsule, scale);
  switch (capsule.direction()) {
    case 0:
      return std::make_unique<btCapsuleShapeX>(size.radius, size.cylinder);
    case 2:
      return std::make_unique<btCapsuleShapeZ>(size.radius, size.cylinder);
    default:
      return std::make_unique<btCapsuleShape>(size.radius, size.cylinder);
  }
}

void BuildMesh(const MeshCollider& mesh, const Vec3& scale, BuiltShape& built) {
  const std::vector<Vec3>& corners = mesh.triangles();
  if (corners.empty()) {
    // A mesh without triangles still gets a shape object, so `shape` isn't left null.
    built.shape = std::make_unique<btEmptyShape>();
    return;
  }
  auto triangles = std::make_unique<btTriangleMesh>();
  // Corners left over after the last full triple are ignored: 7 corners make 2 triangles.
  for (std::size_t i = 0; i + 2 < corners.size(); i += 3)
    triangles->addTriangle(ToBullet(corners[i]), ToBullet(corners[i + 1]), ToBullet(corners[i + 2]));
  auto unscaled = std::make_unique<btBvhTriangleMeshShape>(triangles.get(), true);
  // The Bullet shape only points to the triangle data, so the data is kept here beside it.
  built.mesh = std::move(triangles);
  if (scale == Vec3(1.0f)) {
    built.shape = std::move(unscaled);
    return;
  }
  built.shape = std::make_unique<btScaledBvhTriangleMeshShape>(unscaled.get(), ToBullet(scale));
  // The wrapper refers to the unscaled shape without owning it, so that one has to be kept as
  // well.
  built.meshShape = std::move(unscaled);
}
}  // namespace

BuiltShape BuildShape(const Collider& collider, const Vec3& scale) {
  BuiltShape built;
  built.scale = scale;
  // The casts below are unchecked and rely on shapeType matching the collider's real class.
  switch (collider.shapeType()) {
    case ColliderShape::Box:
      built.shape =
          std::make_unique<btBoxShape>(ToBullet(BoxHalfExtents(static_cast<const BoxCollider&>(collider), scale)));
      break;
    case ColliderShape::Sphere:
      built.shape = std::make_unique<btSphereShape>(SphereRadius(static_cast<const SphereCollider&>(collider), scale));
      break;
    case ColliderShape::Capsule:
      built.shape = CapsuleShape(static_cast<const CapsuleCollider&>(collider), scale);
      break;
    case ColliderShape::Mesh:
      BuildMesh(static_cast<const MeshCollider&>(collider), scale, built);
      break;
  }
  return built;
}

float ShapeVolume(const Collider& collider, const Vec3& scale) {
  constexpr float pi = glm::pi<float>();
  switch (collider.shapeType()) {
    case ColliderShape::Box: {
      const Vec3 half = BoxHalfExtents(static_cast<const BoxCollider&>(collider), scale);
      return 8.0f * half.x * half.y * half.z;
    }
    case ColliderShape::Sphere: {
      const float r = SphereRadius(static_cast<const SphereCollider&>(collider), scale);
      return 4.0f / 3.0f * pi * r * r * r;
    }
    case ColliderShape::Capsule: {
      const CapsuleSize size = Capsule(static_cast<const CapsuleCollider&>(collider), scale);
      // A cylinder plus the two caps, which form one sphere: radius 0.5 and cylinder 1 give about
      // 1.309.
      return pi * size.radius * size.radius * (size.cylinder + 4.0f / 3.0f * size.radius);
    }
    case ColliderShape::Mesh:
      // A mesh reports no volume, so it adds no weight to a volume-weighted centre.
      break;
  }
  return 0.0f;
}

}  // namespace engine::detail
