/*
 * Runs the static Physics queries against three colliders on the x axis and compares the names
 * they return, joined by spaces, with the expected text. The later fixture tests move, disable or
 * destroy those colliders, or drop a body through an ignored layer, to check that queries and
 * contacts follow the change. The LayersTest cases need no world: they exercise the shared table
 * of layer names, so a test that names a layer clears the table before it ends.
 */
#include <gtest/gtest.h>

#include <string>

#include "PhysicsFixture.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Physics.h"

using namespace engine;
using physics_test::PhysicsFixture;

namespace {
constexpr int kEnemy = 8;
constexpr int kGround = 9;

// Three colliders along +x, each 1 m wide: a solid enemy box at x = 2 (layer 8), a trigger at
// x = 4 (Default) and a static wall at x = 6 (layer 9).
class PhysicsQueriesTest : public PhysicsFixture {
 protected:
  void SetUp() override {
    PhysicsFixture::SetUp();
    Rigidbody& enemy = Box("enemy", Vec3(2.0f, 0.0f, 0.0f));
    // Kinematic, the enemy stays at x = 2 instead of falling while frames run.
    enemy.SetIsKinematic(true);
    enemy.sceneObject().SetLayer(kEnemy);
    Sphere("trigger", Vec3(4.0f, 0.0f, 0.0f), 0.5f, true);
    SceneObject& wall = Object("wall", Vec3(6.0f, 0.0f, 0.0f));
    wall.AddComponent<BoxCollider>();
    wall.SetLayer(kGround);
  }
  // Keeps the order of the results, so a comparison also fails when the right colliders come back
  // in another order. No results give an empty string.
  static std::string Names(const std::vector<Collider*>& colliders) {
    std::string names;
    for (const Collider* c : colliders) names += (names.empty() ? "" : " ") + c->sceneObject().name();
    return names;
  }
  static std::string Names(const std::vector<RaycastHit>& hits) {
    std::string names;
    for (const RaycastHit& hit : hits) names += (names.empty() ? "" : " ") + hit.collider->sceneObject().name();
    return names;
  }
};
}  // namespace

// The sphere spans x = 1 to 7 and the ray has no end, so both reach all three colliders, and only
// the mask and the trigger policy decide which names come back. The UseGlobal row expects the
// global trigger switch to be on.
TEST_F(PhysicsQueriesTest, OverlapsAndRaysHonourLayerMasksAndTriggerPolicy) {
  struct Case {
    std::uint32_t mask;
    QueryTriggerInteraction triggers;
    const char* overlap;  // a sphere of 3 m around x = 4
    const char* ray;      // every hit from x = 0 along +x
  };
  const std::uint32_t all = Physics::kAllLayers;
  const Case cases[] = {
      {all, QueryTriggerInteraction::UseGlobal, "enemy trigger wall", "enemy trigger wall"},
      {all, QueryTriggerInteraction::Ignore, "enemy wall", "enemy wall"},
      {all, QueryTriggerInteraction::Collide, "enemy trigger wall", "enemy trigger wall"},
      {Layers::Bit(kEnemy), QueryTriggerInteraction::Collide, "enemy", "enemy"},
      {Layers::Bit(kEnemy) | Layers::Bit(kGround), QueryTriggerInteraction::Collide, "enemy wall", "enemy wall"},
      {Layers::Bit(Layers::Default), QueryTriggerInteraction::Collide, "trigger", "trigger"},
      {Layers::Bit(Layers::Water), QueryTriggerInteraction::Collide, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mask) + " " + std::to_string(static_cast<int>(c.triggers)));
    EXPECT_EQ(Names(Physics::OverlapSphere(Vec3(4.0f, 0.0f, 0.0f), 3.0f, c.mask, c.triggers)), c.overlap);
    EXPECT_EQ(Names(Physics::RaycastAll(Vec3(0.0f), axis::right, Physics::kInfinity, c.mask, c.triggers)), c.ray);
  }
}

TEST_F(PhysicsQueriesTest, RaycastFindsTheNearestHitWithItsPlaceAndBody) {
  const std::optional<RaycastHit> hit = Physics::Raycast(Vec3(0.0f), axis::right);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider->sceneObject().name(), "enemy");
  EXPECT_EQ(hit->rigidbody, hit->collider->attachedRigidbody());
  EXPECT_NE(hit->rigidbody, nullptr);
  // The enemy's near face is at 2 - 0.5 = 1.5, and its normal points back along -x towards the
  // ray's start. The 1.4 m ray below therefore ends 0.1 m short of it.
  EXPECT_NEAR(hit->distance, 1.5f, 1e-3f);
  EXPECT_NEAR(hit->point.x, 1.5f, 1e-3f);
  EXPECT_NEAR(hit->normal.x, -1.0f, 1e-3f);
  // Too short, pointing away, or from inside the trigger without triggers: nothing.
  EXPECT_FALSE(Physics::Raycast(Vec3(0.0f), axis::right, 1.4f).has_value());
  EXPECT_FALSE(Physics::Raycast(Vec3(0.0f), -axis::right).has_value());
  // The ray starts at the trigger's centre and ignores it, so the first hit is the wall's near
  // face at 6 - 0.5 = 5.5, which is 1.5 m away.
  const auto fromTrigger = Physics::Raycast(Vec3(4.0f, 0.0f, 0.0f), axis::right, 10.0f, Physics::kAllLayers,
                                            QueryTriggerInteraction::Ignore);
  ASSERT_TRUE(fromTrigger.has_value());
  EXPECT_EQ(fromTrigger->collider->sceneObject().name(), "wall");
  EXPECT_NEAR(fromTrigger->distance, 1.5f, 1e-3f);
}

