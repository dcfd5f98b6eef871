/*
 * Drives a Shelf that passes pooled bombs or mines to a carrier standing in its trigger, and
 * checks pace, limits and what leaving does. The fixture builds the shelf, the pools, a player and
 * a worker in code; tests call the trigger handlers directly, let frames pass and count the items
 * in the stack. A worker is served after one interval, whereas the player first waits half a
 * second behind a ring image. A stack's isTriggered flag marks it as being served, and much of the
 * checking is about when the shelf sets and clears it.
 */
#include "player/Shelf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameTypes.h"
#include "defense/BombCollectible.h"
#include "defense/MinesCollectible.h"
#include "framework/GameController.h"
#include "framework/Singleton.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/app/EngineTypes.h"
#include "platform/physics/BoxCollider.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/Type.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/AxisLayoutGroup3D.h"
#include "platform/ui/UiImage.h"
#include "player/FloatVariable.h"
#include "player/PlayerController.h"
#include "player/PoolManager.h"
#include "player/Stacker.h"
#include "support/Fields.h"
#include "support/WorldFixture.h"

using engine::Node;
using engine::Vec3;

namespace {

// Frame counts are turned into seconds with this value, so it must equal the step by which Frames
// advances the world.
constexpr float kFrame = 1.0f / 60.0f;
// Seconds between two bombs. It is 15 whole frames, which keeps rounding out of the waits.
constexpr float kPace = 0.25f;

using test_support::FieldOf;

// A shelf with a spawn point twice the normal size and a wait ring, the bomb and mine pools,
// the player's stack and a worker's stack, each holding up to three items.
class ShelfTest : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    engine::reflect::RegisterEngineTypes();
    RegisterGameTypes();
    takeSpeed_.Value = kPace;

    pools_ = &scene().CreateObject("Pools").AddComponent<PoolManager>();
    pools_->bomb.template_ = &Template<BombCollectible>("Bomb");
    pools_->mines.template_ = &Template<MinesCollectible>("Mine");

    player_ = &scene().CreateObject("Player").AddComponent<PlayerController>();
    playerStack_ = &Carrier("PlayerBody");
    player_->_Stacker = playerStack_;
    workerStack_ = &Carrier("Worker");

    engine::SceneObject& shelfObject = scene().CreateObject("Shelf");
    shelfObject.node().SetPosition(Vec3(5.0f, 0.0f, 5.0f));
    spawn_ = &scene().CreateObject("Spawn", &shelfObject.node()).node();
    spawn_->SetLocalPosition(Vec3(0.0f, 1.0f, 0.0f));
    // A scale other than 1 lets the tests tell a remembered scale from a plain reset to 1.
    spawn_->SetLocalScale(Vec3(2.0f));
    ringHolder_ = &scene().CreateObject("RingHolder", &shelfObject.node());
    ring_ = &scene().CreateObject("Ring", &ringHolder_->node()).AddComponent<engine::UiImage>();
    shelf_ = &shelfObject.AddComponent<Shelf>();
    // These fields are reached by their names as strings, so renaming one in Shelf has to be
    // followed here.
    FieldOf<engine::NodeRef>(*shelf_, "_spawnPoint") = spawn_;
    FieldOf<engine::Ref<engine::UiImage>>(*shelf_, "timerImage") = ring_;
    FieldOf<engine::Ref<FloatVariable>>(*shelf_, "TakeSpeed") = &takeSpeed_;
    // Runs the shelf's start, which hides the ring's holder and records the spawn point's scale.
    // The fields above must be filled in before it.
    Frames(1);
  }

  template <class Item>
  Item& Template(const std::string& name) {
    engine::SceneObject& object = scene().CreateObject(name);
    object.SetActive(false);
    return object.AddComponent<Item>();
  }

  // The collider sits on the same object as the Stacker, because the collider is what the shelf's
  // trigger handlers are given to find the stack by.
  Stacker& Carrier(const std::string& name) {
    engine::SceneObject& carrier = scene().CreateObject(name);
    carrier.AddComponent<engine::BoxCollider>();
    engine::SceneObject& point = scene().CreateObject(name + "StackPoint", &carrier.node());
    auto& row = point.AddComponent<engine::AxisLayoutGroup3D>();
    row.SetItemsPlaceThemselves(true);
    auto& stacker = carrier.AddComponent<Stacker>();
    stacker._stackPoint = &point.node();
    stacker._layoutGroup3D = &row;
    stacker.MAX_CAPACITY = 3;
    return stacker;
  }

  static engine::Collider& ColliderOf(Stacker& stacker) {
    return *stacker.sceneObject().GetComponent<engine::BoxCollider>();
  }
  // Calling the handler directly puts the entry exactly between two frames, with no bodies to move
  // into the trigger.
  void Enter(Stacker& stacker) { shelf_->OnTriggerEnter(ColliderOf(stacker)); }
  void Leave(Stacker& stacker) { shelf_->OnTriggerExit(ColliderOf(stacker)); }
  static int Held(const Stacker& stacker) { return static_cast<int>(stacker._collectibles.size()); }
  // Rounds to the nearest frame: 0.25 s gives 15 and 0.1 s gives 6. Without the added 0.5, a
  // quotient just below 15 would be cut to 14.
  void Wait(float seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5f)); }
  void SetType(ShelfType type) { shelf_->_ShelfType = type; }

  // The shelf refers to this object, so a test changes the pace by writing to Value.
  FloatVariable takeSpeed_;
  PoolManager* pools_ = nullptr;
  PlayerController* player_ = nullptr;
  Stacker* playerStack_ = nullptr;
  Stacker* workerStack_ = nullptr;
  Node* spawn_ = nullptr;
  engine::SceneObject* ringHolder_ = nullptr;
  engine::UiImage* ring_ = nullptr;
  Shelf* shelf_ = nullptr;
};

