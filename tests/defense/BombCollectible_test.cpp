#include "defense/BombCollectible.h"

#include <gtest/gtest.h>

#include <string>

#include "defense/EnemyFixture.h"
#include "platform/physics/SphereCollider.h"
#include "platform/tween/NodeTweens.h"

namespace enemy_test {
namespace {

constexpr int kFramesPerSecond = 60;

class BombTest : public EnemyFixture {
 protected:
  void SetUp() override {
    EnemyFixture::SetUp();
    engine::SceneObject& bombTemplate = scene().CreateObject("Bomb");
    bombTemplate.SetActive(false);
    engine::Rigidbody& body = bombTemplate.AddComponent<engine::Rigidbody>();
    body.SetIsKinematic(true);
    engine::SphereCollider& shape = bombTemplate.AddComponent<engine::SphereCollider>();
    shape.SetRadius(0.25f);
    shape.SetIsTrigger(true);
    pools_->bomb.template_ = &bombTemplate.AddComponent<BombCollectible>();
  }

  BombCollectible& TakeBomb(const Vec3& at) {
    auto* bomb = dynamic_cast<BombCollectible*>(pools_->bomb.ObjectPool.Get());
    EXPECT_NE(bomb, nullptr);
    bomb->node().SetPosition(at);
    return *bomb;
  }

  // The explosion effects out of their pool (shown).
  int ExplosionsShown() const {
    return pools_->explosion.ObjectPool.CountAll() - pools_->explosion.ObjectPool.CountInactive();
  }

  static bool Returned(const BombCollectible& bomb) { return !bomb.sceneObject().activeSelf() && !bomb.isCannonBomb; }
};

// A bomb blasts with the UFO or without: the throw comes from the bomb, or from 1 m below it.
struct BlastCase {
  const char* name;
  bool isUFO;
  float originDrop;
};

class BombBlastTest : public BombTest, public ::testing::WithParamInterface<BlastCase> {};

// Each enemy in reach is thrown once, exactly as by one blast from the origin the case names: a
// reference enemy far away, placed the same way about its own blast, shows the single throw.
TEST_P(BombBlastTest, ThrowsEveryStandingEnemyInReachOnceAndSparesTheFallen) {
  const BlastCase& c = GetParam();
  const Vec3 at(0.0f, 0.5f, 0.0f);
  const Vec3 offset(0.8f, -0.5f, 0.6f);
  EnemyRig near = SpawnChasing(at + offset, "Near");
  EnemyRig other = SpawnChasing(at + Vec3(-1.0f, -0.5f, -0.6f), "Other");
  EnemyRig far = SpawnChasing(at + Vec3(4.0f, -0.5f, 0.0f), "OutOfReach");
  EnemyRig fallen = SpawnChasing(at + Vec3(0.0f, -0.5f, -1.2f), "Fallen");
  const Vec3 referenceAt(60.0f, 0.5f, 0.0f);
  EnemyRig reference = SpawnChasing(referenceAt + offset, "Reference");
  fallen.enemy->FallEnemy(fallen.hips->position());
  Frames(2);
  const int paid = Money();

  BombCollectible& bomb = TakeBomb(at);
  bomb.isCannonBomb = true;
  Frames(1);
  ASSERT_TRUE(bomb.sceneObject().activeSelf());
  bomb.Blast(c.isUFO);
  reference.enemy->isReadyToPush = true;
  reference.enemy->GetBlast(referenceAt - Vec3(0.0f, c.originDrop, 0.0f), c.isUFO);

  for (const EnemyRig* rig : {&near, &other}) {
    EXPECT_TRUE(rig->IsDown()) << rig->root().sceneObject().name();
    EXPECT_TRUE(rig->enemy->isBlasted) << rig->root().sceneObject().name();
    EXPECT_FALSE(rig->enemy->isReadyToPush) << rig->root().sceneObject().name();
  }
  const engine::Rigidbody* thrown = near.hips->sceneObject().GetComponent<engine::Rigidbody>();
  const engine::Rigidbody* once = reference.hips->sceneObject().GetComponent<engine::Rigidbody>();
  // Within 1%: the two bodies stood a physics step apart from their exact places.
  const float speed = glm::length(once->velocity());
  EXPECT_GT(speed, 0.5f);
  EXPECT_LT(glm::length(thrown->velocity() - once->velocity()), 0.01f * speed)
      << "thrown " << glm::length(thrown->velocity()) << " once " << speed;

  EXPECT_FALSE(far.IsDown());
  EXPECT_FALSE(far.enemy->isBlasted);
  EXPECT_EQ(fallen.ragdoll->State, ActiveState::IsAnimated);
  EXPECT_FALSE(fallen.enemy->isBlasted);

  // The bomb is back in its pool at once, the explosion shows where it was for 2 s.
  EXPECT_TRUE(Returned(bomb));
  EXPECT_EQ(pools_->bomb.ObjectPool.CountInactive(), 1);
  EXPECT_EQ(ExplosionsShown(), 1);
  Seconds(BombCollectible::kExplosionLifetime - 2.0f / kFramesPerSecond);
  EXPECT_EQ(ExplosionsShown(), 1);
  Seconds(3.0f / kFramesPerSecond);
  EXPECT_EQ(ExplosionsShown(), 0);
  // Blasts pay nothing: only falling out of the level does.
  EXPECT_EQ(Money(), paid);
}

INSTANTIATE_TEST_SUITE_P(Cases, BombBlastTest,
                         ::testing::Values(BlastCase{"FiredOrCarried", false, 0.0f},
                                           BlastCase{"DroppedByTheUfo", true, BombCollectible::kUfoOriginDrop}),
                         [](const ::testing::TestParamInfo<BlastCase>& info) { return std::string(info.param.name); });

TEST_F(BombTest, ABlastWithNoEnemyStillExplodesAndReturnsTheBomb) {
  BombCollectible& bomb = TakeBomb(Vec3(0.0f, 0.5f, 0.0f));
  Frames(1);
  bomb.Blast(false);
  EXPECT_TRUE(Returned(bomb));
  EXPECT_EQ(ExplosionsShown(), 1);
  // A second blast of the same bomb in the same step (a touch and the flight's end) does nothing.
  bomb.Blast(false);
  EXPECT_EQ(ExplosionsShown(), 1);
  EXPECT_EQ(pools_->bomb.ObjectPool.CountInactive(), 1);
}

// What touches a bomb: only a fired bomb blasts, and only on an enemy not blasted already.
struct TouchCase {
  const char* name;
  bool isCannonBomb;
  bool enemyBlasted;
  bool blasts;
};

class BombTouchTest : public BombTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(BombTouchTest, BlastsOnTouchingAnEnemyOnlyWhenFired) {
  const TouchCase& c = GetParam();
  EnemyRig rig = SpawnChasing(Vec3(0.0f, 0.0f, 3.0f));
  rig.enemy->isBlasted = c.enemyBlasted;
  BombCollectible& bomb = TakeBomb(Vec3(0.0f, 1.0f, 0.0f));
  bomb.isCannonBomb = c.isCannonBomb;
  Frames(2);
  ASSERT_TRUE(bomb.sceneObject().activeSelf());

