#include "defense/Enemy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "defense/EnemyFixture.h"
#include "framework/AnimatorParams.h"
#include "platform/sdk/Haptics.h"

namespace enemy_test {
namespace {

using KORVEL::AnimatorParams;

constexpr float kFrame = 1.0f / 60.0f;

class EnemyTest : public EnemyFixture {
 protected:
  void SetUp() override { EnemyFixture::SetUp(); }

  // The player's pusher zone around `at`.
  engine::BoxCollider& Pusher(const Vec3& at) { return Zone("Pusher", at, Vec3(3.0f, 3.0f, 3.0f)); }
};

// How the enemy meets the pusher before the player pushes (a reaction push, through `Pushed`).
struct PushCase {
  const char* name;
  bool entersZone;
  bool strokeRunningOnEntry;  // the zone reaches the enemy during a pusher stroke
  bool leavesZoneBetweenStrokes;
  bool downAtOnce;
  bool downAfterPushed;
};

class EnemyPushTest : public EnemyTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(EnemyPushTest, IsKnockedDownOnlyFromInsideThePusherZone) {
  const PushCase& c = GetParam();
  EnemyRig rig = SpawnChasing(Vec3(0.0f, 0.0f, 10.0f));
  const Vec3 zoneAt(20.0f, 0.0f, 10.0f);
  Pusher(zoneAt);
  Frames(1);
  player_->isReadyToPush = c.strokeRunningOnEntry;
  if (c.entersZone) MoveRoot(rig, zoneAt);
  player_->isReadyToPush = false;
  EXPECT_EQ(rig.IsDown(), c.downAtOnce);
  if (c.leavesZoneBetweenStrokes) MoveRoot(rig, Vec3(0.0f, 0.0f, 10.0f));

  player_->Pushed.Invoke();
  Frames(6);