TEST_F(PhysicsQueriesTest, DefaultRaysSkipIgnoreRaycastAndTheGlobalTriggerSwitchCounts) {
  // Neither ray below passes a mask, so the default one has to leave this layer out.
  scene().Find("enemy")->SetLayer(Layers::IgnoreRaycast);
  Physics::SetQueriesHitTriggers(false);
  EXPECT_EQ(Names(Physics::RaycastAll(Vec3(0.0f), axis::right)), "wall");
  // The switch is also left on at the end, the setting under which the UseGlobal row above finds
  // the trigger.
  Physics::SetQueriesHitTriggers(true);
  EXPECT_EQ(Names(Physics::RaycastAll(Vec3(0.0f), axis::right)), "trigger wall");
}

TEST_F(PhysicsQueriesTest, OverlapBoxTurnsWithItsRotation) {
  // A thin box along x misses the trigger 1 m to the side; turned 90 degrees about y it reaches it.
  const Vec3 center(4.0f, 0.0f, -1.3f);
  // The trigger reaches out to z = -0.5. Unturned, the box ends at z = -1.3 + 0.05 = -1.25 and
  // misses it; turned, its 1 m half length lies along z and ends at -0.3, inside the trigger.
  const Vec3 half(1.0f, 0.5f, 0.05f);
  EXPECT_EQ(Names(Physics::OverlapBox(center, half)), "");
  EXPECT_EQ(Names(Physics::OverlapBox(center, half, Euler(0.0f, 90.0f, 0.0f))), "trigger");
}

TEST_F(PhysicsQueriesTest, QueriesSeeMovedNodesAndCentresBeforeTheNextStep) {
  // Frames run only here, so that the colliders have been through the simulation before they
  // change. No frame follows, so each query below has to pick up the changes by itself.
  Frames(3);
  SceneObject& wall = *scene().Find("wall");
  wall.node().SetPosition(Vec3(0.0f, 0.0f, 10.0f));
  EXPECT_EQ(Names(Physics::OverlapSphere(Vec3(0.0f, 0.0f, 10.0f), 0.6f)), "wall");
  EXPECT_EQ(Names(Physics::OverlapSphere(Vec3(6.0f, 0.0f, 0.0f), 0.6f)), "");
  // The node stays at z = 10 and the centre moves the box by -10, which puts it at the origin. The
  // enemy starts at x = 1.5, beyond the reach of the 0.6 m sphere.
  wall.GetComponent<BoxCollider>()->SetCenter(Vec3(0.0f, 0.0f, -10.0f));
  EXPECT_EQ(Names(Physics::OverlapSphere(Vec3(0.0f), 0.6f)), "wall");
  // A disabled collider and a destroyed object are gone at once.
  wall.GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_EQ(Names(Physics::OverlapSphere(Vec3(0.0f), 0.6f)), "");
  scene().Destroy(*scene().Find("enemy"));
  // With the wall's collider disabled and the enemy destroyed, only the trigger is left on the
  // ray.
  EXPECT_EQ(Names(Physics::RaycastAll(Vec3(0.0f), axis::right)), "trigger");
}