  bomb.node().SetPosition(Vec3(0.0f, 1.0f, 3.0f));
  Frames(3);

  EXPECT_EQ(Returned(bomb), c.blasts);
  EXPECT_EQ(ExplosionsShown(), c.blasts ? 1 : 0);
  EXPECT_EQ(rig.IsDown(), c.blasts);
}

INSTANTIATE_TEST_SUITE_P(Cases, BombTouchTest,
                         ::testing::Values(TouchCase{"Fired", true, false, true},
                                           TouchCase{"HeldOrCarried", false, false, false},
                                           TouchCase{"FiredAtABlastedEnemy", true, true, false}),
                         [](const ::testing::TestParamInfo<TouchCase>& info) { return std::string(info.param.name); });

// A shot's flight carries the bomb as its id. Blasted on the way and taken out of the pool again
// at once, the bomb must stay where its new owner puts it, and the old flight must not end in a
// second blast.
TEST_F(BombTest, ABombTakenAgainAfterItsBlastIsNotMovedOnByItsFormerShot) {
  BombCollectible& bomb = TakeBomb(Vec3(0.0f, 1.0f, 0.0f));
  bomb.isCannonBomb = true;
  int flightsEnded = 0;
  engine::Tweens::Move(bomb.node(), Vec3(0.0f, 1.0f, 20.0f), 20.0f)
      .SetSpeedBased()
      .SetId(engine::TweenId(bomb))
      .OnComplete([&flightsEnded] { ++flightsEnded; });
  Seconds(0.25f);
  ASSERT_GT(bomb.node().position().z, 1.0f);
  bomb.Blast(false);

  BombCollectible& again = TakeBomb(Vec3(5.0f, 0.0f, 5.0f));
  ASSERT_EQ(&again, &bomb);
  EXPECT_FALSE(again.isCannonBomb);
  Seconds(1.5f);
  EXPECT_NEAR(glm::length(again.node().position() - Vec3(5.0f, 0.0f, 5.0f)), 0.0f, 1e-5f);
  EXPECT_EQ(flightsEnded, 0);
  EXPECT_TRUE(again.sceneObject().activeSelf());
}

TEST_F(BombTest, ReleasingABombToItsPoolClearsItsShotAndHidesIt) {
  BombCollectible& bomb = TakeBomb(Vec3(0.0f, 1.0f, 0.0f));
  bomb.isCannonBomb = true;
  pools_->bomb.ObjectPool.Release(bomb);
  EXPECT_TRUE(Returned(bomb));
}

}  // namespace
}  // namespace enemy_test
