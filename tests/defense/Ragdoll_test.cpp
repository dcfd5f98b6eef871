#include "defense/Ragdoll.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/anim/Animator.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/reflect/Instantiate.h"
#include "platform/scene/SceneObject.h"
#include "support/GameSceneFixture.h"
#include "support/WorldFixture.h"

using engine::Vec3;

namespace {

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A figure whose root carries the animator, a box collider and a body of its own, with two limbs
// of different masses below it, each with a collider and a body, and an inactive spare limb.
class RagdollTest : public test_support::WorldFixture {
 protected:
  struct Limb {
    engine::SphereCollider* collider;
    engine::Rigidbody* body;
  };

  Limb AddLimb(const char* name, engine::Node& parent, float mass) {
    engine::SceneObject& limb = scene().CreateObject(name, &parent);
    limb.node().SetLocalPosition(Vec3(0.0f, -0.5f, 0.0f));
    Limb made{&limb.AddComponent<engine::SphereCollider>(), &limb.AddComponent<engine::Rigidbody>()};
    made.collider->SetRadius(0.2f);
    made.body->SetMass(mass);
    return made;
  }

  // Built in one go, so the ragdoll's creation hook sees its fields set.
  Ragdoll& Build(bool listLimbs = true) {
    scene().BeginBuild();
    engine::SceneObject& figure = scene().CreateObject("Figure");
    figure.node().SetPosition(Vec3(0.0f, 3.0f, 0.0f));
    animator = &figure.AddComponent<engine::Animator>();
    ownCollider = &figure.AddComponent<engine::BoxCollider>();
    ownBody = &figure.AddComponent<engine::Rigidbody>();
    upper = AddLimb("Upper", figure.node(), 1.0f);
    lower = AddLimb("Lower", upper.collider->node(), 4.0f);
    spare = AddLimb("Spare", figure.node(), 1.0f);
    spare.collider->sceneObject().SetActive(false);
    Ragdoll& ragdoll = figure.AddComponent<Ragdoll>();
    if (listLimbs) {
      ragdoll._anim = animator;
      ragdoll._cols = {upper.collider, lower.collider};
      ragdoll._rb = {upper.body, lower.body};
    }
    scene().EndBuild();
    return ragdoll;
  }

  // Limp: the limbs collide and move, the root's own collider and body step back, no animation.
  void ExpectLimp(bool limp) {
    for (const Limb& limb : {upper, lower}) {
      SCOPED_TRACE(limb.body->sceneObject().name());
      EXPECT_EQ(limb.collider->enabled(), limp);
      EXPECT_EQ(limb.body->isKinematic(), !limp);
    }
    EXPECT_EQ(ownCollider->enabled(), !limp);
    EXPECT_EQ(ownBody->isKinematic(), limp);
    EXPECT_EQ(animator->enabled(), !limp);
  }

  engine::Animator* animator = nullptr;
  engine::BoxCollider* ownCollider = nullptr;
  engine::Rigidbody* ownBody = nullptr;
  Limb upper{}, lower{}, spare{};
};

TEST_F(RagdollTest, StartsAnimated) {
  Build();
  ExpectLimp(false);
}

TEST_F(RagdollTest, GoingLimpPushesEveryLimbByTheSameSpeedAndBackAgain) {
  Ragdoll& ragdoll = Build();
  ragdoll.ToggleRagdoll(true, Vec3(0.0f, 0.0f, 1.0f), 4.0f);
  ExpectLimp(true);
  ExpectNear(upper.body->velocity(), Vec3(0.0f, 0.0f, 4.0f));
  ExpectNear(lower.body->velocity(), Vec3(0.0f, 0.0f, 4.0f));
  ragdoll.ToggleRagdoll(false, Vec3(0.0f), 0.0f);
  ExpectLimp(false);
}

// Filled from the children, the lists hold the root's own collider and body too; they still end
// opposite to the limbs.
TEST_F(RagdollTest, GetComponentsFindsWhatIsBelowAndTheOwnPartsStillStepBack) {
  Ragdoll& ragdoll = Build(false);
  ragdoll.GetComponents();
  EXPECT_EQ(ragdoll._anim.get(), animator);
  const std::vector<engine::Ref<engine::Collider>> colliders{ownCollider, upper.collider, lower.collider};
  const std::vector<engine::Ref<engine::Rigidbody>> bodies{ownBody, upper.body, lower.body};
  EXPECT_EQ(ragdoll._cols, colliders) << "the inactive spare limb is left out";
  EXPECT_EQ(ragdoll._rb, bodies);
  ragdoll.ToggleRagdoll(true, Vec3(1.0f, 0.0f, 0.0f), 2.0f);
  ExpectLimp(true);
  ExpectNear(lower.body->velocity(), Vec3(2.0f, 0.0f, 0.0f));
  ragdoll.ToggleRagdoll(false, Vec3(0.0f), 0.0f);
  ExpectLimp(false);
}

// The shipped figure: its Ragdoll switches every part but leaves the hips' box collider alone.
class RagdollPrefabTest : public test_support::GameSceneFixture {};

TEST_F(RagdollPrefabTest, TheHumanoidGoesLimpWithItsHipsBoxStillOn) {
  engine::SceneObject* figure = engine::Instantiate("characters/RagdollHumanoid");
  ASSERT_NE(figure, nullptr) << (log_.Lines().empty() ? "" : log_.Lines().back().text);
  Frames(1);
  Ragdoll& ragdoll = *figure->GetComponent<Ragdoll>();
  const engine::Collider& hipsBox = *figure->node().Find("Hips")->sceneObject().GetComponent<engine::BoxCollider>();
  for (const bool limp : {true, false, true}) {
    SCOPED_TRACE(limp ? "limp" : "animated");
    ragdoll.ToggleRagdoll(limp, Vec3(0.0f), 0.0f);
    EXPECT_EQ(ragdoll._anim->enabled(), !limp);
    for (engine::Rigidbody* part : figure->GetComponentsInChildren<engine::Rigidbody>()) {
      SCOPED_TRACE(part->sceneObject().name());
      EXPECT_EQ(part->isKinematic(), !limp);
      const engine::Collider& collider = *part->sceneObject().GetComponent<engine::Collider>();
      EXPECT_EQ(collider.enabled(), limp || &collider == &hipsBox);
    }
  }
}

}  // namespace
