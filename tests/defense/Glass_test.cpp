// A glass pane over a hole in a small yard: how it cracks under the player, breaks on the step off,
// drops the enemies standing on it, gives its model and marks back to their pools, and is repaired
// for its price in the zone beside it.
#include "defense/Glass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HazardFixture.h"
#include "defense/RepairGlass.h"
#include "platform/storage/Prefs.h"

namespace enemy_test {
namespace {

constexpr float kPaneWidth = 6.0f;  // along x
constexpr float kPaneDepth = 3.0f;  // along z
const Vec3 kOnPane{0.5f, 0.0f, 0.0f};
const Vec3 kOffPane{0.5f, 0.0f, -6.5f};
const Vec3 kInRepairZone{0.0f, 0.0f, -3.0f};

class GlassTest : public HazardFixture {
 protected:
  void SetUp() override {
    HazardFixture::SetUp();
    FloorPiece("Back", -8, -10, 8, -kPaneDepth / 2);
    FloorPiece("Front", -8, kPaneDepth / 2, 8, 10);
    FloorPiece("Left", -8, -kPaneDepth / 2, -kPaneWidth / 2, kPaneDepth / 2);
    FloorPiece("Right", kPaneWidth / 2, -kPaneDepth / 2, 8, kPaneDepth / 2);

    engine::SceneObject& root = scene().CreateObject("Glass");
    auto& volume = root.AddComponent<engine::BoxCollider>();
    volume.SetIsTrigger(true);
    volume.SetCenter(Vec3(0.0f, 1.0f, 0.0f));
    volume.SetSize(Vec3(kPaneWidth - 0.8f, 2.2f, kPaneDepth - 0.8f));
    glass_ = &root.AddComponent<Glass>();
    engine::SceneObject& pane = FloorPiece("Pane", -kPaneWidth / 2, -kPaneDepth / 2, kPaneWidth / 2, kPaneDepth / 2);
    pane.node().SetParent(&root.node(), true);
    // The pane's walkable box is the surface object; its solid box is the mesh that hides.
    scene().Destroy(*pane.GetComponent<engine::NavWalkable>());
    engine::SceneObject& surface = scene().CreateObject("Surface", &root.node());
    surface.node().SetLocalPosition(Vec3(0.0f, -0.05f, 0.0f));
    surface.AddComponent<engine::NavWalkable>().SetBox(Vec3(0.0f), Vec3(kPaneWidth, 0.1f, kPaneDepth));
    engine::BoxCollider& drops =
        TriggerBox("Drops", &root.node(), Vec3(0, 0.5f, 0), Vec3(kPaneWidth - 0.4f, 3, kPaneDepth - 0.4f), "Outside");
    drops.sceneObject().SetActive(false);
    engine::SceneObject& holder = scene().CreateObject("Repair", &root.node());
    holder.node().SetLocalPosition(kInRepairZone);
    engine::BoxCollider& zoneBox = TriggerBox("RepairZone", &holder.node(), Vec3(0, 1, 0), Vec3(2.4f, 2, 2.4f));
    zone_ = &zoneBox.sceneObject().AddComponent<RepairGlass>();
    holder.SetActive(false);

    glass_->price = 40;
    glass_->totalDuration = 2.0f;
    glass_->maxCrackCount = 10;
    glass_->glassMesh = &pane.node();
    glass_->surface = &surface;
    glass_->repairGlass = &holder.node();
    glass_->outsideTriggers = {&drops.node()};
    glass_->_NavMeshBaker = baker_;
    glass_->_Collider = &volume;
    glass_->SetRepairGlass();
    PlacePlayer(kOffPane);
    engine::Navigation::Build();
    Frames(1);
  }

  int Marks() const { return static_cast<int>(glass_->crackGlasses.size()); }
  int MarksOut() const {
    return pools_->crackProjectiles.ObjectPool.CountAll() - pools_->crackProjectiles.ObjectPool.CountInactive();
  }
  // Walks the player about on the pane for `seconds`, a little every frame.
  void WalkOnPane(float seconds) {
    const int frames = static_cast<int>(seconds / kFrame + 0.5f);
    for (int i = 0; i < frames; ++i) {
      const float a = static_cast<float>(i) * 0.05f;
      player_->node().SetPosition(kOnPane + Vec3(std::cos(a), 0.0f, 0.5f * std::sin(a)));
      Frames(1);
    }
  }
  void BreakByHand() {
    glass_->OnStartBreak();
    PlacePlayer(kOnPane);
    Seconds(glass_->totalDuration + 0.2f);
    PlacePlayer(kOffPane);
  }

