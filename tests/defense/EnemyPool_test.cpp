#include "defense/EnemyPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "defense/BoundUtil.h"
#include "defense/EnemyFixture.h"
#include "defense/WaveManager.h"
#include "defense/Waves.h"
#include "platform/core/Time.h"

namespace enemy_test {
namespace {

using engine::Quat;

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kPoseTolerance = 1e-3f;

// Everything a life changes on an enemy, read from the enemy's whole tree.
struct EnemyState {
  bool isFall, isReadyToPush, isFollow, isClimbing, isBlasted, hibsClimbed;
  ActiveState ragdoll;
  bool bodyCollider, rootKinematic;
  engine::RigidbodyConstraints rootConstraints;
  bool agentEnabled, agentStopped, animatorEnabled, rootMotion, modelOnRoot;
  std::vector<Vec3> positions;  // local, every node below the root in hierarchy order
  std::vector<Quat> rotations;
  std::vector<bool> partsKinematic;  // every rigid body below the root
  std::vector<bool> collidersEnabled;
};

void ReadNodes(const engine::Node& node, EnemyState& state) {
  for (const engine::Node* child : node.children()) {
    state.positions.push_back(child->localPosition());
    state.rotations.push_back(child->localRotation());
    ReadNodes(*child, state);
  }
}

EnemyState Read(Enemy& enemy) {
  Hibs* hibs = enemy.sceneObject().GetComponentInChildren<Hibs>(true);
  EnemyState state{enemy.isFall,
                   enemy.isReadyToPush,
                   enemy.isFollow,
                   enemy.isClimbing,
                   enemy.isBlasted,
                   hibs && hibs->isClimbed,
                   enemy._Ragdoll->State,
                   enemy._Collider->enabled(),
                   enemy.rb->isKinematic(),
                   enemy.rb->constraints(),
                   enemy.agent->enabled(),
                   enemy.agent->isStopped(),
                   enemy.anim->enabled(),
                   enemy.anim->applyRootMotion(),
                   enemy.anim->node().parent() == &enemy.node(),
                   {},
                   {},
                   {},
                   {}};
  ReadNodes(enemy.node(), state);
  for (const engine::Rigidbody* body : enemy.sceneObject().GetComponentsInChildren<engine::Rigidbody>(true))
    if (&body->sceneObject() != &enemy.sceneObject()) state.partsKinematic.push_back(body->isKinematic());
  for (const engine::Collider* collider : enemy.sceneObject().GetComponentsInChildren<engine::Collider>(true))
    state.collidersEnabled.push_back(collider->enabled());
  return state;
}

void ExpectSameStart(const EnemyState& reused, const EnemyState& fresh) {
  EXPECT_EQ(reused.isFall, fresh.isFall);
  EXPECT_EQ(reused.isReadyToPush, fresh.isReadyToPush);
  EXPECT_EQ(reused.isFollow, fresh.isFollow);
  EXPECT_EQ(reused.isClimbing, fresh.isClimbing);
  EXPECT_EQ(reused.isBlasted, fresh.isBlasted);
  EXPECT_EQ(reused.hibsClimbed, fresh.hibsClimbed);
  EXPECT_EQ(reused.ragdoll, fresh.ragdoll);
  EXPECT_EQ(reused.bodyCollider, fresh.bodyCollider);
  EXPECT_EQ(reused.rootKinematic, fresh.rootKinematic);
  EXPECT_EQ(reused.rootConstraints, fresh.rootConstraints);
  EXPECT_EQ(reused.agentEnabled, fresh.agentEnabled);
  EXPECT_EQ(reused.agentStopped, fresh.agentStopped);
  EXPECT_EQ(reused.animatorEnabled, fresh.animatorEnabled);
  EXPECT_EQ(reused.rootMotion, fresh.rootMotion);
  EXPECT_EQ(reused.modelOnRoot, fresh.modelOnRoot);
  EXPECT_EQ(reused.partsKinematic, fresh.partsKinematic);
  EXPECT_EQ(reused.collidersEnabled, fresh.collidersEnabled);
  ASSERT_EQ(reused.positions.size(), fresh.positions.size());
  for (std::size_t i = 0; i < reused.positions.size(); ++i) {
    EXPECT_LT(glm::length(reused.positions[i] - fresh.positions[i]), kPoseTolerance) << "node " << i;
    EXPECT_GT(std::abs(glm::dot(reused.rotations[i], fresh.rotations[i])), 1.0f - kPoseTolerance) << "node " << i;
  }
}

// The shipped plain enemy as the level holds it: a hidden template the pool copies. The spawn
// point stands over a fall zone with no floor between, so a knocked-down body drops out at once.
class EnemyPoolTest : public EnemyFixture {
 protected:
  static constexpr int kWorth = 10;  // the plain enemy's `count`

