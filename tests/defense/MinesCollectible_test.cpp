#include "defense/MinesCollectible.h"

#include <gtest/gtest.h>

#include <string>

#include "defense/BombCollectible.h"
#include "defense/EnemyFixture.h"
#include "defense/IMineLayer.h"
#include "platform/physics/SphereCollider.h"

namespace enemy_test {
namespace {

constexpr int kFramesPerSecond = 60;

// A worker's count of its live mines, as the mine worker keeps it.
class CountingLayer : public engine::Component, public IMineLayer {
 public:
  void OnMineUsedUp() override { --mines; }
  int mines = 0;
};

class MinesTest : public EnemyFixture {
 protected:
  void SetUp() override {
    EnemyFixture::SetUp();
    engine::SceneObject& mineTemplate = scene().CreateObject("Mine");
    mineTemplate.SetActive(false);
    engine::Rigidbody& body = mineTemplate.AddComponent<engine::Rigidbody>();
    body.SetIsKinematic(true);
    engine::SphereCollider& shape = mineTemplate.AddComponent<engine::SphereCollider>();
    shape.SetRadius(0.4f);
    shape.SetIsTrigger(true);
    pools_->mines.template_ = &mineTemplate.AddComponent<MinesCollectible>();
    layer_ = &scene().CreateObject("MineWorker").AddComponent<CountingLayer>();
  }

  // A mine laid by the worker at `at`, armed unless told otherwise.
  MinesCollectible& LayMine(const Vec3& at, bool armed = true) {
    auto* mine = dynamic_cast<MinesCollectible*>(pools_->mines.ObjectPool.Get());
    EXPECT_NE(mine, nullptr);
    mine->node().SetPosition(at);
    mine->LaidBy(*layer_);
    ++layer_->mines;
    mine->isReadyToBlast = armed;
    return *mine;
  }

  int ExplosionsShown() const {
    return pools_->explosion.ObjectPool.CountAll() - pools_->explosion.ObjectPool.CountInactive();
  }
  static bool InPool(const MinesCollectible& mine) { return !mine.sceneObject().activeSelf(); }