  const bool down = c.downAtOnce || c.downAfterPushed;
  EXPECT_EQ(rig.IsDown(), down);
  // Down, the ragdoll carries the body: the chase, the body collider and the root's physics stop.
  EXPECT_EQ(rig.enemy->isFollow, !down);
  EXPECT_EQ(rig.body->enabled(), !down);
  EXPECT_EQ(rig.rb->isKinematic(), down);
  EXPECT_EQ(rig.agent->isStopped(), down);
  // A push uses the stay in the zone up: the next push needs a new entry.
  EXPECT_FALSE(rig.enemy->isReadyToPush);
  EXPECT_FALSE(rig.enemy->isFall);
}

INSTANTIATE_TEST_SUITE_P(Cases, EnemyPushTest,
                         ::testing::Values(PushCase{"InsideTheZone", true, false, false, false, true},
                                           PushCase{"OutsideTheZone", false, false, false, false, false},
                                           PushCase{"EnteredDuringAStroke", true, true, false, true, true},
                                           PushCase{"LeftTheZoneBetweenStrokes", true, false, true, false, false}),
                         [](const ::testing::TestParamInfo<PushCase>& info) { return std::string(info.param.name); });

// The floor gives way under a body already lying there, or a second blast catches it.
TEST_F(EnemyTest, ASecondKnockDownLeavesTheEnemyDown) {
  EnemyRig rig = SpawnChasing(Vec3(0.0f, 0.0f, 10.0f));
  rig.enemy->isReadyToPush = true;
  rig.enemy->GetPush();
  Frames(2);
  const auto expectDown = [&rig](const char* after) {
    EXPECT_TRUE(rig.IsDown()) << after;
    EXPECT_FALSE(rig.enemy->isFollow) << after;
    EXPECT_FALSE(rig.body->enabled()) << after;
    EXPECT_TRUE(rig.rb->isKinematic()) << after;
    EXPECT_TRUE(rig.agent->isStopped()) << after;
  };
  rig.enemy->OnFall();
  Frames(2);
  expectDown("the floor gave way");
  rig.enemy->GetBlast(rig.hips->position(), false);
  Frames(2);
  expectDown("a blast");
}

TEST_F(EnemyTest, PushedOverTheEdgePaysOnceWithPickupsAndVibratesOnce) {
  EnemyRig rig = SpawnChasing(Vec3(0.0f, 0.0f, 10.0f));
  rig.enemy->count = 20;
  Pusher(Vec3(10.0f, 0.0f, 10.0f));
  Zone("Outside", Vec3(11.5f, 0.0f, 10.0f), Vec3(2.0f, 3.0f, 3.0f));
  Zone("Fall", Vec3(12.0f, -12.0f, 10.0f), Vec3(40.0f, 2.0f, 40.0f));
  Frames(1);
  const int before = Money();

  MoveRoot(rig, Vec3(9.0f, 0.0f, 10.0f));
  ASSERT_TRUE(rig.enemy->isReadyToPush);
  MoveRoot(rig, Vec3(11.0f, 0.0f, 10.0f));

  EXPECT_TRUE(rig.enemy->isFall);
  EXPECT_EQ(Money(), before + 20);
  EXPECT_GT(PickupsMade(), 0);
  EXPECT_EQ(engine::Haptics::Played().size(), 1u);
  EXPECT_FALSE(rig.enemy->isFollow);
  EXPECT_FALSE(rig.body->enabled());

  // The body drops into the fall zone below within the 2 s before it vanishes: nothing more.
  Seconds(1.9f);
  EXPECT_EQ(Money(), before + 20);
  EXPECT_EQ(engine::Haptics::Played().size(), 1u);
  EXPECT_TRUE(rig.root().sceneObject().activeSelf());
  Seconds(0.1f + kFrame);
  EXPECT_FALSE(rig.root().sceneObject().activeSelf());
}

// How the enemy went down before its hips reached a fall zone, and how it pays there.
struct FallCase {
  const char* name;
  enum Knock { Push, Blast, FloorGivesWay } knock;
  bool paysWithPickups;
};

class EnemyFallTest : public EnemyTest, public ::testing::WithParamInterface<FallCase> {};

TEST_P(EnemyFallTest, PaysOnceWhenItsHipsReachAFallZone) {
  const FallCase& c = GetParam();
  EnemyRig rig = SpawnChasing(Vec3(0.0f, 0.0f, 10.0f));
  rig.enemy->count = 20;
  Zone("Fall", Vec3(0.0f, -12.0f, 10.0f), Vec3(200.0f, 2.0f, 200.0f));
  Frames(1);
  const int before = Money();

  switch (c.knock) {
    case FallCase::Push:
      rig.enemy->isReadyToPush = true;
      rig.enemy->GetPush();
      break;
    case FallCase::Blast:
      rig.enemy->GetBlast(rig.root().position() + Vec3(0.0f, 0.0f, -1.0f), false);
      break;
    case FallCase::FloorGivesWay:
      rig.enemy->OnFall();
      break;
  }
  ASSERT_TRUE(rig.IsDown());
  // Going down pays nothing: only the hips reaching the fall zone do.
  Frames(5);
  EXPECT_EQ(Money(), before);
  EXPECT_FALSE(rig.enemy->isFall);

  const int frames = FramesUntil([&] { return rig.enemy->isFall; }, 600);
  ASSERT_GT(frames, 0) << "the body never reached the fall zone";
  EXPECT_EQ(Money(), before + 20);
  EXPECT_EQ(PickupsMade() > 0, c.paysWithPickups);
  EXPECT_TRUE(engine::Haptics::Played().empty());

  // Lying in the zone (more parts entering it) and a later blast pay nothing more.
  rig.enemy->GetBlast(rig.hips->position(), false);
  Seconds(1.0f);
  EXPECT_EQ(Money(), before + 20);
  EXPECT_FALSE(rig.agent->enabled());
  Seconds(1.1f);
  EXPECT_FALSE(rig.root().sceneObject().activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Cases, EnemyFallTest,
                         ::testing::Values(FallCase{"Pushed", FallCase::Push, true},
                                           FallCase{"Blasted", FallCase::Blast, false},
                                           FallCase{"FloorGaveWay", FallCase::FloorGivesWay, true}),
                         [](const ::testing::TestParamInfo<FallCase>& info) { return std::string(info.param.name); });

// Every enemy reads the player's position on every 30th frame only, and only while chasing.
TEST_F(EnemyTest, AsksForAPathOnlyOnEvery30thFrame) {
  WalkableFloor();
  EnemyRig rig = SpawnChasing(Vec3(0.0f, 0.0f, 10.0f));
  EnemyRig idle = SpawnChasing(Vec3(5.0f, 0.0f, 10.0f), "Idle");
  idle.enemy->isFollow = false;
  ASSERT_TRUE(rig.agent->isOnNavMesh());

  std::vector<std::int64_t> requests;
  Vec3 asked = rig.agent->destination();
  const Vec3 idleAsked = idle.agent->destination();
  for (int frame = 0; frame < 95; ++frame) {
    player_->node().SetPosition(Vec3(-10.0f + 0.2f * static_cast<float>(frame), 3.0f, -6.0f));
    Frames(1);
    if (rig.agent->destination() != asked) {
      requests.push_back(engine::Time::frameCount());
      asked = rig.agent->destination();
    }
  }
  ASSERT_FALSE(requests.empty());
  for (std::int64_t frame : requests) EXPECT_EQ(frame % Enemy::kPathRequestInterval, 0) << "frame " << frame;
  EXPECT_GE(requests.size(), 3u);
  // Towards the player at the enemy's own height.
  EXPECT_NEAR(asked.x, player_->node().position().x, 0.2f * Enemy::kPathRequestInterval + 0.5f);
  EXPECT_LT(asked.y, 1.0f);
  EXPECT_EQ(idle.agent->destination(), idleAsked);
}

TEST_F(EnemyTest, StrayPushesOfTheRootAreCancelledBetweenPathRequests) {
  EnemyRig rig = SpawnChasing(Vec3(0.0f, 0.0f, 10.0f));
  rig.rb->SetVelocity(Vec3(0.0f, 0.0f, 5.0f));
  Frames(2);
  EXPECT_LT(glm::length(rig.rb->velocity()), 1.0f);
  // A slow drift is the agent's business.
  rig.rb->SetVelocity(Vec3(0.5f, 0.0f, 0.0f));
  Frames(1);
  EXPECT_GT(glm::length(rig.rb->velocity()), 0.4f);
}

TEST_F(EnemyTest, StopsChasingWhenThePlayerFallsAndChasesAgainOnceThePlayerIsBack) {
  WalkableFloor();
  EnemyRig chaser = SpawnChasing(Vec3(0.0f, 0.0f, 10.0f));
  EnemyRig down = SpawnChasing(Vec3(6.0f, 0.0f, 10.0f), "Down");
  ASSERT_TRUE(chaser.agent->isOnNavMesh());
  Frames(40);
  down.enemy->OnFall();
  ASSERT_TRUE(down.IsDown());

  player_->isFall = true;
  player_->Falled.Invoke();
  EXPECT_FALSE(chaser.agent->enabled());
  EXPECT_FALSE(chaser.enemy->anim->GetBool(AnimatorParams::Move));
  const Vec3 stoodAt = chaser.root().position();
  Frames(60);
  EXPECT_LT(engine::Distance(chaser.root().position(), stoodAt), 0.05f) << "it waits while the player is off the level";

  player_->ResetPosition();
  EXPECT_TRUE(chaser.agent->enabled());
  EXPECT_FALSE(chaser.agent->isStopped());
  EXPECT_TRUE(down.IsDown());
  EXPECT_TRUE(!down.agent->enabled() || down.agent->isStopped()) << "a body that is down gets up before it walks";
  const float before = engine::Distance(chaser.root().position(), player_->node().position());
  Frames(90);
  EXPECT_LT(engine::Distance(chaser.root().position(), player_->node().position()), before - 1.0f)
      << "the chase goes on";
}

// The player's events hold an enemy's handlers only while the enemy lives. A scene unload may take
// the player first: the enemies going after it must leave its events alone.
struct GoneCase {
  const char* name;
  bool playerFirst;
  bool sameFrame;
};

class EnemyGoneTest : public EnemyTest, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(EnemyGoneTest, ADestroyedEnemyLeavesNoHandlerOnThePlayer) {
  const GoneCase& c = GetParam();
  const std::size_t pushed = player_->Pushed.Count();
  const std::size_t falled = player_->Falled.Count();
  const std::size_t gotUp = player_->GotUp.Count();
  EnemyRig rig = SpawnChasing(Vec3(0.0f, 0.0f, 10.0f));
  ASSERT_EQ(player_->Pushed.Count(), pushed + 1);

  engine::SceneObject& first = c.playerFirst ? player_->sceneObject() : rig.enemy->sceneObject();
  engine::SceneObject& second = c.playerFirst ? rig.enemy->sceneObject() : player_->sceneObject();
  scene().Destroy(first);
  if (!c.sameFrame) {
    Frames(1);
    if (!c.playerFirst) {
      EXPECT_EQ(player_->Pushed.Count(), pushed);
      EXPECT_EQ(player_->Falled.Count(), falled);
      EXPECT_EQ(player_->GotUp.Count(), gotUp);
      player_->Pushed.Invoke();
      player_->Falled.Invoke();
    }
  }
  scene().Destroy(second);
  Frames(2);
}

INSTANTIATE_TEST_SUITE_P(Orders, EnemyGoneTest,
                         ::testing::Values(GoneCase{"EnemyFirst", false, false}, GoneCase{"PlayerFirst", true, false},
                                           GoneCase{"BothInOneFrame", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Caught on the side of the level below its floor, a body that gets up has no floor to stand on:
// it goes limp again and drops on into the fall zone, which pays.
TEST_F(EnemyTest, AnEnemyThatGetsUpBesideTheLevelDropsOnAndPays) {
  WalkableFloor();
  Zone("Fall", Vec3(0.0f, -20.0f, 10.0f), Vec3(200.0f, 2.0f, 200.0f));
  EnemyRig rig = SpawnChasing(Vec3(0.0f, -8.0f, 40.0f));
  const int before = Money();
  rig.enemy->OnFall();
  ASSERT_TRUE(rig.IsDown());
  rig.ragdoll->State = ActiveState::WaitForStablePosition;
  rig.enemy->FollowPlayer();
  ASSERT_GT(FramesUntil([&] { return rig.enemy->isFall; }, 600), 0) << "it hangs beside the level for ever";
  EXPECT_EQ(Money(), before + rig.enemy->count);
}

// "Move" is on while the agent carries the chasing enemy along, off once it stands.
TEST_F(EnemyTest, AChasingEnemyRunsAndAStandingOneIdles) {
  WalkableFloor();
  EnemyRig rig = SpawnChasing(Vec3(0.0f, 0.0f, 10.0f));
  Frames(45);
  EXPECT_TRUE(rig.enemy->anim->GetBool(AnimatorParams::Move));
  rig.agent->SetIsStopped(true);
  Frames(45);
  EXPECT_FALSE(rig.enemy->anim->GetBool(AnimatorParams::Move));
  rig.agent->SetIsStopped(false);
  Frames(45);
  EXPECT_TRUE(rig.enemy->anim->GetBool(AnimatorParams::Move));
  rig.enemy->OnFall();
  Frames(2);
  EXPECT_FALSE(rig.enemy->anim->GetBool(AnimatorParams::Move)) << "a body that is down does not run";
}

class ShippedEnemyTest : public EnemyTest, public ::testing::WithParamInterface<const char*> {};

// The level's enemy kinds as the wave manager copies them: pushed inside the pusher zone they go
// down, and their hips dropping out of the level pay their worth with pickups.
TEST_P(ShippedEnemyTest, IsPushedDownAndPaysWhenItFallsOut) {
  engine::SceneObject* copy = engine::Instantiate(GetParam());
  ASSERT_NE(copy, nullptr) << (log_.Lines().empty() ? "" : log_.Lines().back().text);
  Enemy* enemy = copy->GetComponent<Enemy>();
  ASSERT_NE(enemy, nullptr);
  copy->node().SetPosition(Vec3(0.0f, 0.0f, 10.0f));
  Zone("Fall", Vec3(0.0f, -12.0f, 10.0f), Vec3(200.0f, 2.0f, 200.0f));
  Frames(1);
  enemy->isClimbing = false;
  engine::Tweens::Kill(engine::TweenId(enemy->anim->sceneObject()));
  Pusher(Vec3(20.0f, 0.0f, 10.0f));
  Frames(1);
  const int before = Money();

  copy->node().SetPosition(Vec3(20.0f, 0.0f, 10.0f));
  Frames(3);
  ASSERT_TRUE(enemy->isReadyToPush);
  player_->Pushed.Invoke();
  EXPECT_FALSE(enemy->isFollow);
  ASSERT_GT(FramesUntil([&] { return enemy->isFall; }, 600), 0) << "the body never reached the fall zone";
  EXPECT_EQ(Money(), before + enemy->count);
  EXPECT_EQ(PickupsMade() > 0, enemy->count >= UIManager::kMoneyPerPickup);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ShippedEnemyTest, ::testing::Values("enemies/Simple", "enemies/Fast", "enemies/Big"));

}  // namespace
}  // namespace enemy_test
