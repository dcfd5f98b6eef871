#include <gtest/gtest.h>

#include <algorithm>

#include "PhysicsFixture.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/PhysicsAllocator.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/AllocationCounter.h"

using namespace engine;
using physics_test::PhysicsFixture;

namespace {

const Vec3 kHipJoint(0.0f, 4.5f, 0.0f);

// A ragdoll's leg: a kinematic hips block with a leg hanging from it, jointed at the leg node's
// origin, with the leg's box half a metre below that node (so its centre of mass moves as the
// box comes and goes). Knocked down, the leg turns dynamic; got up, it turns kinematic again,
// and like a ragdoll's limb it can switch its collider with it.
class LimbSwitchTest : public PhysicsFixture {
 protected:
  void Build(bool colliderFollows) {
    follows = colliderFollows;
    hips = &Box("hips", Vec3(0.0f, 5.0f, 0.0f), 0.5f);
    hips->SetIsKinematic(true);
    SceneObject& legObject = Object("leg", kHipJoint);
    box = &legObject.AddComponent<BoxCollider>();
    box->SetSize(Vec3(0.3f, 1.0f, 0.3f));
    box->SetCenter(Vec3(0.0f, -0.5f, 0.0f));
    box->SetEnabled(!follows);
    leg = &legObject.AddComponent<Rigidbody>();
    leg->SetIsKinematic(true);
    joint = &legObject.AddComponent<CharacterJoint>();
    joint->SetConnectedBody(hips);
    joint->SetAxis(-axis::up);
    joint->SetSwingAxis(axis::right);
    joint->SetSwing1Limit(60.0f);
    joint->SetSwing2Limit(60.0f);
  }
  void KnockDown() {
    box->SetEnabled(true);
    leg->SetIsKinematic(false);
    leg->SetVelocity(Vec3(0.0f, 0.0f, 3.0f));
  }
  void GetUp() {
    box->SetEnabled(!follows);
    leg->SetIsKinematic(true);
  }
  // Swings the knocked-down leg for `steps` steps; the joint must keep the leg's top at the hips.
  float SwingAndCheckJoint(int steps) {
    float largestTilt = 0.0f;
    for (int i = 0; i < steps; ++i) {
      Steps(1);
      EXPECT_NEAR(Distance(leg->node().position(), kHipJoint), 0.0f, 0.05f) << "step " << i;
      largestTilt = std::max(largestTilt, Angle(leg->node().up(), axis::up));
    }
    return largestTilt;
  }

  bool follows = false;
  Rigidbody* hips = nullptr;
  BoxCollider* box = nullptr;
  Rigidbody* leg = nullptr;
  CharacterJoint* joint = nullptr;
};

TEST_F(LimbSwitchTest, AKnockedDownLimbSwingsOnItsJointAndStaysWhereItWasWhenItGetsUp) {
  for (const bool colliderFollows : {false, true}) {
    SCOPED_TRACE(colliderFollows ? "collider switched with the body" : "collider always on");
    Build(colliderFollows);
    Steps(5);
    EXPECT_EQ(leg->node().position(), kHipJoint);  // kinematic: no gravity
    ASSERT_TRUE(joint->linked());
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      KnockDown();
      EXPECT_GT(SwingAndCheckJoint(40), 10.0f);
      GetUp();
      const Vec3 position = leg->node().position();
      const Quat rotation = leg->node().rotation();
      Steps(10);
      EXPECT_NEAR(Distance(leg->node().position(), position), 0.0f, 1e-5f);
      EXPECT_NEAR(Angle(leg->node().rotation(), rotation), 0.0f, 1e-3f);
      EXPECT_TRUE(joint->linked());
    }
    scene().Destroy(hips->sceneObject());
    scene().Destroy(leg->sceneObject());
    Frames(1);
  }
}

TEST_F(LimbSwitchTest, KnockDownsAndGetUpsAllocateNothingOnceWarm) {
  Floor();
  Build(true);
  Steps(2);
  const auto round = [&] {
    KnockDown();
    Steps(8);
    GetUp();
    Steps(4);
  };
  round();
  round();
  const std::uint64_t before = PhysicsAllocator::allocationCount();
  const long allocations = test_support::AllocationsDuring([&] {
    for (int i = 0; i < 5; ++i) round();
  });
  EXPECT_EQ(PhysicsAllocator::allocationCount(), before);
  if (test_support::kAllocationsCounted) {
    EXPECT_EQ(allocations, 0);
  }
  EXPECT_TRUE(joint->linked());
}

// Bodies, colliders and joints that come and go, like enemies that spawn and fall out, take the
// records their predecessors left.
TEST_F(LimbSwitchTest, ALimbBuiltWhereAnotherWasDestroyedWorksLikeTheFirst) {
  Build(true);
  Steps(2);
  KnockDown();
  Steps(5);
  scene().Destroy(hips->sceneObject());
  scene().Destroy(leg->sceneObject());
  Frames(1);
  Build(true);
  Steps(2);
  ASSERT_TRUE(joint->linked());
  KnockDown();
  EXPECT_GT(SwingAndCheckJoint(40), 10.0f);
  EXPECT_EQ(world().physics().bodyCount(), 2u);
  EXPECT_EQ(world().physics().colliderCount(), 2u);
}

}  // namespace
