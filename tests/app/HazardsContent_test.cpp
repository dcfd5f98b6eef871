// The shipped scene's floors that give way, as level data: level four's glass pane lies in the
// enemies' way in over a real hole, breaks under them and is repaired for its price; level five's
// bridge is the only way over a gap across the level, drops the enemies on it into the fall zone
// below, leaves no walkable way over while it is open, and its lever opens it.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "defense/BoundUtil.h"
#include "defense/Bridge.h"
#include "defense/BridgeSwitch.h"
#include "defense/Enemy.h"
#include "defense/Glass.h"
#include "defense/NavMeshBaker.h"
#include "defense/RepairGlass.h"
#include "defense/WaveManager.h"
#include "economy/UIManager.h"
#include "framework/BoolPrefs.h"
#include "framework/LevelController.h"
#include "framework/PlayerPrefsKey.h"
#include "platform/anim/Animator.h"
#include "platform/core/Time.h"
#include "platform/input/ScriptedInput.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/reflect/Instantiate.h"
#include "platform/scene/SceneObject.h"
#include "platform/storage/Prefs.h"
#include "platform/tween/Tweens.h"
#include "player/CrackedGlass.h"
#include "player/PlayerController.h"
#include "player/PoolManager.h"
#include "support/GameSceneFixture.h"

using namespace engine;

namespace {

// Loads a level by index, measures its pane or bridge from collider bounds, and probes the floor
// around it in separate ways: solid colliders, the walkable surface, tagged zones and whole paths.
// The same probes run before and after the floor gives way, so a change can be put down to the
// break or the opening. ChasingEnemy puts enemies on the spot without waiting for a wave, and
// DropIns works out where a wave would land. Several helpers step frames, so game time passes
// while a test measures.
class HazardsContent : public test_support::GameSceneFixture {
 protected:
  // The index counts from zero, so 3 loads level four. Both preferences are written before the
  // scene loads, so that it starts on that level; an index past the list throws at `at`.
  SceneObject& LoadLevel(int index) {
    Prefs::SetInt(KORVEL::PlayerPrefsKey::LevelIndex, index);
    KORVEL::BoolPrefs::Set(KORVEL::PlayerPrefsKey::IsFirstTime, false);
    LoadShippedScene();
    Frames(2);
    return *LevelController::Instance()->allLevels.at(static_cast<std::size_t>(index));
  }

  // Takes in switched-off colliders too; a caller that needs a zone to be in force must filter for
  // that itself.
  static std::vector<Collider*> Tagged(SceneObject& root, std::string_view tag) {
    std::vector<Collider*> found;
    for (Collider* collider : root.GetComponentsInChildren<Collider>(true))
      if (collider->sceneObject().CompareTag(tag)) found.push_back(collider);
    return found;
  }
  // Tests the boxes around the colliders, not their exact shapes.
  static bool InsideAny(const std::vector<Collider*>& zones, const Vec3& point) {
    return std::any_of(zones.begin(), zones.end(), [&](Collider* z) { return z->bounds().Contains(point); });
  }
  // A point up to 0.3 m off the surface still counts as walkable, so a probe meant to find a hole
  // must lie further than that from its edge.
  static bool Walkable(const Vec3& at) { return Navigation::SamplePosition(at, 0.3f).has_value(); }

  // A solid collider whose top is within 5 cm of y = 0 under `at` (the floor a body lands on).
  static bool SolidFloorUnder(SceneObject& level, const Vec3& at) {
    // Only x and z of `at` are compared, so its height does not matter. The comparisons are
    // strict: a point exactly on a collider's edge has no floor.
    for (Collider* collider : level.GetComponentsInChildren<Collider>())
      if (!collider->isTrigger() && collider->isActiveAndEnabled()) {
        const Bounds3 box = collider->bounds();
        if (std::abs(box.max().y) < 0.05f && at.x > box.min().x && at.x < box.max().x && at.z > box.min().z &&
            at.z < box.max().z)
          return true;
      }
    return false;
  }