TEST_F(PhysicsQueriesTest, TheCollisionMatrixKeepsLayersApart) {
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(kEnemy, kGround));
  // Without a third argument the call means ignore. The pair is read back in the opposite order to
  // show that it is symmetric, and the enemy layer still meets itself.
  Physics::IgnoreLayerCollision(kEnemy, kGround);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(kGround, kEnemy));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(kEnemy, kEnemy));
  // A falling enemy passes through a floor on the ignored layer and lands on a Default one below.
  SceneObject& ground = Object("ground", Vec3(0.0f, 5.0f, 20.0f));
  ground.AddComponent<BoxCollider>().SetSize(Vec3(4.0f, 1.0f, 4.0f));
  ground.SetLayer(kGround);
  SceneObject& floor = Object("floor", Vec3(0.0f, 0.0f, 20.0f));
  floor.AddComponent<BoxCollider>().SetSize(Vec3(4.0f, 1.0f, 4.0f));
  Rigidbody& faller = Box("faller", Vec3(0.0f, 8.0f, 20.0f));
  faller.sceneObject().SetLayer(kEnemy);
  Seconds(3.0f);
  // The floor's top is at 0.5 and half the 1 m box adds 0.5, so it rests at 1.0. Had the ground at
  // y = 5 stopped it, it would rest at 6.0.
  EXPECT_NEAR(faller.node().position().y, 1.0f, 0.03f);
  // Allowed again, a body above the ground lands on it.
  Physics::IgnoreLayerCollision(kEnemy, kGround, false);
  // The same body starts again from its first height, so the changed layer pair is what makes it
  // stop at 5.5 + 0.5 = 6.0.
  faller.node().SetPosition(Vec3(0.0f, 8.0f, 20.0f));
  Seconds(3.0f);
  EXPECT_NEAR(faller.node().position().y, 6.0f, 0.03f);
}

TEST(LayersTest, NamesAndMasks) {
  EXPECT_EQ(Layers::LayerToName(Layers::IgnoreRaycast), "Ignore Raycast");
  EXPECT_EQ(Layers::LayerToName(3), "");
  // A layer number out of range gives an empty name, just like layer 3, which is in range but
  // unnamed.
  EXPECT_EQ(Layers::LayerToName(40), "");
  EXPECT_EQ(Layers::NameToLayer("Water"), Layers::Water);
  // An empty name finds no layer, although unnamed layers report an empty name themselves.
  EXPECT_EQ(Layers::NameToLayer(""), -1);
  EXPECT_EQ(Layers::NameToLayer("Nothing"), -1);
  // A name without a layer adds no bit, so the mask holds Default and UI alone.
  EXPECT_EQ(Layers::GetMask({"Default", "UI", "Nothing"}), Layers::Bit(0) | Layers::Bit(5));
}

// Only the built-in layers have names until the game gives the others theirs.
TEST(LayersTest, TheTableHoldsTheBuiltInNamesAloneUntilTheGameNamesMore) {
  // This holds only while no game names are left in the table from an earlier test.
  for (int layer = 0; layer < Layers::kCount; ++layer)
    EXPECT_EQ(!Layers::LayerToName(layer).empty(), Layers::IsBuiltIn(layer)) << "layer " << layer;

  ASSERT_TRUE(Layers::SetName(8, "Crate"));
  EXPECT_EQ(Layers::NameToLayer("Crate"), 8);
  EXPECT_EQ(Layers::GetMask({"Crate", "Water"}), Layers::Bit(8) | Layers::Bit(Layers::Water));
  ASSERT_TRUE(Layers::SetName(8, "Barrel")) << "a layer the game named may be renamed";
  // Renaming frees the old name, so it no longer finds the layer.
  EXPECT_EQ(Layers::NameToLayer("Crate"), -1);
  EXPECT_EQ(Layers::LayerToName(8), "Barrel");

  Layers::ClearNames();
  EXPECT_EQ(Layers::LayerToName(8), "");
  EXPECT_EQ(Layers::NameToLayer("Barrel"), -1);
  // ClearNames drops the names the game gave but keeps the built-in ones.
  EXPECT_EQ(Layers::LayerToName(Layers::UI), "UI");
}

TEST(LayersTest, ANameThatCannotBeGivenChangesNothingAndSaysWhy) {
  struct Refusal {
    int layer;
    const char* name;
    const char* why;
  };
  // Layer 8 takes the name first, so that giving it to layer 9 below is refused as a duplicate.
  ASSERT_TRUE(Layers::SetName(8, "Crate"));
  // The cases cover numbers just past both ends of the range, a built-in layer, an empty name, and
  // names already held by a game layer and by a built-in one.
  for (const Refusal& c :
       {Refusal{32, "Far", "there is no layer 32; layers are 0 to 31"},
        Refusal{-1, "Below", "there is no layer -1; layers are 0 to 31"},
        Refusal{Layers::Water, "Lake", "layer 4 is built in as \"Water\""},
        Refusal{9, "", "a layer's name cannot be empty"}, Refusal{9, "Crate", "\"Crate\" already names layer 8"},
        Refusal{9, "UI", "\"UI\" already names layer 5"}}) {
    std::string why;
    EXPECT_FALSE(Layers::SetName(c.layer, c.name, &why)) << c.layer << " " << c.name;
    EXPECT_EQ(why, c.why);
  }
  // Layer 9 was refused three names and is still unnamed, and the two layers that had names keep
  // them.
  EXPECT_EQ(Layers::LayerToName(9), "");
  EXPECT_EQ(Layers::LayerToName(Layers::Water), "Water");
  EXPECT_EQ(Layers::NameToLayer("Crate"), 8);
  Layers::ClearNames();
}