  CountingLayer* layer_ = nullptr;
};

// ---- The fuse and the blast ------------------------------------------------------------------

struct FuseCase {
  const char* name;
  bool armed;
  bool enemyDown;          // the enemy that walks in is down from an earlier blast
  bool leavesDuringFuse;   // the enemy walks on out of reach while the fuse burns
  bool lights;
  bool enemyHit;
};

class MinesFuseTest : public MinesTest, public ::testing::WithParamInterface<FuseCase> {};

// An enemy walks into a mine: an armed mine lights for a standing enemy and blasts 2 s later
// whatever is in reach then; the mine returns to its pool, its worker has one live mine fewer,
// and the explosion shows for its lifetime.
TEST_P(MinesFuseTest, LightsForAStandingEnemyAndBlastsTwoSecondsLater) {
  const FuseCase& c = GetParam();
  EnemyRig rig = SpawnChasing(Vec3(0.0f, 0.0f, 4.0f));
  rig.enemy->isBlasted = c.enemyDown;
  MinesCollectible& mine = LayMine(Vec3(0.0f, 0.1f, 0.0f), c.armed);
  Frames(2);
  ASSERT_FALSE(mine.isBlasted);

  MoveRoot(rig, Vec3(0.0f, 0.0f, 0.0f));
  EXPECT_EQ(mine.isBlasted, c.lights);
  // Lit within the two frames of the walk in; a walk out takes two more.
  int burnt = 0;
  if (c.leavesDuringFuse) {
    MoveRoot(rig, Vec3(0.0f, 0.0f, 6.0f));
    burnt = 2;
  }

  const int fuseFrames = static_cast<int>(MinesCollectible::kFuseSeconds * kFramesPerSecond);
  Frames(fuseFrames - burnt - 4);
  EXPECT_FALSE(InPool(mine)) << "blasted before the fuse burnt down";
  EXPECT_EQ(ExplosionsShown(), 0);
  Frames(6);

  EXPECT_EQ(InPool(mine), c.lights);
  EXPECT_EQ(ExplosionsShown(), c.lights ? 1 : 0);
  EXPECT_EQ(layer_->mines, c.lights ? 0 : 1);
  EXPECT_EQ(rig.IsDown(), c.enemyHit);
  if (c.lights) {
    EXPECT_FALSE(mine.isBlasted);
    EXPECT_FALSE(mine.isReadyToBlast);
    Seconds(BombCollectible::kExplosionLifetime + 0.1f);
    EXPECT_EQ(ExplosionsShown(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MinesFuseTest,
    ::testing::Values(FuseCase{"Armed", true, false, false, true, true},
                      FuseCase{"EnemyWalksOnDuringTheFuse", true, false, true, true, false},
                      FuseCase{"NotArmed", false, false, false, false, false},
                      FuseCase{"EnemyAlreadyDown", true, true, false, false, false}),
    [](const ::testing::TestParamInfo<FuseCase>& info) { return std::string(info.param.name); });

// Enemies that come in while the fuse burns do not light it again; every enemy in reach at the
// blast goes down once, however many of its colliders (body, ragdoll parts) are in reach, with
// the throw of a single blast.
TEST_F(MinesTest, OneBlastKnocksDownEveryEnemyInReachOnce) {
  EnemyRig first = SpawnChasing(Vec3(0.0f, 0.0f, 5.0f), "First");
  EnemyRig second = SpawnChasing(Vec3(3.0f, 0.0f, 5.0f), "Second");
  const Vec3 referenceAt(60.0f, 0.1f, 0.0f);
  const Vec3 offset(0.4f, -0.1f, 0.3f);
  EnemyRig reference = SpawnChasing(referenceAt + offset, "Reference");
  MinesCollectible& mine = LayMine(Vec3(0.0f, 0.1f, 0.0f));
  Frames(2);

  MoveRoot(first, Vec3(0.0f, 0.1f, 0.0f) + offset);
  ASSERT_TRUE(mine.isBlasted);
  Frames(kFramesPerSecond / 2);
  MoveRoot(second, Vec3(-0.4f, 0.0f, -0.3f));
  EXPECT_TRUE(mine.isBlasted);

  const int fuseFrames = static_cast<int>(MinesCollectible::kFuseSeconds * kFramesPerSecond);
  Frames(fuseFrames - kFramesPerSecond / 2 - 2 - 4);
  ASSERT_FALSE(InPool(mine));
  // Blast the mine now, in the same frame as the reference's single blast from the same place
  // about it, so the two throws compare.
  engine::Tweens::Kill(engine::TweenId(mine));
  mine.Blast(false);
  reference.enemy->isReadyToPush = true;
  reference.enemy->GetBlast(referenceAt, false);

  EXPECT_EQ(first.enemy->knockDowns(), 1);
  EXPECT_EQ(second.enemy->knockDowns(), 1);
  EXPECT_TRUE(first.IsDown());
  EXPECT_TRUE(second.IsDown());
  const engine::Rigidbody* thrown = first.hips->sceneObject().GetComponent<engine::Rigidbody>();
  const engine::Rigidbody* once = reference.hips->sceneObject().GetComponent<engine::Rigidbody>();
  const float speed = glm::length(once->velocity());
  EXPECT_GT(speed, 0.5f);
  EXPECT_LT(glm::length(thrown->velocity() - once->velocity()), 0.01f * speed);
  EXPECT_TRUE(InPool(mine));
  EXPECT_EQ(ExplosionsShown(), 1);
  EXPECT_EQ(layer_->mines, 0);
}

// ---- Back to the pool ------------------------------------------------------------------------

// Only a laid mine counts against a worker, once: a mine from a shelf tells nobody, and a laid
// mine that comes back and is released again does not lower its old worker's count twice.
TEST_F(MinesTest, ReleaseLowersTheLayersCountOnceAndOnlyForALaidMine) {
  auto* shelfMine = dynamic_cast<MinesCollectible*>(pools_->mines.ObjectPool.Get());
  ASSERT_NE(shelfMine, nullptr);
  layer_->mines = 3;
  pools_->mines.ObjectPool.Release(*shelfMine);
  EXPECT_EQ(layer_->mines, 3);

  MinesCollectible& laid = LayMine(Vec3(0.0f, 0.1f, 0.0f));
  EXPECT_EQ(layer_->mines, 4);
  pools_->mines.ObjectPool.Release(laid);
  EXPECT_EQ(layer_->mines, 3);
  EXPECT_EQ(laid.Layer(), nullptr);

  auto* again = dynamic_cast<MinesCollectible*>(pools_->mines.ObjectPool.Get());
  ASSERT_EQ(again, &laid);
  pools_->mines.ObjectPool.Release(*again);
  EXPECT_EQ(layer_->mines, 3);
}

// A mine released with its fuse lit (the level is cleared, say) and laid again is not blasted by
// the old fuse.
TEST_F(MinesTest, AReleasedMineForgetsItsFuse) {
  EnemyRig rig = SpawnChasing(Vec3(0.0f, 0.0f, 4.0f));
  MinesCollectible& mine = LayMine(Vec3(0.0f, 0.1f, 0.0f));
  Frames(2);
  MoveRoot(rig, Vec3(0.0f, 0.0f, 0.0f));
  ASSERT_TRUE(mine.isBlasted);
  MoveRoot(rig, Vec3(0.0f, 0.0f, 8.0f));
  pools_->mines.ObjectPool.Release(mine);
  MinesCollectible& relaid = LayMine(Vec3(5.0f, 0.1f, 0.0f), false);
  ASSERT_EQ(&relaid, &mine);
  Seconds(MinesCollectible::kFuseSeconds + 0.2f);
  EXPECT_FALSE(InPool(relaid));
  EXPECT_EQ(ExplosionsShown(), 0);
}

}  // namespace
}  // namespace enemy_test