  // Where the plain enemy's template walks, put straight into the chase at `at`.
  Enemy& ChasingEnemy(const Vec3& at) {
    SceneObject* copy = Instantiate("enemies/Simple");
    EXPECT_NE(copy, nullptr);
    copy->node().SetPosition(at);
    // Lets the fresh copy run a frame before its state is overridden below, so that its own first
    // update does not undo the overrides.
    Frames(1);
    Enemy& enemy = *copy->GetComponent<Enemy>();
    // Tweens are held under two ids, the model's object and the enemy. Both are killed so that
    // none goes on moving it after it is put into the chase.
    Tweens::Kill(TweenId(enemy.anim->sceneObject()));
    Tweens::Kill(TweenId(enemy));
    enemy.anim->node().SetLocalPosition(Vec3(0.0f));
    enemy.isClimbing = false;
    enemy.agent->SetEnabled(true);
    enemy.isFollow = true;
    Frames(1);
    return enemy;
  }

  // An agent of the plain enemy's size at `from`, asked for `to`; its path status once found.
  NavPathStatus PathStatus(const Vec3& from, const Vec3& to) {
    // Uses a throwaway agent, so the answer depends on the surface alone and not on an enemy's
    // state. It is destroyed, and a frame played, before the status is returned.
    SceneObject& walker = scene().CreateObject("Walker");
    walker.node().SetPosition(from);
    NavMeshAgent& agent = walker.AddComponent<NavMeshAgent>();
    agent.SetRadius(0.35f);
    Frames(1);
    EXPECT_TRUE(agent.SetDestination(to));
    // Waits at most 30 frames; a path still pending then is reported with whatever status it has.
    for (int frame = 0; frame < 30 && agent.pathPending(); ++frame) Frames(1);
    const NavPathStatus status = agent.pathStatus();
    scene().Destroy(walker);
    Frames(1);
    return status;
  }

  // Where enemies come down inside the fence (the foot of the wall plus the 2 m step), left to right.
  std::vector<Vec3> DropIns(int level) {
    const BoundUtil* spawn = WaveManager::Instance()->initialSpawns.at(static_cast<std::size_t>(level)).get();
    std::vector<Vec3> points;
    // The factors are shares of the spawn's full width. With a size.x of 20 the points lie at -9,
    // -4, 0, 4 and 9 m from its middle, so the outer two stay 1 m inside the ends.
    for (const float across : {-0.45f, -0.2f, 0.0f, 0.2f, 0.45f})
      points.push_back(spawn->node().position() + spawn->node().right() * (across * spawn->size.x) +
                       spawn->node().forward() * 2.0f);
    return points;
  }
};

}  // namespace

TEST_F(HazardsContent, LevelFoursPaneLiesOverARealHoleInTheEnemiesWayAndIsArmedSoonAfterTheStart) {
  SceneObject& level = LoadLevel(3);
  const std::vector<Glass*> panes = level.GetComponentsInChildren<Glass>(true);
  ASSERT_EQ(panes.size(), 1u);
  Glass& glass = *panes[0];
  ASSERT_TRUE(glass._Collider && glass.glassMesh && glass.surface && glass.repairGlass && glass._NavMeshBaker);
  // Holds only because LoadLevel plays just two frames; the wait below is what lets the level's
  // clock reach the pane.
  EXPECT_FALSE(glass.startBreak);
  Seconds(1.5f);
  EXPECT_TRUE(glass.startBreak) << "the level's clock arms the pane";
  EXPECT_GT(glass.price, 0);
  EXPECT_GT(glass.totalDuration, 0.0f);
  EXPECT_GT(glass.maxCrackCount, 0);

  // Copied before the break, since the later checks still need to know where the pane was.
  const Bounds3 pane = glass._Collider->bounds();
  const Vec3 middle{pane.center.x, 0.0f, pane.center.z};
  const Vec3 start = level.node().Find("StartPose")->position();
  const std::vector<Vec3> dropIns = DropIns(3);
  // Enemies land at the larger z and head for smaller z, so the pane must lie between the landing
  // and the start pose.
  EXPECT_LT(pane.max().z, dropIns.front().z) << "the pane lies inside the landing";
  EXPECT_GT(pane.min().z, start.z) << "and before the player's ground";
  EXPECT_TRUE(std::any_of(dropIns.begin(), dropIns.end(), [&](const Vec3& p) {
    return p.x > pane.min().x && p.x < pane.max().x;
  })) << "enemies come down right in front of it";
  // The same two probes must turn false after the break; checking them here proves that they find
  // the pane while it is whole.
  EXPECT_TRUE(Walkable(middle));
  EXPECT_TRUE(SolidFloorUnder(level, middle));

  glass.isReadyToBreak = true;
  glass.BreakGlass();
  // No frame is played since the break, so the surface has to be updated within BreakGlass itself.
  EXPECT_FALSE(Walkable(middle)) << "the surface lost the pane at once";
  EXPECT_FALSE(SolidFloorUnder(level, middle)) << "no floor under the pane: its hole is real";
  EXPECT_TRUE(InsideAny(Tagged(level, "Fall"), middle - Vec3(0.0f, 12.0f, 0.0f))) << "a fall zone below";
  std::vector<Collider*> outside;
  for (Collider* zone : Tagged(level, "Outside"))
    if (zone->isActiveAndEnabled()) outside.push_back(zone);
  EXPECT_TRUE(InsideAny(outside, middle + Vec3(0.0f, 0.5f, 0.0f))) << "the drop zone in the hole is on";
  // The probes stand 1 to 1.5 m outside the pane. Even with the 0.3 m search of Walkable, what
  // they find is at least 0.7 m clear of its edge.
  for (const Vec3& around : {Vec3(pane.min().x - 1.5f, 0, middle.z), Vec3(pane.max().x + 1.0f, 0, middle.z),
                             Vec3(middle.x, 0, pane.min().z - 1.0f), Vec3(middle.x, 0, pane.max().z + 1.5f)})
    EXPECT_TRUE(Walkable(around)) << "the floor around the hole at " << around.x << "," << around.z;
  // Both ends share the pane's middle x, so the straight line between them crosses the hole; a
  // complete path has to bend round it.
  EXPECT_EQ(PathStatus(Vec3(middle.x, 0, pane.max().z + 1.5f), Vec3(middle.x, 0, pane.min().z - 1.5f)),
            NavPathStatus::Complete)
      << "enemies find their way round the hole";
}

