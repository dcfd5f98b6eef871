#include "defense/Hibs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "defense/EnemyFixture.h"
#include "framework/AnimatorParams.h"
#include "platform/nav/NavWalkable.h"
#include "platform/nav/NavigationWorld.h"
#include "platform/physics/Contact.h"
#include "platform/tween/Ease.h"

namespace enemy_test {
namespace {

using KORVEL::AnimatorParams;

constexpr int kFramesPerSecond = 60;

// When the hips first touched a solid of one tag (the frame number), as Hibs sees its contacts.
struct ContactProbe : engine::Component {
  std::string tag;
  std::int64_t frame = -1;
  void OnContactEnter(const engine::Contact& contact) override {
    if (frame < 0 && contact.collider && contact.collider->sceneObject().CompareTag(tag))
      frame = engine::Time::frameCount();
  }
};

class HibsTest : public EnemyFixture {
 protected:
  // A solid slab of `tag` whose top is at y = 0.
  void Floor(const std::string& tag) { Zone(tag, Vec3(0.0f, -0.5f, 0.0f), Vec3(400.0f, 1.0f, 400.0f), true); }

  static bool Chasing(const EnemyRig& rig) {
    return rig.enemy->isFollow && rig.body->enabled() && !rig.rb->isKinematic() && !rig.enemy->isBlasted;
  }
};

// Where a knocked-down body comes to rest, and when (seconds after its hips touch down) it gets up;
// a negative delay: it stays down.
struct GetUpCase {
  const char* name;
  const char* floorTag;
  bool fallsOutMeanwhile;
  float getUpDelay;
};

class HibsGetUpTest : public HibsTest, public ::testing::WithParamInterface<GetUpCase> {};

TEST_P(HibsGetUpTest, GetsUpOnlyAfterLyingOnTheGroundOrTheFence) {
  const GetUpCase& c = GetParam();
  Floor(c.floorTag);
  EnemyRig rig = SpawnChasing(Vec3(0.0f, 0.0f, 0.0f));
  ContactProbe& probe = rig.hips->sceneObject().AddComponent<ContactProbe>();
  probe.tag = c.floorTag;
  rig.enemy->GetBlast(Vec3(0.0f, 0.5f, -1.0f), false);
  ASSERT_TRUE(rig.IsDown());
  ASSERT_TRUE(rig.enemy->isBlasted);

  ASSERT_GT(FramesUntil([&] { return probe.frame >= 0; }, 6 * kFramesPerSecond), 0) << "the hips never touched down";
  if (c.fallsOutMeanwhile) rig.enemy->FallEnemy(rig.hips->position());

  if (c.getUpDelay < 0.0f) {
    Seconds(12.0f);
    EXPECT_TRUE(rig.IsDown());
    EXPECT_FALSE(rig.enemy->isFollow);
    EXPECT_FALSE(rig.body->enabled());
    return;
  }
  const int limit = static_cast<int>(c.getUpDelay * kFramesPerSecond) + 5;
  ASSERT_GT(FramesUntil([&] { return !rig.IsDown(); }, limit), 0) << "still down";
  // One frame of slack: a delayed call ends on the first frame after its time.
  const auto expected = static_cast<std::int64_t>(c.getUpDelay * kFramesPerSecond);
  EXPECT_NEAR(static_cast<double>(engine::Time::frameCount() - probe.frame), static_cast<double>(expected), 1.0);
  EXPECT_FALSE(rig.enemy->isFollow);

  // The chase resumes 0.35 s into the get-up (one frame of slack).
  Seconds(Enemy::kGetUpDelay - 2.0f / kFramesPerSecond);
  EXPECT_FALSE(rig.enemy->isFollow);
  Seconds(3.0f / kFramesPerSecond);
  EXPECT_TRUE(Chasing(rig));
  EXPECT_TRUE(rig.agent->enabled());
  EXPECT_FALSE(rig.agent->isStopped());
}

INSTANTIATE_TEST_SUITE_P(Cases, HibsGetUpTest,
                         ::testing::Values(GetUpCase{"Ground", "Ground", false, Hibs::kGroundGetUpDelay},
                                           GetUpCase{"Fence", "Fence", false, Hibs::kFenceGetUpDelay},
                                           GetUpCase{"UntaggedFloor", "Untagged", false, -1.0f},
                                           GetUpCase{"GroundButFellOut", "Ground", true, -1.0f}),
                         [](const ::testing::TestParamInfo<GetUpCase>& info) { return std::string(info.param.name); });

// Knocked down again in the 0.35 s between the get-up and the chase, the enemy stays down until it
// lies on the ground once more.
TEST_F(HibsTest, AnEnemyKnockedDownWhileGettingUpStaysDown) {
  Floor("Ground");
  EnemyRig rig = SpawnChasing(Vec3(0.0f, 0.0f, 0.0f));
  rig.enemy->OnFall();
  ASSERT_GT(FramesUntil([&] { return !rig.IsDown(); }, 4 * kFramesPerSecond), 0) << "never got up";
  Seconds(0.1f);
  rig.enemy->OnFall();
  ASSERT_TRUE(rig.IsDown());

  Seconds(Enemy::kGetUpDelay);
  EXPECT_TRUE(rig.IsDown());
  EXPECT_FALSE(rig.enemy->isFollow);
  EXPECT_FALSE(rig.body->enabled());
  EXPECT_TRUE(rig.rb->isKinematic());

  Seconds(Hibs::kGroundGetUpDelay + 1.0f);
  EXPECT_TRUE(Chasing(rig));
}

// An enemy at the foot of a 4 m wall: it climbs, hangs over the top, drops onto the top and steps
// 2 m off the wall before it chases.
TEST_F(HibsTest, ClimbsOverTheTopAndStepsOffTheWallIntoTheChase) {
  Zone("Climb", Vec3(0.0f, 4.5f, 0.0f), Vec3(4.0f, 0.4f, 4.0f));
  EnemyRig rig = SpawnEnemy(Vec3(0.0f, 0.0f, 0.0f));
  Frames(1);
  EXPECT_TRUE(rig.enemy->isClimbing);
  EXPECT_FALSE(rig.agent->enabled());

  // The model rises towards y = 10 at 3 m/s on average (the default ease) while the root stays at
  // the foot of the wall; one frame of slack.
  const float startY = rig.model->position().y;
  Seconds(0.5f);
  const float rise = Enemy::kClimbTop - startY;
  const float progress = 0.5f * Enemy::kClimbSpeed / rise;
  const float expectedY = startY + rise * engine::EaseValue(engine::Ease::OutQuad, progress);
  EXPECT_NEAR(rig.model->position().y, expectedY, 2.0f * Enemy::kClimbSpeed / kFramesPerSecond);
  EXPECT_FLOAT_EQ(rig.root().position().y, 0.0f);

  ASSERT_GT(FramesUntil([&] { return rig.hibs->isClimbed; }, 3 * kFramesPerSecond), 0);
  EXPECT_FALSE(rig.enemy->isClimbing);
  EXPECT_TRUE(rig.enemy->anim->GetBool(AnimatorParams::Hang));
  EXPECT_EQ(rig.model->parent(), nullptr);
  const float topY = rig.model->position().y;
  Frames(3);
  EXPECT_NEAR(rig.model->position().y, topY, 0.05f) << "the rise goes on over the top";

  // Hanging for 0.85 s, then the root joins the model on the top (one frame of slack).
  Seconds(Enemy::kHangTime - 5.0f / kFramesPerSecond);
  EXPECT_EQ(rig.model->parent(), nullptr);
  Seconds(2.0f / kFramesPerSecond);
  EXPECT_EQ(rig.model->parent(), &rig.root());
  EXPECT_GT(rig.root().position().y, 3.0f);
  EXPECT_FALSE(rig.enemy->anim->GetBool(AnimatorParams::Hang));
  EXPECT_TRUE(rig.enemy->anim->GetBool(AnimatorParams::Fall));
  const Vec3 top = rig.root().position();

  // 0.1 s later the 2 m step at 4.5 m/s down to the floor, then the chase.
  const Vec3 end(top.x, Enemy::kStepHeight, top.z + Enemy::kStepLength);
  const float stepTime = glm::length(end - top) / Enemy::kStepSpeed;
  Seconds(Enemy::kStepDelay + stepTime - 3.0f / kFramesPerSecond);
  EXPECT_FALSE(rig.enemy->isFollow);
  Seconds(3.0f / kFramesPerSecond);
  EXPECT_NEAR(rig.root().position().y, Enemy::kStepHeight, 1e-3f);
  EXPECT_NEAR(rig.root().position().z, top.z + Enemy::kStepLength, 1e-3f);
  EXPECT_TRUE(rig.enemy->isFollow);
  EXPECT_TRUE(rig.agent->enabled());
  EXPECT_FALSE(rig.enemy->anim->GetBool(AnimatorParams::Fall));
}

TEST_F(HibsTest, TheClimbBlockerLeavesTheEnemyHangingUntilABlastBringsItDown) {
  Zone("StopClimb", Vec3(0.0f, 3.0f, 0.0f), Vec3(4.0f, 0.4f, 4.0f));
  Zone("Fall", Vec3(0.0f, -12.0f, 0.0f), Vec3(200.0f, 2.0f, 200.0f));
  EnemyRig rig = SpawnEnemy(Vec3(0.0f, 0.0f, 0.0f));
  rig.enemy->count = 20;
  const int before = Money();
  ASSERT_GT(FramesUntil([&] { return !rig.enemy->isClimbing; }, 3 * kFramesPerSecond), 0);

  // The root joins the model where the rise stopped; nothing moves it on.
  EXPECT_EQ(rig.model->parent(), &rig.root());
  const Vec3 hanging = rig.root().position();
  EXPECT_GT(hanging.y, 1.0f);
  Seconds(3.0f);
  EXPECT_NEAR(glm::length(rig.root().position() - hanging), 0.0f, 1e-4f);
  EXPECT_NEAR(rig.model->localPosition().y, 0.0f, 1e-4f);
  EXPECT_FALSE(rig.enemy->isFollow);
  EXPECT_FALSE(rig.agent->enabled());

  // Blasted off the wall, it drops out of the level and pays its worth.
  rig.enemy->GetBlast(hanging + Vec3(0.0f, 0.0f, 1.0f), false);
  ASSERT_GT(FramesUntil([&] { return rig.enemy->isFall; }, 5 * kFramesPerSecond), 0);
  EXPECT_EQ(Money(), before + 20);
}

TEST_F(HibsTest, AnEnemyBlastedOffTheWallGetsUpAndChases) {
  Floor("Ground");
  EnemyRig rig = SpawnEnemy(Vec3(0.0f, 0.0f, 0.0f));
  Seconds(0.3f);
  ASSERT_TRUE(rig.enemy->isClimbing);
  rig.enemy->GetBlast(rig.hips->position() + Vec3(0.0f, 0.0f, 1.0f), false);
  EXPECT_FALSE(rig.enemy->isClimbing);
  EXPECT_EQ(rig.model->parent(), &rig.root());

  Seconds(Hibs::kGroundGetUpDelay + 3.0f);
  EXPECT_TRUE(Chasing(rig));
  EXPECT_TRUE(rig.agent->enabled());
}

TEST_F(HibsTest, AFallZoneMeetsTheHipsOnlyAfterTheClimb) {
  EnemyRig rig = SpawnEnemy(Vec3(0.0f, 0.0f, 0.0f));
  Zone("Fall", Vec3(0.0f, 2.0f, 0.0f), Vec3(4.0f, 0.4f, 4.0f));
  rig.enemy->count = 20;
  const int before = Money();
  Seconds(1.0f);
  EXPECT_TRUE(rig.enemy->isClimbing);
  EXPECT_FALSE(rig.enemy->isFall);
  EXPECT_EQ(Money(), before);
}

TEST_F(HibsTest, GetEnemyFindsTheEnemyTwoLevelsUpAndResumesItsChaseLater) {
  EnemyRig rig = SpawnChasing(Vec3(0.0f, 0.0f, 0.0f));
  rig.enemy->isFollow = false;
  rig.hibs->_Enemy = nullptr;
  rig.hibs->GetEnemy();
  EXPECT_EQ(rig.hibs->_Enemy.get(), rig.enemy);
  Seconds(Hibs::kGroundGetUpDelay - 2.0f / kFramesPerSecond);
  EXPECT_FALSE(rig.enemy->isFollow);
  Seconds(Enemy::kGetUpDelay + 3.0f / kFramesPerSecond);
  EXPECT_TRUE(rig.enemy->isFollow);
}


// Blasted again while it lies on the ground, the body flies off once more: the get-up its first
// landing planned does not come, only the one its new landing plans.
TEST_F(HibsTest, ASecondKnockDownCancelsTheGetUpTheFirstLandingPlanned) {
  Floor("Ground");
  EnemyRig rig = SpawnChasing(Vec3(0.0f, 0.0f, 0.0f));
  ContactProbe& probe = rig.hips->sceneObject().AddComponent<ContactProbe>();
  probe.tag = "Ground";
  rig.enemy->OnFall();
  ASSERT_GT(FramesUntil([&] { return probe.frame >= 0; }, 3 * kFramesPerSecond), 0) << "the hips never touched down";
  Seconds(Hibs::kGroundGetUpDelay - 0.5f);
  probe.frame = -1;
  rig.enemy->GetBlast(rig.hips->position() + Vec3(0.0f, -0.3f, 0.5f), false);
  ASSERT_GT(FramesUntil([&] { return probe.frame >= 0; }, 6 * kFramesPerSecond), 0) << "no second landing";
  const std::int64_t landed = probe.frame;

  ASSERT_GT(FramesUntil([&] { return !rig.IsDown(); }, 4 * kFramesPerSecond), 0) << "still down";
  // One frame of slack, as above; the first landing's get-up would have come at least 0.5 s sooner.
  EXPECT_GE(engine::Time::frameCount() - landed, Hibs::kGroundGetUpDelay * kFramesPerSecond - 1);
}

// A body resting on something that is neither floor nor fence gets up after a while all the same,
// so that its wave can still be cleared.
TEST_F(HibsTest, ABodyThatNothingGetsUpGetsUpAfterAWhile) {
  Floor("Untagged");
  EnemyRig rig = SpawnChasing(Vec3(0.0f, 0.0f, 0.0f));
  rig.enemy->OnFall();
  Seconds(Enemy::kStuckDownTime - 0.5f);
  EXPECT_TRUE(rig.IsDown());
  Seconds(1.0f + Enemy::kGetUpDelay);
  EXPECT_FALSE(rig.IsDown());
  EXPECT_TRUE(Chasing(rig));
}

// Blasts that keep throwing a body already down do not put its time-out off.
TEST_F(HibsTest, ABodyThrownAgainAndAgainStillGetsUpOnTime) {
  Floor("Untagged");
  EnemyRig rig = SpawnChasing(Vec3(0.0f, 0.0f, 0.0f));
  rig.enemy->OnFall();
  for (float t = 2.0f; t < Enemy::kStuckDownTime; t += 2.0f) {
    Seconds(2.0f);
    ASSERT_TRUE(rig.IsDown()) << "at " << t << " s";
    rig.enemy->GetBlast(rig.hips->position() + Vec3(0.0f, -0.3f, 0.5f), false);
  }
  Seconds(Enemy::kStuckDownTime - 14.0f + 0.5f);
  EXPECT_FALSE(rig.IsDown()) << "up by the time-out of its first fall";
}

// Getting up on top of something beside the walkable floor (the fence, say), the enemy steps down
// onto the floor within reach and walks from there.
TEST_F(HibsTest, AnEnemyGettingUpOffTheFloorStepsBackOntoIt) {
  Floor("Ground");
  engine::SceneObject& walkable = scene().CreateObject("Walkable");
  walkable.node().SetPosition(Vec3(0.0f, -0.1f, 0.0f));
  walkable.AddComponent<engine::NavWalkable>().SetBox(Vec3(0.0f), Vec3(20.0f, 0.2f, 20.0f));
  world().navigation().Build();
  EnemyRig rig = SpawnChasing(Vec3(0.0f, 0.0f, 0.0f));
  rig.agent->SetEnabled(false);
  rig.enemy->isFollow = false;
  rig.root().SetPosition(Vec3(0.0f, 2.4f, 0.0f));
  Frames(1);

  rig.enemy->FollowPlayer();
  Seconds(Enemy::kGetUpDelay + 2.0f / kFramesPerSecond);
  EXPECT_TRUE(rig.agent->isOnNavMesh());
  EXPECT_NEAR(rig.root().position().y, 0.0f, 0.3f);
}

}  // namespace
}  // namespace enemy_test