TEST_F(ShelfTest, StartHidesTheRingAndKeepsTheSpawnPointsScale) {
  EXPECT_FALSE(ringHolder_->activeSelf());
  EXPECT_EQ(FieldOf<Vec3>(*shelf_, "scale"), Vec3(2.0f));
}

struct Pace {
  const char* name;
  ShelfType type;
  float interval;  // seconds between items handed to a worker
};

class ShelfPaceTest : public ShelfTest, public ::testing::WithParamInterface<Pace> {};

TEST_P(ShelfPaceTest, AWorkerIsServedAtOnceOneItemPerIntervalUntilFull) {
  const Pace& c = GetParam();
  SetType(c.type);
  Enter(*workerStack_);
  EXPECT_TRUE(workerStack_->isTriggered);
  std::vector<float> arrivals;
  // 120 frames are 2 s, enough for the slower shelf, where three mines at 0.45 s each take 1.35 s.
  for (int frame = 1; frame <= 120; ++frame) {
    Frames(1);
    // Notes at most one arrival per frame. Two items landing together would be recorded one frame
    // apart and fail the interval check.
    if (Held(*workerStack_) > static_cast<int>(arrivals.size())) arrivals.push_back(static_cast<float>(frame) * kFrame);
  }
  ASSERT_EQ(arrivals.size(), 3u);
  // The first item one interval after entry, the next ones one interval apart (a frame of slack
  // each, two for the first since the run begins on the next frame).
  EXPECT_NEAR(arrivals[0], c.interval, 2 * kFrame + 1e-4f);
  for (std::size_t i = 1; i < arrivals.size(); ++i)
    EXPECT_NEAR(arrivals[i] - arrivals[i - 1], c.interval, kFrame + 1e-4f) << "item " << i + 1;
  // The third item fills the stack, which ends the service and clears the flag although the worker
  // has not left.
  EXPECT_FALSE(workerStack_->isTriggered);
  Wait(2.0f);
  EXPECT_EQ(Held(*workerStack_), 3);
  EXPECT_EQ(shelf_->storageCount, 3);
  const bool mines = c.type == ShelfType::Mines;
  EXPECT_EQ(pools_->bomb.ObjectPool.CountAll(), mines ? 0 : 3);
  EXPECT_EQ(pools_->mines.ObjectPool.CountAll(), mines ? 3 : 0);
}