TEST_F(HazardsContent, AnEnemyOnLevelFoursPaneDropsAndPaysAndThePlayerPaysToRepairIt) {
  SceneObject& level = LoadLevel(3);
  Glass& glass = *level.GetComponentsInChildren<Glass>(true).front();
  const Bounds3 pane = glass._Collider->bounds();
  Enemy& onPane = ChasingEnemy(Vec3(pane.center.x, 0.0f, pane.center.z));
  // The control: 2 m to the side of the pane, it must be left alone by the break.
  Enemy& beside = ChasingEnemy(Vec3(pane.min().x - 2.0f, 0.0f, pane.center.z));
  UIManager& wallet = *UIManager::Instance();
  wallet.money = 0;

  glass.isReadyToBreak = true;
  glass.BreakGlass();
  const float broke = Time::unscaledTime();
  for (int frame = 0; frame < 5 * 60 && !onPane.isFall; ++frame) Frames(1);
  EXPECT_TRUE(onPane.isFall) << "its hips never reached a fall zone";
  EXPECT_GT(wallet.money, 0) << "the fall paid";
  EXPECT_FALSE(beside.isFall);
  EXPECT_TRUE(beside.isFollow) << "one beside the pane keeps chasing";

  // Waits only for what is left of the delay, as the fall above already used some of it. If the
  // delay were 5 s and the fall took 2 s, this would wait 3.1 s; a fall longer than the delay
  // gives zero.
  Seconds(std::max(0.0f, broke + Glass::kRepairDelay + 0.1f - Time::unscaledTime()));
  RepairGlass* zone = level.GetComponentsInChildren<RepairGlass>().empty()
                          ? nullptr
                          : level.GetComponentsInChildren<RepairGlass>().front();
  ASSERT_NE(zone, nullptr) << "the repair zone shows after the break";
  // Overwrites what the fall paid, so that exactly 15 must remain once the full price is taken.
  wallet.money = glass.price + 15;
  PlayerController& player = *PlayerController::Instance();
  player.node().SetPosition(zone->node().position());
  Seconds(1.3f);
  EXPECT_FALSE(glass.IsBroken());
  EXPECT_EQ(wallet.money, 15);
  // The default of -1 tells a key that was never written from a stored amount.
  EXPECT_EQ(Prefs::GetInt("Money", -1), 15) << "the payment is stored";
  EXPECT_TRUE(Walkable(Vec3(pane.center.x, 0.0f, pane.center.z)));
  EXPECT_EQ(PoolManager::Instance()->crackGlass.ObjectPool.CountInactive(), 1) << "the broken model went back";
}