  Glass* glass_ = nullptr;
  RepairGlass* zone_ = nullptr;
};

// The crack timeline: marks come every 0.7 s while the player moves on an armed pane, none while
// it stands still, never more than the most a pane takes; the time on the pane counts either way.
struct CrackCase {
  const char* name;
  bool armed;
  bool moving;
  float seconds;
  int maxCracks;
  int marks;
  bool ready;
};

class GlassCrackTimeline : public GlassTest, public ::testing::WithParamInterface<CrackCase> {};

TEST_P(GlassCrackTimeline, MarksAndReadiness) {
  const CrackCase& c = GetParam();
  glass_->maxCrackCount = c.maxCracks;
  if (c.armed) glass_->OnStartBreak();
  PlacePlayer(kOnPane, 1);
  if (c.moving)
    WalkOnPane(c.seconds);
  else
    Seconds(c.seconds);
  EXPECT_EQ(Marks(), c.marks);
  EXPECT_EQ(MarksOut(), c.marks) << "each mark is a pooled one, out on the pane";
  EXPECT_EQ(glass_->crackCount, c.marks);
  EXPECT_EQ(glass_->isReadyToBreak, c.ready);
  for (const engine::NodeRef& mark : glass_->crackGlasses)
    EXPECT_LT(engine::Distance(Vec3(mark->position().x, 0, mark->position().z), kOnPane), 1.0f + 1.2f + 1e-3f)
        << "beside the player";
  PlacePlayer(kOffPane);
  EXPECT_EQ(glass_->IsBroken(), c.ready) << "the step off breaks a ready pane only";
}

// Marks at 0, 0.7 and 1.4 s within 1.9 s; the pane takes 2 s to get ready.
INSTANTIATE_TEST_SUITE_P(Cases, GlassCrackTimeline,
                         ::testing::Values(CrackCase{"Unarmed", false, true, 2.5f, 10, 0, false},
                                           CrackCase{"MovingNotYetReady", true, true, 1.9f, 10, 3, false},
                                           CrackCase{"MovingReady", true, true, 2.5f, 10, 4, true},
                                           CrackCase{"StandingStill", true, false, 2.5f, 10, 1, true},
                                           CrackCase{"AtMostMaxCracks", true, true, 2.5f, 2, 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GlassTest, TimeOnThePaneAddsUpOverVisitsAndAReadyPaneBreaksOnlyOnTheStepOff) {
  glass_->OnStartBreak();
  PlacePlayer(kOnPane);
  Seconds(1.2f);
  PlacePlayer(kOffPane);
  EXPECT_FALSE(glass_->isReadyToBreak);
  EXPECT_FALSE(glass_->IsBroken());
  Seconds(1.0f);
  PlacePlayer(kOnPane);
  Seconds(1.0f);
  EXPECT_TRUE(glass_->isReadyToBreak) << "1.2 s and 1 s on the pane are past its 2 s";
  EXPECT_FALSE(glass_->IsBroken()) << "not while the player is on it";
  EXPECT_TRUE(Active(glass_->glassMesh));

  const int marks = MarksOut();
  ASSERT_GT(marks, 0);
  PlacePlayer(kOffPane);
  ASSERT_TRUE(glass_->IsBroken());
  EXPECT_FALSE(Active(glass_->glassMesh));
  EXPECT_EQ(MarksOut(), 0) << "the marks went back to their pool";
  EXPECT_FALSE(Walkable(kOnPane)) << "the surface lost the pane at once";
  EXPECT_TRUE(Walkable(kOffPane));
  EXPECT_TRUE(Active(glass_->outsideTriggers[0]));
  ASSERT_NE(glass_->brokenModel(), nullptr);
  EXPECT_FALSE(glass_->brokenModel()->rbs[0]->isKinematic()) << "the pieces fall";

  // A broken pane takes no new visits.
  PlacePlayer(kOnPane);
  EXPECT_FALSE(glass_->isPlayerEnter);
  PlacePlayer(kOffPane);

  Seconds(Glass::kRepairDelay - 0.3f);
  EXPECT_FALSE(Active(glass_->repairGlass));
  Seconds(0.4f);
  EXPECT_TRUE(Active(glass_->repairGlass)) << "the repair zone shows 2.5 s after the break";
  EXPECT_EQ(glass_->brokenModel(), nullptr);
  EXPECT_EQ(pools_->crackGlass.ObjectPool.CountInactive(), 1) << "the model is back in its pool, not only hidden";
}

// A quick step off and on again while a mark is due does not start a second crack loop.
TEST_F(GlassTest, AQuickReentryNeverDoublesTheCrackLoop) {
  glass_->totalDuration = 100.0f;
  glass_->OnStartBreak();
  PlacePlayer(kOnPane, 1);  // a mark at once, the next due 0.7 s later
  WalkOnPane(0.1f);
  PlacePlayer(kOffPane, 3);
  WalkOnPane(0.5f);  // back on before the next mark
  EXPECT_EQ(Marks(), 1);
  WalkOnPane(0.6f);  // about 1.2 s from the first mark: one more at 0.7 s
  EXPECT_EQ(Marks(), 2) << "two loops would have placed one more";
}

// The enemies whose colliders are in the pane's volume drop, once each; those beside it walk on.
TEST_F(GlassTest, EnemiesInsideThePanesVolumeDropOnceAndTheOthersKeepChasing) {
  struct Spot {
    const char* name;
    Vec3 at;
    bool drops;
  };
  const Spot spots[] = {{"Middle", Vec3(0, 0, 0), true},
                        {"NearTheEdge", Vec3(2.3f, 0, 0.6f), true},
                        {"BesideTheEdge", Vec3(3.4f, 0, 0), false},
                        {"InFront", Vec3(0, 0, 2.5f), false},
                        {"FarAway", Vec3(-6, 0, -6), false}};
  WalkableFloor();
  std::vector<EnemyRig> rigs;
  for (const Spot& spot : spots) rigs.push_back(SpawnChasing(spot.at, spot.name));
  glass_->BreakGlass();
  for (std::size_t i = 0; i < rigs.size(); ++i) {
    SCOPED_TRACE(spots[i].name);
    EXPECT_EQ(rigs[i].IsDown(), spots[i].drops);
    EXPECT_EQ(rigs[i].agent->enabled(), !spots[i].drops);
    EXPECT_EQ(rigs[i].enemy->knockDowns(), spots[i].drops ? 1 : 0) << "once, however many of its colliders";
    EXPECT_EQ(rigs[i].enemy->isFollow, !spots[i].drops);
  }
  EXPECT_EQ(Money(), 0) << "nobody pays before its hips reach a fall zone";
}

TEST_F(GlassTest, BreakAndRepairCyclesKeepThePoolsFlat) {
  int peakMarks = 0;
  for (int cycle = 0; cycle < 4; ++cycle) {
    SCOPED_TRACE(cycle);
    glass_->OnStartBreak();
    PlacePlayer(kOnPane, 1);
    WalkOnPane(glass_->totalDuration + 0.2f);
    EXPECT_EQ(Marks(), 3 + 1) << "a repaired pane cracks again from zero";
    peakMarks = std::max(peakMarks, Marks());
    PlacePlayer(kOffPane);
    ASSERT_TRUE(glass_->IsBroken());
    Seconds(Glass::kRepairDelay + 0.1f);
    wallet_->money = glass_->price;
    PlacePlayer(kInRepairZone);
    Seconds(RepairGlass::kRepairTime + 0.1f);
    ASSERT_FALSE(glass_->IsBroken());
    EXPECT_EQ(glass_->crackCount, 0);
    EXPECT_EQ(glass_->breakDuration, 0.0f);
    EXPECT_TRUE(Walkable(kOnPane));
    EXPECT_FALSE(Active(glass_->repairGlass));
    EXPECT_FALSE(Active(glass_->outsideTriggers[0]));
    PlacePlayer(kOffPane);
  }
  EXPECT_EQ(pools_->crackGlass.ObjectPool.CountAll(), 1) << "one broken model serves every break";
  EXPECT_EQ(pools_->crackProjectiles.ObjectPool.CountAll(), peakMarks) << "the marks of one visit serve every visit";
}

// The repair zone: the money is looked at on entry and again when the ring is full; a payment is
// stored at once; a short visit pays nothing.
struct RepairCase {
  const char* name;
  int money;
  int moneyMidway;  // the wallet half-way through the ring; -1 leaves it alone
  float stay;
  bool repaired;
  int moneyAfter;
  bool toldNotEnough;
};

class RepairZone : public GlassTest, public ::testing::WithParamInterface<RepairCase> {};

TEST_P(RepairZone, PaysAndRepairsOnlyWithTheMoneyAndTheFullRing) {
  const RepairCase& c = GetParam();
  BreakByHand();
  Seconds(Glass::kRepairDelay + 0.1f);
  ASSERT_TRUE(Active(glass_->repairGlass));
  EXPECT_EQ(zone_->price, glass_->price);
  wallet_->money = c.money;
  PlacePlayer(kInRepairZone);
  if (c.moneyMidway >= 0) {
    Seconds(0.5f);
    wallet_->money = c.moneyMidway;
    Seconds(c.stay - 0.5f);
  } else {
    Seconds(c.stay);
  }
  EXPECT_EQ(!glass_->IsBroken(), c.repaired);
  EXPECT_EQ(wallet_->money, c.moneyAfter);
  EXPECT_EQ(Notice() == RepairGlass::kNotEnoughMoney, c.toldNotEnough);
  EXPECT_EQ(engine::Prefs::GetInt("Money", -1), c.repaired ? c.moneyAfter : -1) << "stored with the payment only";
}

INSTANTIATE_TEST_SUITE_P(Cases, RepairZone,
                         ::testing::Values(RepairCase{"Enough", 55, -1, 1.2f, true, 15, false},
                                           RepairCase{"NotEnough", 39, -1, 2.5f, false, 39, true},
                                           RepairCase{"SpentWhileTheRingFilled", 40, 10, 1.2f, false, 10, true},
                                           RepairCase{"LeftEarly", 55, -1, 0.7f, false, 55, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GlassTest, WithoutTheMoneyThePlayerIsToldOnceAndTriesAgainOnlyAfterSteppingBackIn) {
  BreakByHand();
  Seconds(Glass::kRepairDelay + 0.1f);
  wallet_->money = 10;
  PlacePlayer(kInRepairZone);
  EXPECT_EQ(Notice(), RepairGlass::kNotEnoughMoney);
  wallet_->notificationText->SetText("");
  wallet_->money = 100;
  Seconds(2.0f);
  EXPECT_EQ(Notice(), "") << "told once";
  EXPECT_TRUE(glass_->IsBroken()) << "money that came while standing there does not start the ring";
  PlacePlayer(kOffPane);
  PlacePlayer(kInRepairZone);
  Seconds(1.2f);
  EXPECT_FALSE(glass_->IsBroken());
  EXPECT_EQ(wallet_->money, 60);
}

// Walkers that were on their way over the pane go round the hole after the break, and over the
// pane again after the repair.
TEST_F(GlassTest, WalkersFindTheirWayAfterEachRebuild) {
  std::vector<engine::NavMeshAgent*> walkers;
  for (const float x : {-2.5f, 0.0f, 2.5f}) {
    engine::SceneObject& walker = scene().CreateObject("Walker");
    walker.node().SetPosition(Vec3(x, 0.0f, 4.0f));
    walkers.push_back(&walker.AddComponent<engine::NavMeshAgent>());
  }
  Frames(1);
  // Whether every walker reaches its point at `z` within `limit` seconds; `widest` is how far
  // the middle one strayed sideways on the way.
  float widest = 0.0f;
  auto reachAll = [&](float z, float limit) {
    widest = 0.0f;
    for (engine::NavMeshAgent* walker : walkers)
      walker->SetDestination(Vec3(walker->node().position().x, 0.0f, z));
    const int frames = static_cast<int>(limit / kFrame);
    for (int frame = 0; frame < frames; ++frame) {
      Frames(1);
      widest = std::max(widest, std::abs(walkers[1]->node().position().x));
      bool all = true;
      for (engine::NavMeshAgent* walker : walkers)
        // The crowd keeps walkers a little apart at the end.
        all &= engine::Distance(walker->node().position(), walker->destination()) < 0.7f;
      if (all) return true;
    }
    return false;
  };
  glass_->BreakGlass();
  EXPECT_TRUE(reachAll(-4.0f, 6.0f));
  EXPECT_GT(widest, kPaneWidth / 2) << "the middle walker went round the hole";
  glass_->RepairGlass();
  EXPECT_TRUE(reachAll(4.0f, 4.0f));
  EXPECT_LT(widest, kPaneWidth / 2 - 1.0f) << "and straight over the pane once it was back";
}

TEST_F(GlassTest, ARepairTakesBackWhatTheBreakLeftOut) {
  BreakByHand();
  ASSERT_NE(glass_->brokenModel(), nullptr);
  glass_->RepairGlass();  // a binding may repair before the zone shows
  EXPECT_EQ(glass_->brokenModel(), nullptr);
  EXPECT_EQ(pools_->crackGlass.ObjectPool.CountInactive(), 1);
  Seconds(Glass::kRepairDelay + 0.5f);
  EXPECT_FALSE(Active(glass_->repairGlass)) << "the break's pending zone was called off";
  EXPECT_TRUE(Active(glass_->glassMesh));
}

}  // namespace
}  // namespace enemy_test