  void SetUp() override {
    EnemyFixture::SetUp();
    // Under a hidden holder the template never wakes: nothing of it is created or started.
    engine::SceneObject& templates = scene().CreateObject("Templates");
    templates.SetActive(false);
    engine::SceneObject* original = engine::Instantiate("enemies/Simple", &templates.node());
    ASSERT_NE(original, nullptr);
    original_ = original->GetComponent<Enemy>();
    ASSERT_EQ(original_->count, kWorth);
    Zone("Fall", Vec3(0.0f, -12.0f, 10.0f), Vec3(200.0f, 2.0f, 200.0f));
    Frames(1);
  }

  Enemy& Spawn(const Vec3& at) {
    Enemy* enemy = pool_.Spawn(*original_, at, Quat(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_NE(enemy, nullptr);
    return *enemy;
  }

  // Blasted from just behind, the body drops into the fall zone and pays; true once it has
  // vanished from the level.
  bool BlastOut(Enemy& enemy) {
    enemy.GetBlast(enemy.node().position() + Vec3(0.0f, 0.5f, -1.0f), false);
    if (FramesUntil([&] { return enemy.isFall; }, 600) < 0) return false;
    return FramesUntil([&] { return !enemy.sceneObject().activeSelf(); }, 200) > 0;
  }

  Enemy* original_ = nullptr;
  EnemyPool pool_;
};

// How an enemy left the level before it is brought back.
struct WayOut {
  const char* name;
  enum Kind { Blasted, PushedOverTheEdge } kind;
};

class EnemyReuseTest : public EnemyPoolTest, public ::testing::WithParamInterface<WayOut> {
 protected:
  // Over the top and chasing, pushable, then into an edge zone: it pays there and is shoved off.
  bool PushOut(Enemy& enemy) {
    engine::Tweens::Kill(engine::TweenId(enemy.anim->sceneObject()));
    enemy.anim->node().SetLocalPosition(Vec3(0.0f));
    enemy.isClimbing = false;
    enemy.agent->SetEnabled(true);
    enemy.isFollow = true;
    enemy.isReadyToPush = true;
    const Vec3 edge(30.0f, 0.0f, 10.0f);
    Zone("Outside", edge, Vec3(3.0f, 3.0f, 3.0f));
    Frames(1);
    enemy.node().SetPosition(edge);
    if (FramesUntil([&] { return enemy.isFall; }, 10) < 0) return false;
    return FramesUntil([&] { return !enemy.sceneObject().activeSelf(); }, 200) > 0;
  }
};

// A fallen enemy comes back as the template's fresh copy would start: upright, kinematic, every
// bone in its bind pose, every flag, body, agent and animator setting as on its first start.
TEST_P(EnemyReuseTest, ComesBackAsAFreshCopyStarts) {
  Enemy& enemy = Spawn(Vec3(0.0f, 0.0f, 10.0f));
  Seconds(1.5f);  // the climb trigger has fired and the model has risen
  const bool out = GetParam().kind == WayOut::Blasted ? BlastOut(enemy) : PushOut(enemy);
  ASSERT_TRUE(out) << "the enemy never left the level";
  ASSERT_EQ(pool_.CountOutOfPlay(*original_), 1);

  const std::size_t objects = scene().objects().size();
  Enemy& reused = Spawn(Vec3(0.0f, 0.0f, 10.0f));
  EXPECT_EQ(&reused, &enemy);
  EXPECT_EQ(scene().objects().size(), objects) << "a waiting enemy was there; nothing new is made";
  EXPECT_TRUE(reused.sceneObject().activeSelf());
  EXPECT_EQ(reused.node().position(), Vec3(0.0f, 0.0f, 10.0f));
  // Bones exactly as the template holds them, before any frame runs.
  EnemyState atBind = Read(*original_);
  EnemyState now = Read(reused);
  ASSERT_EQ(now.positions.size(), atBind.positions.size());
  for (std::size_t i = 0; i < now.positions.size(); ++i) {
    EXPECT_LT(glm::length(now.positions[i] - atBind.positions[i]), 1e-5f) << "node " << i;
    EXPECT_GT(std::abs(glm::dot(now.rotations[i], atBind.rotations[i])), 1.0f - 1e-5f) << "node " << i;
  }

  Enemy& fresh = Spawn(Vec3(6.0f, 0.0f, 10.0f));
  EXPECT_NE(&fresh, &reused) << "none waits now: this one is a new copy";
  Frames(1);
  ExpectSameStart(Read(reused), Read(fresh));
  EXPECT_TRUE(reused.isClimbing);
  EXPECT_EQ(reused._Ragdoll->State, ActiveState::IsAnimated);
}

INSTANTIATE_TEST_SUITE_P(Ways, EnemyReuseTest,
                         ::testing::Values(WayOut{"Blasted", WayOut::Blasted},
                                           WayOut{"PushedOverTheEdge", WayOut::PushedOverTheEdge}),
                         [](const ::testing::TestParamInfo<WayOut>& info) { return std::string(info.param.name); });

// Every life climbs over the top into the chase, is blasted out of the level, pays once and goes
// back to the pool; no life after the first makes a copy.
TEST_F(EnemyPoolTest, EveryLifeClimbsChasesFallsAndPaysOnce) {
  Zone("Climb", Vec3(0.0f, 4.5f, 10.0f), Vec3(4.0f, 0.4f, 4.0f));
  const int before = Money();
  Enemy* first = nullptr;
  for (int life = 1; life <= 3; ++life) {
    SCOPED_TRACE("life " + std::to_string(life));
    Enemy& enemy = Spawn(Vec3(0.0f, 0.0f, 10.0f));
    if (!first) first = &enemy;
    EXPECT_EQ(&enemy, first);
    ASSERT_GT(FramesUntil([&] { return enemy.isFollow; }, 5 * 60), 0) << "never got over the top";
    EXPECT_TRUE(enemy.agent->enabled());
    EXPECT_FALSE(enemy.agent->isStopped());
    EXPECT_GT(enemy.node().position().z, 11.5f) << "stepped off the wall";

    ASSERT_TRUE(BlastOut(enemy));
    EXPECT_EQ(Money(), before + life * kWorth) << "each life pays once";
    EXPECT_EQ(pool_.CountOutOfPlay(*original_), 1);
  }
  EXPECT_EQ(pool_.CountMade(*original_), 1);
}

// The pool hands back the enemy that vanished last, and copies the template only once none waits.
TEST_F(EnemyPoolTest, TakesTheLastOneOutFirstAndCopiesOnlyWhenNoneWaits) {
  std::vector<Enemy*> made;
  for (int i = 0; i < 3; ++i) made.push_back(&Spawn(Vec3(4.0f * static_cast<float>(i), 0.0f, 10.0f)));
  Frames(1);
  for (Enemy* enemy : made) {
    enemy->FallEnemy(enemy->node().position());
    Frames(1);
  }
  Seconds(Enemy::kVanishDelay + kFrame);
  ASSERT_EQ(pool_.CountOutOfPlay(*original_), 3);

  const std::size_t objects = scene().objects().size();
  EXPECT_EQ(&Spawn(Vec3(0.0f, 0.0f, 10.0f)), made[2]);
  EXPECT_EQ(&Spawn(Vec3(0.0f, 0.0f, 10.0f)), made[1]);
  EXPECT_EQ(&Spawn(Vec3(0.0f, 0.0f, 10.0f)), made[0]);
  EXPECT_EQ(scene().objects().size(), objects);
  EXPECT_EQ(pool_.CountMade(*original_), 3);

  Enemy& extra = Spawn(Vec3(0.0f, 0.0f, 10.0f));
  EXPECT_EQ(std::count(made.begin(), made.end(), &extra), 0);
  EXPECT_GT(scene().objects().size(), objects);
  EXPECT_EQ(pool_.CountMade(*original_), 4);
}

// A body that stays down gets up 15 s after it went down. What the first life scheduled that way
// must not get the second life up early: down again on a floor that gets nobody up, it rises only
// 15 s after its own knock-down.
TEST_F(EnemyPoolTest, WhatALifeScheduledDoesNotActOnTheNext) {
  Enemy& enemy = Spawn(Vec3(0.0f, 0.0f, 10.0f));
  Frames(1);
  const float firstDown = engine::Time::time();
  ASSERT_TRUE(BlastOut(enemy));

  Zone("Untagged", Vec3(40.0f, -0.5f, 10.0f), Vec3(10.0f, 1.0f, 10.0f), true);
  Enemy& again = Spawn(Vec3(40.0f, 0.0f, 10.0f));
  ASSERT_EQ(&again, &enemy);
  Frames(1);
  again.OnFall();  // limp where it stands
  const float secondDown = engine::Time::time();
  ASSERT_LT(secondDown - firstDown, Enemy::kStuckDownTime - 2.0f);

  Seconds(Enemy::kStuckDownTime - (engine::Time::time() - firstDown) + 1.0f);
  ASSERT_FALSE(again.isFall);
  EXPECT_EQ(again._Ragdoll->State, ActiveState::IsActivated) << "got up by the first life's time-out";
  EXPECT_FALSE(again.isFollow);
  Seconds(Enemy::kStuckDownTime - (engine::Time::time() - secondDown) + Enemy::kGetUpDelay + 2.0f * kFrame);
  EXPECT_NE(again._Ragdoll->State, ActiveState::IsActivated) << "its own time-out gets it up";
  EXPECT_TRUE(again.isFollow);
}

// The level's waves as the wave manager runs them with the shipped template: once the first wave's
// enemies have fallen out and vanished, the second wave brings them back instead of copying.
TEST_F(EnemyPoolTest, ALaterWaveMakesNoNewSceneObject) {
  WaveManager* manager = WaveManager::Instance();
  ASSERT_NE(manager, nullptr);
  Frames(1);  // its start hook sets the level's waves; the test's waves replace them after it
  engine::SceneObject& areaObject = scene().CreateObject("SpawnArea");
  areaObject.node().SetPosition(Vec3(0.0f, 0.0f, 10.0f));
  BoundUtil& area = areaObject.AddComponent<BoundUtil>();
  area.size = {6.0f, 0.0f};
  std::vector<std::unique_ptr<Waves>> waves;
  for (int i = 0; i < 3; ++i) {
    Waves& wave = *waves.emplace_back(std::make_unique<Waves>());
    wave._Waves = {Wave{._EnemyType = EnemyType::Simple, .typeCount = 3}};
    wave.totalEnemy = 3;
    wave.delay = Enemy::kVanishDelay + 1.0f;  // the last wave's enemies have vanished by then
    manager->currentLevelWave._Waves.emplace_back(&wave);
  }
  manager->enemyTemplate = {original_};
  manager->tempSpawnArea = {&area};
  manager->waveIndex = 0;
  manager->StartWave();

  const int before = Money();
  const auto blastTheWave = [&] {
    Seconds(waves.front()->delay + 4.0f * WaveManager::kMaxSpawnGap + 0.1f);  // the delay and the spawn gaps
    for (Enemy* enemy : scene().FindObjectsOfType<Enemy>())
      if (!enemy->isFall) enemy->GetBlast(enemy->node().position() + Vec3(0.0f, 0.5f, -1.0f), false);
  };
  blastTheWave();
  ASSERT_GT(FramesUntil([&] { return manager->waveIndex == 1; }, 600), 0) << "the first wave never ended";
  const std::size_t objects = scene().objects().size();
  EXPECT_EQ(manager->enemies().CountMade(*original_), 3);

  blastTheWave();
  EXPECT_EQ(scene().FindObjectsOfType<Enemy>().size(), 3u);
  EXPECT_EQ(scene().objects().size(), objects);
  EXPECT_EQ(manager->enemies().CountMade(*original_), 3);
  ASSERT_GT(FramesUntil([&] { return manager->waveIndex == 2; }, 600), 0) << "the second wave never ended";
  EXPECT_EQ(Money(), before + 6 * kWorth);
}

}  // namespace
}  // namespace enemy_test
