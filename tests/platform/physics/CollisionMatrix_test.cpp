/*
 * Checks that a CollisionMatrix makes its named layer pairs ignore each other in the physics world
 * while it is enabled, and on disabling gives back only what it changed itself. Matrix builds the
 * component, Ignored reads the physics world directly, and ZoneAndBone supplies a real overlap
 * whose trigger events land in the fixture's log. Layer names have to be loaded before a matrix is
 * enabled, so SetUp does that first.
 */
#include "platform/physics/CollisionMatrix.h"

#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/SceneLoader.h"
#include "support/GameSceneFixture.h"

using namespace engine;
using physics_test::PhysicsFixture;

namespace {

constexpr int kEnemy = 8;
constexpr int kRagdoll = 9;

// On the game's layers, which the matrices name.
class CollisionMatrixTest : public PhysicsFixture {
 protected:
  void SetUp() override {
    PhysicsFixture::SetUp();
    test_support::UseShippedGame();
  }
  void TearDown() override {
    test_support::ForgetShippedAssets();
    PhysicsFixture::TearDown();
  }
  // A trigger zone on the enemy layer and a kinematic box on the ragdoll layer inside it.
  void ZoneAndBone() {
    // Zone and bone share one centre, so they overlap from the first step and only an ignored
    // layer pair can keep the zone's recorder silent.
    SphereCollider& zone = Sphere("zone", Vec3(0.0f), 1.0f, true);
    zone.sceneObject().SetLayer(kEnemy);
    Record(zone.sceneObject());
    Rigidbody& bone = Box("bone", Vec3(0.0f), 0.3f);
    bone.SetIsKinematic(true);
    bone.sceneObject().SetLayer(kRagdoll);
  }
  CollisionMatrix& Matrix(std::vector<std::vector<std::string>> pairs) {
    CollisionMatrix& matrix = scene().CreateObject("matrix").AddComponent<CollisionMatrix>();
    matrix.ignoredPairs = std::move(pairs);
    // The pairs are filled in after AddComponent, so the component is switched off and on to make
    // it apply them.
    matrix.SetEnabled(false);
    matrix.SetEnabled(true);
    return matrix;
  }
  bool Ignored(int a, int b) { return world().physics().GetIgnoreLayerCollision(a, b); }
};

TEST_F(CollisionMatrixTest, IgnoredPairsNeverMeetWhileItIsEnabled) {
  CollisionMatrix& matrix = Matrix({{"Enemy", "Ragdoll"}});
  ZoneAndBone();
  Steps(3);
  EXPECT_TRUE(Ignored(kEnemy, kRagdoll));
  EXPECT_TRUE(Ignored(kRagdoll, kEnemy)) << "the matrix stays symmetric";
  EXPECT_TRUE(log.empty());

  matrix.SetEnabled(false);
  Steps(2);
  EXPECT_FALSE(Ignored(kEnemy, kRagdoll));
  // The first entry is checked because the second step may add further events after the enter.
  EXPECT_EQ(log.front(), "zone enter bone") << "the pair meets again";
}

TEST_F(CollisionMatrixTest, APairSomebodyElseIgnoredStaysIgnored) {
  // The pair is already ignored before the matrix comes, so disabling the matrix must not clear
  // it.
  world().physics().IgnoreLayerCollision(kEnemy, kRagdoll, true);
  CollisionMatrix& matrix = Matrix({{"Enemy", "Ragdoll"}});
  matrix.SetEnabled(false);
  EXPECT_TRUE(Ignored(kEnemy, kRagdoll));
}

TEST_F(CollisionMatrixTest, EntriesThatDoNotNameTwoLayersAreReported) {
  Matrix({{"Enemy", "Nothing"}, {"Enemy"}, {"Enemy", "Ragdoll"}});
  // log_ holds the engine's messages, while log holds the recorder's trigger events.
  EXPECT_TRUE(log_.Contains(
      LogLevel::Error,
      "CollisionMatrix on matrix: [\"Enemy\", \"Nothing\"] does not name two layers; that pair is left as it is."));
  EXPECT_TRUE(log_.Contains(
      LogLevel::Error, "CollisionMatrix on matrix: [\"Enemy\"] does not name two layers; that pair is left as it is."));
  EXPECT_TRUE(Ignored(kEnemy, kRagdoll)) << "the good entry still counts";
}

TEST_F(CollisionMatrixTest, ComesFromSceneFiles) {
  reflect::ReadError error;
  ASSERT_TRUE(reflect::SceneLoader::LoadText(
      scene(),
      R"({"objects": [{"name": "Physics", "components": {"CollisionMatrix": {"ignoredPairs": [["Enemy", "Ragdoll"]]}}}]})",
      "scenes/Matrix.scene.json", &error))
      << error.Text();
  Frames(1);
  EXPECT_TRUE(Ignored(kEnemy, kRagdoll));
}

}  // namespace