TEST_F(HazardsContent, LevelFivesBridgeIsTheOnlyWayOverAGapAcrossTheLevel) {
  SceneObject& level = LoadLevel(4);
  const std::vector<Bridge*> bridges = level.GetComponentsInChildren<Bridge>(true);
  ASSERT_EQ(bridges.size(), 1u);
  Bridge& bridge = *bridges[0];
  const std::vector<BridgeSwitch*> levers = level.GetComponentsInChildren<BridgeSwitch>(true);
  ASSERT_EQ(levers.size(), 1u);
  EXPECT_EQ(levers[0]->_Bridge.get(), &bridge);
  ASSERT_EQ(bridge.bridge.size(), 2u);
  ASSERT_TRUE(bridge._Collider && bridge.surface && bridge._NavMeshBaker && bridge.outsideTriggers);

  const Bounds3 deck = bridge._Collider->bounds();
  const float gapZ = deck.center.z + 0.4f;  // off the seam where the two halves meet
  // Probes 39 points across the gap. Floor must be there exactly where the deck is: for a deck
  // from -1.5 to 1.5 the five points from -1 to 1 have floor and the other 34 have none.
  for (float x = -9.5f; x <= 9.5f; x += 0.5f) {
    const Vec3 at{x, 0.0f, gapZ};
    const bool onDeck = x > deck.min().x && x < deck.max().x;
    EXPECT_EQ(SolidFloorUnder(level, at), onDeck) << "at x " << x;
    EXPECT_TRUE(InsideAny(Tagged(level, "Fall"), at - Vec3(0.0f, 12.0f, 0.0f))) << "at x " << x;
  }
  const Vec3 start = level.node().Find("StartPose")->position();
  const std::vector<Vec3> dropIns = DropIns(4);
  EXPECT_LT(deck.max().z, dropIns.front().z);
  EXPECT_GT(deck.min().z, start.z);
  // The leftmost and rightmost landings stand for the whole width, being the furthest from a
  // crossing in the middle.
  for (const Vec3& landing : {dropIns.front(), dropIns.back()})
    EXPECT_EQ(PathStatus(landing, start), NavPathStatus::Complete) << "from x " << landing.x;

  bridge.OpenBridge();
  // Each query plays up to 32 frames, so the bridge must stay open longer than both together. A
  // partial path is one that ends short of its goal.
  for (const Vec3& landing : {dropIns.front(), dropIns.back()})
    EXPECT_EQ(PathStatus(landing, start), NavPathStatus::Partial) << "no way over while open, from x " << landing.x;
  Seconds(Bridge::kOpenTime + Bridge::kSwingTime + 0.1f);
  EXPECT_FALSE(bridge.IsOpen());
  EXPECT_EQ(PathStatus(dropIns.front(), start), NavPathStatus::Complete) << "the way over is back";
}

TEST_F(HazardsContent, ThePlayerOnLevelFivesLeverDropsTheEnemiesOnTheBridge) {
  SceneObject& level = LoadLevel(4);
  Bridge& bridge = *level.GetComponentsInChildren<Bridge>().front();
  BridgeSwitch& lever = *level.GetComponentsInChildren<BridgeSwitch>().front();
  const Bounds3 deck = bridge._Collider->bounds();
  Enemy& onDeck = ChasingEnemy(Vec3(deck.center.x, 0.0f, deck.center.z));
  // Stands 2 m past the deck on the landing side, to show that opening drops only what is on the
  // deck.
  Enemy& before = ChasingEnemy(Vec3(deck.center.x, 0.0f, deck.max().z + 2.0f));
  UIManager::Instance()->money = 0;

  PlayerController& player = *PlayerController::Instance();
  player.node().SetPosition(lever.node().position());
  // The player is set down on the lever and stays there; the extra 0.2 s leaves room for the
  // frames around the timer's end.
  Seconds(lever.timer + 0.2f);
  ASSERT_TRUE(bridge.IsOpen()) << "the lever's ring ran its course";
  for (int frame = 0; frame < 5 * 60 && !onDeck.isFall; ++frame) Frames(1);
  EXPECT_TRUE(onDeck.isFall) << "the enemy on the deck fell into the gap";
  EXPECT_GT(UIManager::Instance()->money, 0);
  EXPECT_FALSE(before.isFall) << "one on the landing stays";
}