// Mines are expected 0.2 s slower than the set pace: 0.25 + 0.2 = 0.45 s.
INSTANTIATE_TEST_SUITE_P(Shelves, ShelfPaceTest,
                         ::testing::Values(Pace{"Bombs", ShelfType::Bomb, kPace},
                                           Pace{"MinesTakeLonger", ShelfType::Mines, kPace + 0.2f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShelfTest, ThePlayerWaitsForTheRingThenGetsASteadyStream) {
  Enter(*playerStack_);
  Frames(2);
  EXPECT_TRUE(ringHolder_->activeSelf());
  // With the two frames before it, this makes 17 of the ring's 30 frames, a little over half,
  // hence the wide bounds on the fill.
  Wait(0.25f);
  EXPECT_GT(ring_->fillAmount(), 0.3f);
  EXPECT_LT(ring_->fillAmount(), 0.7f);
  Wait(0.25f);
  EXPECT_FALSE(ringHolder_->activeSelf());
  // The ring has run out but brings no item by itself; the first one comes a further interval
  // later.
  EXPECT_EQ(Held(*playerStack_), 0);
  Wait(kPace + 2 * kFrame);
  EXPECT_EQ(Held(*playerStack_), 1);
  Wait(2 * kPace);
  EXPECT_EQ(Held(*playerStack_), 3);
  EXPECT_FALSE(playerStack_->isTriggered);
}

TEST_F(ShelfTest, ThePlayerCrossingTheShelfInUnderHalfASecondGetsNothing) {
  Enter(*playerStack_);
  Wait(0.4f);
  Leave(*playerStack_);
  EXPECT_FALSE(playerStack_->isTriggered);
  EXPECT_FALSE(ringHolder_->activeSelf());
  // Goes well past the time the first item would have come, so the wait must really have been
  // cancelled and not just hidden. The total of 0 shows that nothing was even taken from the pool.
  Wait(2.0f);
  EXPECT_EQ(Held(*playerStack_), 0);
  EXPECT_EQ(pools_->bomb.ObjectPool.CountAll(), 0);
}

TEST_F(ShelfTest, ThePlayerLeavingMidStreamKeepsWhatItGot) {
  Enter(*playerStack_);
  // Ring, one interval and two frames of slack come to about 0.78 s, after the first item and
  // before the second, due at about 1 s.
  Wait(0.5f + kPace + 2 * kFrame);
  ASSERT_EQ(Held(*playerStack_), 1);
  Leave(*playerStack_);
  Wait(2.0f);
  EXPECT_EQ(Held(*playerStack_), 1);
}

TEST_F(ShelfTest, ThePlayerOnAMineShelfGetsNothingAndSeesNoRing) {
  SetType(ShelfType::Mines);
  Enter(*playerStack_);
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    // Checked after each frame, so that even a brief flash of the ring fails.
    ASSERT_FALSE(ringHolder_->activeSelf());
  }
  Wait(1.0f);
  EXPECT_EQ(Held(*playerStack_), 0);
  // Held until the player walks off, so no other shelf serves it meanwhile.
  EXPECT_TRUE(playerStack_->isTriggered);
  Leave(*playerStack_);
  EXPECT_FALSE(playerStack_->isTriggered);
}

// The two ways to be refused: carrying as many items as the limit of 3 allows, or having
// isTriggered already set when walking in.
struct Refusal {
  const char* name;
  int carried;
  bool alreadyServed;
};

class ShelfRefusalTest : public ShelfTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(ShelfRefusalTest, AWorkerThatCannotBeServedGetsNothing) {
  const Refusal& c = GetParam();
  // The carried items are loose objects and not from the pool, so the pool's total must still be 0
  // at the end.
  for (int i = 0; i < c.carried; ++i) workerStack_->AddToStack(Template<BombCollectible>("Held" + std::to_string(i)));
  workerStack_->isTriggered = c.alreadyServed;
  Enter(*workerStack_);
  Wait(1.0f);
  EXPECT_EQ(Held(*workerStack_), c.carried);
  // A refusal leaves the flag as it was: the shelf neither claims a full stack nor frees one that
  // something else has marked.
  EXPECT_EQ(workerStack_->isTriggered, c.alreadyServed);
  EXPECT_EQ(pools_->bomb.ObjectPool.CountAll(), 0);
}

INSTANTIATE_TEST_SUITE_P(Refusals, ShelfRefusalTest,
                         ::testing::Values(Refusal{"FullStack", 3, false}, Refusal{"ServedElsewhere", 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A worker's stack that names its kind is served only that kind; one that names none takes any.
TEST_F(ShelfTest, AWorkerIsServedOnlyTheKindItsStackCarries) {
  struct Case {
    const char* name;
    CollectibleType carries;
    ShelfType shelf;
    bool served;
  };
  const Case cases[] = {
      {"bomb carrier at a bomb shelf", CollectibleType::Bomb, ShelfType::Bomb, true},
      {"bomb carrier at a mine shelf", CollectibleType::Bomb, ShelfType::Mines, false},
      {"mine carrier at a mine shelf", CollectibleType::Mines, ShelfType::Mines, true},
      {"mine carrier at a bomb shelf", CollectibleType::Mines, ShelfType::Bomb, false},
      {"a stack that names no kind", CollectibleType::None, ShelfType::Mines, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new carrier for each row, so that no items or flag carry over from the one before.
    Stacker& carrier = Carrier(std::string("Carrier ") + c.name);
    carrier.carries = c.carries;
    SetType(c.shelf);
    Enter(carrier);
    // Read before any frame has run: the shelf decides on entry whether to serve, and a wrong kind
    // is not even marked.
    EXPECT_EQ(carrier.isTriggered, c.served);
    // Long enough for three items at the slower mine pace, 3 * 0.45 = 1.35 s.
    Wait(1.5f);
    Leave(carrier);
    ASSERT_EQ(Held(carrier), c.served ? 3 : 0);
    for (const engine::Ref<Collectible>& item : carrier._collectibles) {
      const bool mine = dynamic_cast<MinesCollectible*>(item.get()) != nullptr;
      EXPECT_EQ(mine, c.shelf == ShelfType::Mines);
    }
  }
}

TEST_F(ShelfTest, AColliderWithoutAStackIsIgnored) {
  engine::SceneObject& crate = scene().CreateObject("Crate");
  shelf_->OnTriggerEnter(crate.AddComponent<engine::BoxCollider>());
  shelf_->OnTriggerExit(*crate.GetComponent<engine::BoxCollider>());
  Wait(1.0f);
  EXPECT_EQ(pools_->bomb.ObjectPool.CountAll(), 0);
}

TEST_F(ShelfTest, AWorkerLeavingDuringTheWaitStillGetsThatOneItem) {
  Enter(*workerStack_);
  // The worker leaves 0.1 s into a 0.25 s wait, and the item already on its way still arrives. The
  // last second shows that no other follows. A player leaving mid-stream, by contrast, gets
  // nothing more.
  Wait(0.1f);
  Leave(*workerStack_);
  Wait(kPace);
  EXPECT_EQ(Held(*workerStack_), 1);
  Wait(1.0f);
  EXPECT_EQ(Held(*workerStack_), 1);
}

TEST_F(ShelfTest, AWorkerWalkingOffDoesNotCancelThePlayersWait) {
  Enter(*playerStack_);
  Wait(0.1f);
  Enter(*workerStack_);
  Wait(0.1f);
  Leave(*workerStack_);
  EXPECT_TRUE(ringHolder_->activeSelf());
  // Together with the two waits of 0.1 s this completes the 0.5 s ring, then adds one interval and
  // some slack. The worker's coming and going must not have shifted the player's time.
  Wait(0.3f + kPace + 2 * kFrame);
  EXPECT_EQ(Held(*playerStack_), 1);
}

// Only the chain of the latest visit serves: the first item comes at the usual time after walking
// in again and the next one a full interval later.
TEST_F(ShelfTest, WalkingOffAndBackDuringAWaitStillServesAtTheShelfsPace) {
  struct Case {
    const char* name;
    Stacker* carrier;
    float firstItem;  // after walking in again
  };
  for (const Case& c : {Case{"worker", workerStack_, kPace}, Case{"player", playerStack_, 0.5f + kPace}}) {
    SCOPED_TRACE(c.name);
    // More than one second of service can deliver at 0.25 s an item, so a full stack does not end
    // the run early.
    c.carrier->MAX_CAPACITY = 10;
    Enter(*c.carrier);
    // The worker leaves after 0.15 s, the player after 0.65 s with the ring already done. If the
    // worker's old chain survived, its item would land about 0.07 s after walking in again instead
    // of at 0.25 s.
    Wait(c.firstItem - 0.1f);  // a chain is waiting for its first item
    Leave(*c.carrier);
    Frames(2);
    Enter(*c.carrier);
    std::vector<float> arrivals;
    for (int frame = 1; frame <= 60; ++frame) {
      Frames(1);
      if (Held(*c.carrier) > static_cast<int>(arrivals.size())) arrivals.push_back(static_cast<float>(frame) * kFrame);
    }
    ASSERT_GE(arrivals.size(), 2u);
    EXPECT_NEAR(arrivals[0], c.firstItem, 2 * kFrame + 1e-4f);
    EXPECT_NEAR(arrivals[1] - arrivals[0], kPace, kFrame + 1e-4f);
    Leave(*c.carrier);
  }
}

TEST_F(ShelfTest, OnlyAWorkerTakesTheCarryingPoseWithItsItem) {
  auto* controller = engine::reflect::AssetDatabase::Load<engine::AnimatorController>("anim/Humanoid.controller.json");
  ASSERT_NE(controller, nullptr);
  for (Stacker* carrier : {workerStack_, playerStack_}) {
    auto& animator = carrier->sceneObject().AddComponent<engine::Animator>();
    animator.SetController(controller);
    carrier->_anim = &animator;
  }
  Frames(1);
  // Empty-handed at first.
  for (Stacker* carrier : {workerStack_, playerStack_})
    carrier->_anim->SetLayerWeight(ResourceManager::kCarryingLayer, 0.0f);
  Enter(*workerStack_);
  Enter(*playerStack_);
  // By now the worker has items from about 0.25, 0.5 and 0.75 s, while the player, held back by
  // the ring, has just received the first.
  Wait(0.5f + kPace + 2 * kFrame);
  ASSERT_EQ(Held(*workerStack_), 3);
  ASSERT_EQ(Held(*playerStack_), 1);
  EXPECT_EQ(workerStack_->_anim->GetLayerWeight(ResourceManager::kCarryingLayer), 1.0f);
  EXPECT_EQ(playerStack_->_anim->GetLayerWeight(ResourceManager::kCarryingLayer), 0.0f);
}

TEST_F(ShelfTest, TheSpawnPointShrinksAtEachTakeAndPopsBack) {
  // With room for one item there is a single take, so no later one shrinks the point again while
  // it pops back.
  workerStack_->MAX_CAPACITY = 1;
  Enter(*workerStack_);
  Wait(kPace + 2 * kFrame);
  ASSERT_EQ(Held(*workerStack_), 1);
  EXPECT_EQ(spawn_->localScale(), Vec3(0.0f));
  Wait(0.5f);
  EXPECT_EQ(spawn_->localScale(), Vec3(2.0f));
}

TEST_F(ShelfTest, RandomSpawnPointsServeInTurnAndPopBackToTheFirstPointsScale) {
  std::vector<engine::NodeRef> points;
  for (int i = 0; i < 3; ++i) {
    Node& point = scene().CreateObject("RandomSpawn" + std::to_string(i), &shelf_->node()).node();
    point.SetLocalPosition(Vec3(static_cast<float>(i), 1.0f, 1.0f));
    points.emplace_back(point);
  }
  // Set after the shelf's start, and the points are given no scale of their own. The 2 they pop
  // back to must therefore come from the scale remembered from the first spawn point.
  FieldOf<std::vector<engine::NodeRef>>(*shelf_, "randomSpawns") = points;
  workerStack_->MAX_CAPACITY = 12;
  takeSpeed_.Value = 1.0f;  // each point pops back before the next take
  Enter(*workerStack_);

  std::vector<int> chosen(points.size(), 0);
  for (int item = 1; item <= 12; ++item) {
    // Steps to the next item, giving up after 120 frames, which is twice the interval of 1 s.
    for (int frame = 0; frame < 120 && Held(*workerStack_) < item; ++frame) Frames(1);
    ASSERT_EQ(Held(*workerStack_), item);
    // Looks for the point that served this item by its zero scale. The value stays -1 if none
    // shrank, which the assertion below catches.
    int shrunk = -1;
    for (std::size_t i = 0; i < points.size(); ++i)
      if (points[i]->localScale() == Vec3(0.0f)) shrunk = static_cast<int>(i);
    ASSERT_GE(shrunk, 0) << "item " << item;
    ++chosen[static_cast<std::size_t>(shrunk)];
    // Once random points are set, the ordinary spawn point is no longer used and keeps its size.
    EXPECT_EQ(spawn_->localScale(), Vec3(2.0f));
    Wait(0.55f);
    EXPECT_EQ(points[static_cast<std::size_t>(shrunk)]->localScale(), Vec3(2.0f));
  }
  // Asks just that each point served at least once in the twelve takes, whatever the order.
  for (std::size_t i = 0; i < points.size(); ++i) EXPECT_GT(chosen[i], 0) << "spawn point " << i;
}

TEST_F(ShelfTest, AnEmptyPoolEndsTheServiceAndFreesTheCarrier) {
  // Nothing has been pooled yet, so without a template the pool has no item to give.
  pools_->bomb.template_ = {};
  Enter(*workerStack_);
  Wait(kPace + 2 * kFrame);
  EXPECT_EQ(Held(*workerStack_), 0);
  // The flag is cleared although the stack is still empty, so the carrier is not left marked as
  // being served.
  EXPECT_FALSE(workerStack_->isTriggered);
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "Shelf Shelf got no item from its pool; it stops serving."));
}

}  // namespace
