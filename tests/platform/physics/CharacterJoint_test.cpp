#include <gtest/gtest.h>

#include <algorithm>

#include "PhysicsFixture.h"
#include "platform/physics/CharacterJoint.h"

using namespace engine;
using physics_test::PhysicsFixture;

namespace {
// A kinematic block at y = 5 with a dynamic bob hanging 1 m below it, joined at the bob's top.
class CharacterJointTest : public PhysicsFixture {
 protected:
  void Hang(float swingLimit, Rigidbody* connect) {
    bob = &Box("bob", Vec3(0.0f, 4.0f, 0.0f), 0.5f);
    joint = &bob->sceneObject().AddComponent<CharacterJoint>();
    joint->SetConnectedBody(connect);
    joint->SetAnchor(Vec3(0.0f, 0.5f, 0.0f));
    joint->SetAxis(axis::up);
    joint->SetSwingAxis(axis::right);
    joint->SetSwing1Limit(swingLimit);
    joint->SetSwing2Limit(swingLimit);
    joint->SetTwistLimit(10.0f);
  }
  Rigidbody& Top() {
    Rigidbody& top = Box("top", Vec3(0.0f, 5.0f, 0.0f), 0.5f);
    top.SetIsKinematic(true);
    return top;
  }
  Vec3 AnchorInWorld() const { return bob->node().TransformPoint(joint->anchor()); }
  // The largest tilt of the bob from hanging straight, over `steps` physics steps.
  float LargestTilt(int steps) {
    float largest = 0.0f;
    for (int i = 0; i < steps; ++i) {
      Steps(1);
      largest = std::max(largest, Angle(bob->node().up(), axis::up));
    }
    return largest;
  }

  Rigidbody* bob = nullptr;
  CharacterJoint* joint = nullptr;
};
}  // namespace

TEST_F(CharacterJointTest, TheJointHoldsTheBodyAtItsAnchor) {
  Rigidbody& top = Top();
  Hang(90.0f, &top);
  bob->SetVelocity(Vec3(2.0f, 0.0f, 1.0f));
  for (int i = 0; i < 10; ++i) {
    Steps(10);
    const Vec3 anchor = AnchorInWorld();
    EXPECT_NEAR(Distance(anchor, Vec3(0.0f, 4.5f, 0.0f)), 0.0f, 0.05f);
  }
  EXPECT_TRUE(joint->linked());
  EXPECT_NEAR(Distance(joint->connectedAnchor(), Vec3(0.0f, -0.5f, 0.0f)), 0.0f, 1e-4f);
}

TEST_F(CharacterJointTest, SwingStaysInsideTheLimits) {
  struct Case {
    float limit;
    float atMost;
    float atLeast;
  };
  // The same kick swings the bob far with wide limits and barely past a narrow cone.
  const Case cases[] = {{15.0f, 22.0f, 10.0f}, {120.0f, 180.0f, 45.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    Rigidbody& top = Top();
    Hang(c.limit, &top);
    bob->SetVelocity(Vec3(4.0f, 0.0f, 0.0f));
    const float tilt = LargestTilt(100);
    EXPECT_LE(tilt, c.atMost);
    EXPECT_GE(tilt, c.atLeast);
    scene().Destroy(top.sceneObject());
    scene().Destroy(bob->sceneObject());
    Frames(1);
  }
}

TEST_F(CharacterJointTest, WithoutAConnectedBodyItHangsFromTheWorld) {
  Hang(90.0f, nullptr);
  Steps(100);
  EXPECT_NEAR(Distance(AnchorInWorld(), Vec3(0.0f, 4.5f, 0.0f)), 0.0f, 0.05f);
}

TEST_F(CharacterJointTest, TheJointLetsGoWhileABodyIsAwayAndHoldsAgainWhenItReturns) {
  Rigidbody& top = Top();
  Hang(90.0f, &top);
  Steps(5);
  ASSERT_TRUE(joint->linked());
  top.sceneObject().SetActive(false);
  EXPECT_FALSE(joint->linked());
  Steps(10);
  EXPECT_LT(bob->node().position().y, 3.9f);  // falling freely
  bob->node().SetPosition(Vec3(0.0f, 4.0f, 0.0f));
  bob->SetVelocity(Vec3(0.0f));
  top.sceneObject().SetActive(true);
  Steps(50);
  EXPECT_TRUE(joint->linked());
  EXPECT_NEAR(Distance(AnchorInWorld(), Vec3(0.0f, 4.5f, 0.0f)), 0.0f, 0.05f);
  // Once the connected body is destroyed the joint holds nothing (not the world either).
  scene().Destroy(top.sceneObject());
  Steps(10);
  EXPECT_FALSE(joint->linked());
  EXPECT_LT(bob->node().position().y, 3.9f);
}

TEST_F(CharacterJointTest, AJointSwitchedOffLetsGoAndHoldsAgainWhenSwitchedOn) {
  Rigidbody& top = Top();
  Hang(90.0f, &top);
  Steps(5);
  ASSERT_TRUE(joint->linked());
  joint->SetEnabled(false);
  EXPECT_FALSE(joint->linked());
  Steps(10);
  EXPECT_LT(bob->node().position().y, 3.9f);  // falling freely
  bob->node().SetPosition(Vec3(0.0f, 4.0f, 0.0f));
  bob->SetVelocity(Vec3(1.0f, 0.0f, 0.0f));
  joint->SetEnabled(true);
  EXPECT_TRUE(joint->linked());
  for (int i = 0; i < 5; ++i) {
    Steps(10);
    EXPECT_NEAR(Distance(AnchorInWorld(), Vec3(0.0f, 4.5f, 0.0f)), 0.0f, 0.05f);
  }
  // Its connected body destroyed while it is off, it holds nothing when it comes back on.
  joint->SetEnabled(false);
  scene().Destroy(top.sceneObject());
  Frames(1);
  joint->SetEnabled(true);
  Steps(10);
  EXPECT_FALSE(joint->linked());
  EXPECT_LT(bob->node().position().y, 3.9f);
}
