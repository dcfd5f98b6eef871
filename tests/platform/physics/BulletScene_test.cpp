#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Physics.h"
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

// A deck of boards on one kinematic body, whose last board can be knocked out and put back: the
// body's shape is a compound of its boards, rebuilt whenever one goes or comes. With this many
// boards the compound's list of parts is bigger than Bullet's small blocks.
class ManyPartsTest : public PhysicsFixture {
 protected:
  static constexpr int kBoards = 24;

  void SetUp() override {
    PhysicsFixture::SetUp();
    deck = &Object("deck", Vec3(0.0f, 2.0f, 0.0f)).AddComponent<Rigidbody>();
    deck->SetIsKinematic(true);
    for (int i = 0; i < kBoards; ++i) {
      SceneObject& board = scene().CreateObject("board" + std::to_string(i), &deck->node());
      board.node().SetLocalPosition(Vec3(static_cast<float>(i), 0.0f, 0.0f));
      boards.push_back(&board.AddComponent<BoxCollider>());
    }
    Steps(2);
  }

  // The board the ray straight down onto x meets, or nullptr.
  const Collider* BoardBelow(float x) {
    const auto hit = Physics::Raycast(Vec3(x, 10.0f, 0.0f), -axis::up, 20.0f);
    return hit ? hit->collider : nullptr;
  }

  Rigidbody* deck = nullptr;
  std::vector<BoxCollider*> boards;
};

TEST_F(ManyPartsTest, TheShapeAndTheBalanceFollowTheBoardsThatAreThere) {
  BoxCollider& last = *boards.back();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_NEAR(deck->worldCenterOfMass().x, 11.5f, 1e-4f);
    EXPECT_EQ(BoardBelow(23.0f), &last);
    EXPECT_EQ(BoardBelow(3.0f), boards[3]);

    last.SetEnabled(false);
    Steps(1);
    EXPECT_NEAR(deck->worldCenterOfMass().x, 11.0f, 1e-4f);
    EXPECT_EQ(BoardBelow(23.0f), nullptr) << "the shape forgot the board";
    EXPECT_EQ(BoardBelow(3.0f), boards[3]);

    last.SetEnabled(true);
    Steps(1);
  }
}

TEST_F(ManyPartsTest, KnockingABoardOutAndBackAllocatesNothingOnceWarm) {
  const auto round = [&] {
    boards.back()->SetEnabled(false);
    Steps(2);
    boards.back()->SetEnabled(true);
    Steps(2);
  };
  round();
  const std::uint64_t before = PhysicsAllocator::allocationCount();
  const long allocations = test_support::AllocationsDuring([&] {
    for (int i = 0; i < 5; ++i) round();
  });
  EXPECT_EQ(PhysicsAllocator::allocationCount(), before);
  if (test_support::kAllocationsCounted) {
    EXPECT_EQ(allocations, 0);
  }
}

}  // namespace
