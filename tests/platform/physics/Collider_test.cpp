#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/SceneObject.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {
class ColliderTest : public test_support::WorldFixture {
 protected:
  SceneObject& Placed(const Vec3& position, const Vec3& euler, const Vec3& scale) {
    SceneObject& object = scene().CreateObject("shape");
    object.node().SetPosition(position);
    object.node().SetEulerAngles(euler);
    object.node().SetLocalScale(scale);
    return object;
  }
};

void ExpectVec(const Vec3& actual, const Vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}
}  // namespace

TEST_F(ColliderTest, BoxBoundsFollowPoseScaleAndCentre) {
  const float h = std::sqrt(0.5f);
  BoxCollider& box = Placed(Vec3(10, 0, 0), Vec3(0, 0, 45), Vec3(1, 2, 1)).AddComponent<BoxCollider>();
  box.SetSize(Vec3(2, 1, 4));
  box.SetCenter(Vec3(0, 1, 0));
  // Scaled to (2, 2, 4); turned 45 degrees about z: the centre (0, 2) turns to (-2h, 2h), and
  // x and y each reach h + h.
  const Bounds3 bounds = box.bounds();
  ExpectVec(bounds.center, Vec3(10 - 2 * h, 2 * h, 0));
  ExpectVec(bounds.extents, Vec3(2 * h, 2 * h, 2));
  EXPECT_FALSE(box.isTrigger());
}

TEST_F(ColliderTest, SphereBoundsGrowWithTheLargestScaleAxis) {
  SphereCollider& sphere = Placed(Vec3(0, 5, 0), Vec3(0, 90, 0), Vec3(1, -3, 2)).AddComponent<SphereCollider>();
  sphere.SetRadius(0.5f);
  sphere.SetCenter(Vec3(1, 0, 0));
  EXPECT_FLOAT_EQ(sphere.worldRadius(), 1.5f);
  const Bounds3 bounds = sphere.bounds();
  ExpectVec(bounds.center, Vec3(0, 5, -1));  // local +x turned 90 degrees about y points to -z
  ExpectVec(bounds.extents, Vec3(1.5f));
}

TEST_F(ColliderTest, FoundThroughTheBaseType) {
  SceneObject& object = scene().CreateObject("trigger");
  object.AddComponent<SphereCollider>().SetIsTrigger(true);
  Collider* collider = object.GetComponent<Collider>();
  ASSERT_NE(collider, nullptr);
  EXPECT_TRUE(collider->isTrigger());
}

TEST_F(ColliderTest, CapsuleBoundsCoverBothCapsAlongTheTurnedAxis) {
  // Along x, scaled 2 along its length: the cylinder part is 2 × 3 − 2 × 0.5 = 5 m long, turned
  // 90 degrees about z so that it runs along y.
  CapsuleCollider& capsule = Placed(Vec3(0, 1, 0), Vec3(0, 0, 90), Vec3(2, 1, 1)).AddComponent<CapsuleCollider>();
  capsule.SetDirection(0);
  capsule.SetRadius(0.5f);
  capsule.SetHeight(3.0f);
  EXPECT_FLOAT_EQ(capsule.worldRadius(), 0.5f);
  EXPECT_FLOAT_EQ(capsule.worldHeight(), 6.0f);
  const Bounds3 bounds = capsule.bounds();
  ExpectVec(bounds.center, Vec3(0, 1, 0));
  ExpectVec(bounds.extents, Vec3(0.5f, 3.0f, 0.5f));
  // Shorter than its two caps, it is a sphere.
  capsule.SetHeight(0.2f);
  EXPECT_FLOAT_EQ(capsule.worldHeight(), 1.0f);
}

TEST_F(ColliderTest, MeshBoundsEncloseItsTriangles) {
  MeshCollider& mesh = Placed(Vec3(0, 2, 0), Vec3(0), Vec3(2)).AddComponent<MeshCollider>();
  mesh.SetTriangles({Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 0, 3), Vec3(5, 5, 5)});  // the last corner is dropped
  EXPECT_EQ(mesh.triangles().size(), 3u);
  const Bounds3 bounds = mesh.bounds();
  ExpectVec(bounds.min(), Vec3(0, 2, 0));
  ExpectVec(bounds.max(), Vec3(2, 2, 6));
}
