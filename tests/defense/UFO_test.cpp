#include "defense/UFO.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "EnemyFixture.h"
#include "defense/BombCollectible.h"
#include "defense/IBombSupplier.h"
#include "defense/MinesCollectible.h"
#include "framework/AnimatorParams.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/reflect/Instantiate.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Text.h"
#include "player/PlayerController.h"
#include "player/Stacker.h"

using engine::Vec3;

namespace {

// Timed checks allow one frame of slack (a wait ends on the first frame after it has elapsed),
// and one physics step more where a physics-step tween or a trigger is involved.
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kSlack = kFrame * 1.05f;
constexpr float kStepSlack = kSlack + engine::Time::kPhysicsStep;

float Now() { return engine::Time::time(); }

// A hired bomb helper as far as a station sees it: it counts when it is held and when it is sent
// back.
class FakeSupplier : public engine::Component, public IBombSupplier {
 public:
  void HoldForUnloading() override { held.push_back(Now()); }
  void GotoPickup() override { sentBack.push_back(Now()); }
  std::vector<float> held;
  std::vector<float> sentBack;
};

// UFOs standing on their pads as a level sets them up: the craft (kinematic body, a 4 m loading
// box around it and the throwing sphere of 2.5 m), the model 1 m up with the rider on it, the
// label 3 m up, and a solid body collider. The player, the pools and the wallet come from the
// enemy fixture; the player is far off at (0, 0, -6) unless a test moves it.
class UfoFixture : public enemy_test::EnemyFixture {
 protected:
  struct Rig {
    UFO* ufo = nullptr;
    engine::Node* pad = nullptr;
    engine::Node* model = nullptr;
    engine::Text* label = nullptr;
    engine::SceneObject* rider = nullptr;
  };

  // Built inactive, and shown once the test has set it up (`Show`), as a level shows a UFO its
  // zone unlocks; `preload` bombs are put in by the level.
  Rig MakeUfo(const std::string& name, const Vec3& at, int capacity, float rate = 1.0f, bool rider = true,
              int preload = 0) {
    Rig rig;
    engine::SceneObject& pad = scene().CreateObject(name + " pad");
    pad.SetActive(false);
    pad.node().SetPosition(at);
    rig.pad = &pad.node();
    engine::SceneObject& craft = scene().CreateObject(name, &pad.node());
    auto& body = craft.AddComponent<engine::Rigidbody>();
    body.SetIsKinematic(true);
    body.SetUseGravity(false);
    auto& loading = craft.AddComponent<engine::BoxCollider>();
    loading.SetIsTrigger(true);
    loading.SetCenter(Vec3(0.0f, 1.0f, 0.0f));
    loading.SetSize(Vec3(4.0f, 2.0f, 4.0f));
    rig.ufo = &craft.AddComponent<UFO>();
    UFO& ufo = *rig.ufo;
    ufo.maxCapacity = capacity;
    ufo.bombingRate = rate;
    ufo.returnSpeed = 6.0f;
    ufo._rb = &body;
    engine::SceneObject& zone = scene().CreateObject("BombingZone", &craft.node());
    auto& sphere = zone.AddComponent<engine::SphereCollider>();
    sphere.SetIsTrigger(true);
    sphere.SetRadius(2.5f);
    ufo.bombingTrigger = &sphere;
    engine::SceneObject& model = scene().CreateObject("Model", &craft.node());
    model.node().SetLocalPosition(Vec3(0.0f, UFO::kLandedHeight, 0.0f));
    ufo.UFOModel = &model.node();
    rig.model = &model.node();
    engine::SceneObject& hull = scene().CreateObject("Hull", &model.node());
    ufo.collisionCollider = &hull.AddComponent<engine::BoxCollider>();
    if (rider) {
      engine::SceneObject* figure = engine::Instantiate("characters/Humanoid", &model.node());
      EXPECT_NE(figure, nullptr);
      figure->SetName("Rider");
      figure->SetActive(false);
      ufo._operator = figure->GetComponent<engine::Animator>();
      rig.rider = figure;
    }
    engine::SceneObject& canvas = scene().CreateObject("Label", &craft.node());
    canvas.node().SetLocalPosition(Vec3(0.0f, 3.0f, 0.0f));
    canvas.node().SetLocalEulerAngles(Vec3(0.0f, 30.0f, 0.0f));
    ufo.capacityCanvas = &canvas.node();
    rig.label = &canvas.AddComponent<engine::Text>();
    ufo.capacityText = rig.label;
    for (int i = 0; i < preload; ++i) ufo._BombCollectibles.emplace_back(&RealBomb());
    return rig;
  }
  static void Show(const Rig& rig) { rig.pad->sceneObject().SetActive(true); }

  BombCollectible& PlainBomb(const std::string& name) {
    return scene().CreateObject(name).AddComponent<BombCollectible>();
  }
  // The shipped bomb, with its trigger and body.
  BombCollectible& RealBomb() {
    engine::SceneObject* bomb = engine::Instantiate("items/Bomb");
    EXPECT_NE(bomb, nullptr);
    return *bomb->GetComponent<BombCollectible>();
  }

  // A character with a 1 m body, moved by its node, carrying `bombs` bombs.
  Stacker& Carrier(const std::string& name, const Vec3& at, int bombs) {
    engine::SceneObject& object = scene().CreateObject(name);
    object.node().SetPosition(at);
    object.AddComponent<engine::BoxCollider>();
    object.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
    Stacker& stacker = object.AddComponent<Stacker>();
    engine::SceneObject& point = scene().CreateObject("StackPoint", &object.node());
    point.node().SetLocalPosition(Vec3(0.0f, 1.0f, -0.4f));
    stacker._stackPoint = &point.node();
    stacker.MAX_CAPACITY = 20;
    for (int i = 0; i < bombs; ++i) stacker.AddToStack(PlainBomb(name + " bomb " + std::to_string(i)));
    return stacker;
  }

  // The player's own stack.
  Stacker& PlayerCarrier(const Vec3& at, int bombs) {
    Stacker& stacker = Carrier("PlayerStack", at, 0);
    player_->node().SetPosition(at);
    stacker.sceneObject().SetTag("Player");
    player_->_Stacker = &stacker;
    for (int i = 0; i < bombs; ++i) stacker.AddToStack(PlainBomb("player bomb " + std::to_string(i)));
    return stacker;
  }

  static void MoveTo(Stacker& carrier, const Vec3& at) {
    carrier.node().SetPosition(at);
    carrier.sceneObject().GetComponent<engine::Rigidbody>()->WakeUp();
  }

  // Where the next bomb lands: 1.5 m ahead of the craft.
  static Vec3 Landing(const UFO& ufo) { return ufo.node().position() + ufo.node().forward() * UFO::kThrowReach; }

  // Keeps the first enemy still standing on the spot the UFO throws at, frame by frame; the
  // others wait where they are, so that each throw finds one enemy under it.
  static void KeepUnder(const UFO& ufo, std::vector<enemy_test::EnemyRig>& enemies) {
    for (enemy_test::EnemyRig& rig : enemies) {
      if (rig.IsDown()) continue;
      rig.root().SetPosition(Landing(ufo));
      rig.rb->WakeUp();
      return;
    }
  }

  // Steps frame by frame for `seconds`, running `each` after every frame.
  void Run(float seconds, const std::function<void()>& each) {
    const int frames = static_cast<int>(std::ceil(seconds / kFrame));
    for (int i = 0; i < frames; ++i) {
      Frames(1);
      each();
    }
  }

  static int Held(const UFO& ufo) { return static_cast<int>(ufo._BombCollectibles.size()); }
};

// ---- loading and take-off -------------------------------------------------------------------

// Loading stops at the capacity; the carrier keeps the rest. The take-off begins 1 s after the
// bomb that fills it: the model rises from 1.7 s to 2.7 s, and only then does the UFO fly.
TEST_F(UfoFixture, LoadsOneBombEveryPaceUpToItsCapacityAndRisesOnTheFullTimetable) {
  Rig rig = MakeUfo("Ufo", Vec3(0.0f), 4);
  Show(rig);
  Frames(1);
  EXPECT_EQ(rig.label->text(), "0/4");
  Stacker& carrier = Carrier("Carrier", Vec3(0.0f, 0.0f, 1.0f), 6);
  std::vector<float> loaded;
  std::vector<std::string> labels;
  float full = -1.0f, rising = -1.0f, flying = -1.0f, heightWhenFlying = 0.0f;
  bool landedWhileRising = true;
  Run(4.0f, [&] {
    while (static_cast<int>(loaded.size()) < Held(*rig.ufo)) {
      loaded.push_back(Now());
      labels.push_back(rig.label->text());
    }
    if (full < 0.0f && Held(*rig.ufo) == 4) full = Now();
    const float y = rig.model->localPosition().y;
    if (rising < 0.0f && y > UFO::kLandedHeight + 1e-3f) rising = Now();
    if (flying < 0.0f && rig.ufo->isDriving) {
      flying = Now();
      heightWhenFlying = y;
    }
    if (rising > 0.0f && flying < 0.0f) landedWhileRising &= rig.ufo->IsLanded();
  });
  ASSERT_EQ(loaded.size(), 4u);
  for (std::size_t k = 0; k < loaded.size(); ++k) {
    SCOPED_TRACE("bomb " + std::to_string(k));
    EXPECT_NEAR(loaded[k] - loaded[0], UFO::kPutInterval * static_cast<float>(k), kSlack);
    EXPECT_EQ(labels[k], std::to_string(k + 1) + "/4") << "counted at once";
  }
  EXPECT_EQ(carrier._collectibles.size(), 2u) << "the carrier keeps what does not fit";
  EXPECT_FALSE(carrier.isTriggered) << "the delivery is over";
  for (const engine::Ref<BombCollectible>& bomb : rig.ufo->_BombCollectibles) {
    EXPECT_EQ(bomb->node().parent(), &rig.ufo->node());
    EXPECT_FALSE(bomb->sceneObject().activeSelf()) << "hidden inside once it has jumped in";
  }
  EXPECT_NEAR(rising - full, UFO::kTakeOffWait + UFO::kLiftDelay, kStepSlack);
  EXPECT_NEAR(flying - full, UFO::kTakeOffWait + UFO::kLiftDelay + UFO::kLiftTime, kStepSlack);
  EXPECT_EQ(heightWhenFlying, UFO::kFlightHeight) << "flying once the model is up";
  EXPECT_TRUE(landedWhileRising) << "it counts as landed while it rises";
  EXPECT_FALSE(rig.ufo->IsLanded());
  EXPECT_FALSE(rig.label->sceneObject().activeSelf()) << "the label is hidden while it is away";
  EXPECT_EQ(rig.ufo->bombingTrigger->center(), UFO::kFlyingTriggerCentre);
}

TEST_F(UfoFixture, StartsLandedWithItsRiderOnBoardAndTheBodyColliderOff) {
  Rig rig = MakeUfo("Ufo", Vec3(0.0f), 5);
  Show(rig);
  Frames(1);
  UFO& ufo = *rig.ufo;
  EXPECT_TRUE(ufo.IsLanded());
  EXPECT_FALSE(ufo.isDriving);
  EXPECT_TRUE(ufo.isOperatorUnlock);
  EXPECT_FALSE(ufo.collisionCollider->enabled());
  ASSERT_NE(rig.rider, nullptr);
  EXPECT_TRUE(rig.rider->activeSelf());
  EXPECT_EQ(ufo._animator.get(), ufo._operator.get());
  EXPECT_EQ(ufo._operator->GetLayerWeight(2), 1.0f) << "the riding pose";
  EXPECT_EQ(ufo.bombingTrigger->center(), Vec3(0.0f));
  EXPECT_TRUE(engine::Prefs::HasKey("Ufo1"));
  EXPECT_EQ(engine::Prefs::GetInt("Ufo1"), 0);
}

// The UFO takes bombs only; anything else on a stack stays there and ends the delivery.
TEST_F(UfoFixture, TakesBombsOnlyAndStopsAtTheFirstOtherItem) {
  struct Case {
    const char* name;
    int bombsUnderTheMine;
    int bombsOnTop;
    int loaded;
  };
  const Case cases[] = {{"a mine on top", 2, 0, 0}, {"bombs over a mine", 1, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Rig rig = MakeUfo("Ufo", Vec3(0.0f), 6);
    Show(rig);
    Frames(1);
    Stacker& carrier = Carrier("Carrier", Vec3(0.0f, 0.0f, 20.0f), c.bombsUnderTheMine);
    carrier.AddToStack(scene().CreateObject("Mine").AddComponent<MinesCollectible>());
    for (int i = 0; i < c.bombsOnTop; ++i) carrier.AddToStack(PlainBomb("top " + std::to_string(i)));
    MoveTo(carrier, Vec3(0.0f, 0.0f, 1.0f));
    Seconds(1.0f);
    EXPECT_EQ(Held(*rig.ufo), c.loaded);
    EXPECT_EQ(rig.label->text(), std::to_string(c.loaded) + "/6");
    ASSERT_FALSE(carrier._collectibles.empty());
    EXPECT_NE(dynamic_cast<MinesCollectible*>(carrier._collectibles.back().get()), nullptr);
    EXPECT_FALSE(carrier.isTriggered);
  }
}

// ---- a supplying worker ---------------------------------------------------------------------

// It is held (once per delivery) and looked at once a second; the look that finds its stack
// empty sends it back, once, even when it walked out and in again meanwhile.
TEST_F(UfoFixture, AWorkerIsHeldUntilItsStackIsEmptyThenSentBackOnce) {
  Rig rig = MakeUfo("Ufo", Vec3(0.0f), 10);
  Show(rig);
  Frames(1);
  Stacker& worker = Carrier("Worker", Vec3(0.0f, 0.0f, 20.0f), 3);
  auto& supplier = worker.sceneObject().AddComponent<FakeSupplier>();
  MoveTo(worker, Vec3(0.0f, 0.0f, 1.0f));
  Frames(2);
  ASSERT_EQ(supplier.held.size(), 1u);
  const float entered = supplier.held[0];
  // Out and back in while the bombs are still going.
  MoveTo(worker, Vec3(0.0f, 0.0f, 20.0f));
  Frames(3);
  MoveTo(worker, Vec3(0.0f, 0.0f, 1.0f));
  Seconds(3.0f);
  EXPECT_TRUE(worker._collectibles.empty());
  EXPECT_EQ(Held(*rig.ufo), 3);
  ASSERT_EQ(supplier.sentBack.size(), 1u) << "one look-up chain per worker";
  EXPECT_NEAR(supplier.sentBack[0] - entered, UFO::kWorkerCheck, kStepSlack) << "the second look finds it empty";
  EXPECT_EQ(supplier.held.size(), 1u) << "walking back in during its own delivery starts no second one";
}

TEST_F(UfoFixture, ThePlayerIsNeitherHeldNorSentBack) {
  Rig rig = MakeUfo("Ufo", Vec3(0.0f), 10);
  Show(rig);
  Frames(1);
  Stacker& stack = PlayerCarrier(Vec3(0.0f, 0.0f, 20.0f), 2);
  auto& supplier = stack.sceneObject().AddComponent<FakeSupplier>();
  MoveTo(stack, Vec3(0.0f, 0.0f, 1.0f));
  Seconds(2.0f);
  EXPECT_EQ(Held(*rig.ufo), 2);
  EXPECT_TRUE(supplier.held.empty());
  EXPECT_TRUE(supplier.sentBack.empty());
}

// ---- away and back --------------------------------------------------------------------------

// Nothing to throw: it rises and comes straight down again. A carrier that walks onto the spot
// meanwhile loads nothing; once it is down, a worker standing there is loaded at once while the
// player has to step out and in.
TEST_F(UfoFixture, ACarrierOnTheSpotWhileItIsAwayLoadsOnlyAfterTheLandingAndOnlyIfNotThePlayer) {
  struct Case {
    const char* name;
    bool player;
    bool supplier;
    int loadedOnLanding;
  };
  const Case cases[] = {
      {"a worker", false, true, 3},
      {"another carrier", false, false, 3},
      {"the player", true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Rig rig = MakeUfo("Ufo", Vec3(0.0f), 5);
    Show(rig);
    Frames(1);
    rig.ufo->GotoDrive();
    Seconds(UFO::kLiftDelay + UFO::kLiftTime + 0.1f);
    ASSERT_FALSE(rig.ufo->IsLanded());
    EXPECT_FALSE(rig.ufo->isDriving) << "a flight without bombs turns back at once";
    Stacker& carrier = c.player ? PlayerCarrier(Vec3(0.0f, 0.0f, 20.0f), 3) : Carrier("Carrier", Vec3(0.0f, 0.0f, 20.0f), 3);
    FakeSupplier* supplier = c.supplier ? &carrier.sceneObject().AddComponent<FakeSupplier>() : nullptr;
    MoveTo(carrier, Vec3(0.0f, 0.0f, 1.0f));
    Frames(3);
    EXPECT_EQ(Held(*rig.ufo), 0) << "nothing loads while it is away";
    for (int frame = 0; frame < 180 && !rig.ufo->IsLanded(); ++frame) Frames(1);
    ASSERT_TRUE(rig.ufo->IsLanded());
    EXPECT_NEAR(rig.model->localPosition().y, UFO::kLandedHeight, 1e-3f);
    EXPECT_TRUE(rig.label->sceneObject().activeSelf());
    Seconds(1.5f);
    EXPECT_EQ(Held(*rig.ufo), c.loadedOnLanding);
    if (supplier) {
      EXPECT_EQ(supplier->held.size(), 1u);
      EXPECT_EQ(supplier->sentBack.size(), 1u);
    }
    if (c.player) {
      MoveTo(carrier, Vec3(0.0f, 0.0f, 20.0f));
      Frames(3);
      MoveTo(carrier, Vec3(0.0f, 0.0f, 1.0f));
      Seconds(1.0f);
      EXPECT_EQ(Held(*rig.ufo), 3) << "stepping out and in loads it";
    }
  }
}

// ---- throwing -------------------------------------------------------------------------------

// With enemies under it the rider throws: the bomb shows in the right forearm 0.1 s in, leaves at
// 0.4 s, lands 0.5 s later and blasts; the next throw starts the bombing rate after each blast.
// The last bomb's release starts the flight back, before its blast; the label counts down.
TEST_F(UfoFixture, ThrowsOnTheTimetableWhileEnemiesStayUnderItAndTurnsBackAtTheLastRelease) {
  Rig rig = MakeUfo("Ufo", Vec3(0.0f), 3, 0.6f, true, 3);
  UFO& ufo = *rig.ufo;
  Show(rig);
  const std::vector<engine::Ref<BombCollectible>> bombs = ufo._BombCollectibles;
  Frames(1);
  std::vector<enemy_test::EnemyRig> enemies;
  for (int i = 0; i < 3; ++i) enemies.push_back(SpawnChasing(Vec3(30.0f + 3.0f * i, 0.0f, 0.0f), "Enemy" + std::to_string(i)));
  for (int frame = 0; frame < 240 && !ufo.isDriving; ++frame) Frames(1);
  ASSERT_TRUE(ufo.isDriving);

  struct Throw {
    float start = -1, shown = -1, released = -1, blasted = -1;
    bool inHand = false, throwing = false, drivingAtRelease = false;
    std::string label;
  };
  std::vector<Throw> throws(3);
  const engine::Node* arm = ufo._operator->GetBoneTransform(engine::HumanBone::RightLowerArm);
  ASSERT_NE(arm, nullptr);
  Run(8.0f, [&] {
    // While a bomb flies the enemy waits where it will land.
    bool inFlight = false;
    for (const Throw& t : throws) inFlight |= t.released >= 0 && t.blasted < 0;
    if (!inFlight) KeepUnder(ufo, enemies);
    for (std::size_t k = 0; k < 3; ++k) {
      Throw& t = throws[k];
      const BombCollectible* bomb = bombs[2 - k].get();  // the last one goes first
      ASSERT_NE(bomb, nullptr);
      if (t.start < 0 && Held(ufo) == static_cast<int>(2 - k)) {
        t.start = Now();
        t.inHand = bomb->node().parent() == arm;
        t.throwing = ufo._animator->GetBool(KORVEL::AnimatorParams::Throw);
        t.label = rig.label->text();
      }
      if (t.start >= 0 && t.shown < 0 && bomb->sceneObject().activeSelf()) t.shown = Now();
      if (t.shown >= 0 && t.released < 0 && bomb->node().parent() == nullptr) {
        t.released = Now();
        t.drivingAtRelease = ufo.isDriving;
      }
      if (t.released >= 0 && t.blasted < 0 && !bomb->sceneObject().activeSelf()) t.blasted = Now();
    }
  });
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE("throw " + std::to_string(k));
    const Throw& t = throws[k];
    ASSERT_GE(t.blasted, 0.0f);
    EXPECT_TRUE(t.inHand) << "held in the rider's right forearm";
    EXPECT_TRUE(t.throwing);
    EXPECT_EQ(t.label, std::to_string(2 - k) + "/3");
    EXPECT_NEAR(t.shown - t.start, UFO::kShowBombAt, kSlack);
    EXPECT_NEAR(t.released - t.start, UFO::kReleaseAt, kSlack);
    EXPECT_NEAR(t.blasted - t.released, UFO::kThrowFlight, kStepSlack);
    if (k > 0) {
      EXPECT_NEAR(t.start - throws[k - 1].blasted, 0.6f, kStepSlack) << "the pause follows each blast";
    }
    EXPECT_EQ(t.drivingAtRelease, k < 2) << "the last release turns it back";
  }
  EXPECT_FALSE(ufo._animator->GetBool(KORVEL::AnimatorParams::Throw));
  int down = 0;
  for (const enemy_test::EnemyRig& enemy : enemies) down += enemy.IsDown() ? 1 : 0;
  EXPECT_EQ(down, 3) << "every throw blasted the enemy under it";
}

// The bomb is no cannon bomb: passing through an enemy on its way sets nothing off; it blasts
// where its jump ends, 1.5 m ahead of the craft as it was at the release.
TEST_F(UfoFixture, AThrownBombBlastsWhereItsJumpEndsAndNotOnTheWay) {
  Rig rig = MakeUfo("Ufo", Vec3(0.0f), 1, 0.6f, true, 1);
  UFO& ufo = *rig.ufo;
  Show(rig);
  const engine::Ref<BombCollectible> bomb = ufo._BombCollectibles.front();
  Frames(1);
  enemy_test::EnemyRig target = SpawnChasing(Vec3(30.0f, 0.0f, 0.0f), "Target");
  for (int frame = 0; frame < 240 && !ufo.isDriving; ++frame) Frames(1);
  ASSERT_TRUE(ufo.isDriving);
  std::vector<enemy_test::EnemyRig> under{target};
  float released = -1.0f, blasted = -1.0f, down = -1.0f;
  Vec3 landing(0.0f);
  Run(3.0f, [&] {
    if (released < 0.0f) KeepUnder(ufo, under);
    if (released < 0.0f && bomb && bomb->node().parent() == nullptr && bomb->sceneObject().activeSelf()) {
      released = Now();
      landing = Landing(ufo);
      // The enemy stands right under the last part of the bomb's way down.
      target.root().SetPosition(landing);
      target.rb->WakeUp();
    }
    if (released >= 0.0f && blasted < 0.0f && bomb && !bomb->sceneObject().activeSelf()) blasted = Now();
    if (down < 0.0f && target.IsDown()) down = Now();
  });
  ASSERT_GE(released, 0.0f);
  ASSERT_GE(blasted, 0.0f);
  EXPECT_NEAR(blasted - released, UFO::kThrowFlight, kStepSlack) << "no blast on the way";
  EXPECT_NEAR(down, blasted, kStepSlack);
  EXPECT_LT(glm::length(bomb->node().position() - landing), 1e-3f) << "it blasts where the jump ends";
}

// Each UFO waits its own bombing rate: a pause of one never cancels or shortens the other's.
TEST_F(UfoFixture, TwoUfosKeepSeparatePauses) {
  Rig fast = MakeUfo("Fast", Vec3(-8.0f, 0.0f, 0.0f), 3, 0.5f, true, 3);
  Rig slow = MakeUfo("Slow", Vec3(8.0f, 0.0f, 0.0f), 3, 1.5f, true, 3);
  Show(fast);
  Show(slow);
  Frames(1);
  std::vector<enemy_test::EnemyRig> underFast, underSlow;
  for (int i = 0; i < 3; ++i) {
    underFast.push_back(SpawnChasing(Vec3(-30.0f - 3.0f * i, 0.0f, 0.0f), "F" + std::to_string(i)));
    underSlow.push_back(SpawnChasing(Vec3(30.0f + 3.0f * i, 0.0f, 0.0f), "S" + std::to_string(i)));
  }
  for (int frame = 0; frame < 240 && !(fast.ufo->isDriving && slow.ufo->isDriving); ++frame) Frames(1);
  std::vector<float> fastThrows, slowThrows;
  int fastHeld = 3, slowHeld = 3;
  Run(7.0f, [&] {
    KeepUnder(*fast.ufo, underFast);
    KeepUnder(*slow.ufo, underSlow);
    for (; Held(*fast.ufo) < fastHeld; --fastHeld) fastThrows.push_back(Now());
    for (; Held(*slow.ufo) < slowHeld; --slowHeld) slowThrows.push_back(Now());
  });
  ASSERT_EQ(fastThrows.size(), 3u);
  ASSERT_EQ(slowThrows.size(), 3u);
  const float cycle = UFO::kReleaseAt + UFO::kThrowFlight;
  for (std::size_t k = 1; k < 3; ++k) {
    EXPECT_NEAR(fastThrows[k] - fastThrows[k - 1], cycle + 0.5f, 2.0f * kStepSlack) << "fast " << k;
    EXPECT_NEAR(slowThrows[k] - slowThrows[k - 1], cycle + 1.5f, 2.0f * kStepSlack) << "slow " << k;
  }
}

// ---- guards -----------------------------------------------------------------------------------

// One trip from the spot and back onto it: the operator takes it towards the player, a second
// take-off call while it rises or flies changes nothing (its landing spot stays), the last throw
// turns it back, and a return speed that is not above 0 is taken as the operator's with a warning.
TEST_F(UfoFixture, ATripEndsBackOnItsOwnSpotWhateverTakeOffCallsComeMeanwhile) {
  struct Case {
    const char* name;
    float returnSpeed;
    float flownBack;  // m/s
    bool warned;
  };
  const Case cases[] = {{"its own speed", 6.0f, 6.0f, false}, {"no speed", 0.0f, UFO::kOperatorSpeed, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    log_.Clear();
    const Vec3 spot(0.0f, 0.0f, 2.0f);
    player_->node().SetPosition(Vec3(30.0f, 0.0f, 2.0f));
    Rig rig = MakeUfo("Ufo", spot, 1, 0.5f, true, 1);
    UFO& ufo = *rig.ufo;
    ufo.returnSpeed = c.returnSpeed;
    Show(rig);
    Frames(1);
    EXPECT_EQ(log_.Count(engine::LogLevel::Warning, "UFO Ufo pad/Ufo: returnSpeed 0 is not above 0; it flies back at 4 m/s"),
              c.warned ? 1u : 0u);
    Seconds(1.2f);
    ufo.GotoDrive();  // while it rises
    for (int frame = 0; frame < 120 && !ufo.isDriving; ++frame) Frames(1);
    ASSERT_TRUE(ufo.isDriving);
    EXPECT_NEAR(rig.model->localPosition().y, UFO::kFlightHeight, 1e-3f);
    Seconds(2.0f);
    EXPECT_GT(ufo.node().position().x, spot.x + 4.0f) << "the operator heads for the player";
    ufo.GotoDrive();  // while it flies
    EXPECT_TRUE(ufo.isDriving);
    EXPECT_NEAR(glm::length(ufo.initialPosition - spot), 0.0f, 1e-4f);
    std::vector<enemy_test::EnemyRig> enemies{SpawnChasing(Vec3(60.0f, 0.0f, 0.0f))};
    float turnedBack = -1.0f, home = -1.0f;
    Vec3 from(0.0f);
    Run(20.0f, [&] {
      if (turnedBack < 0.0f) KeepUnder(ufo, enemies);
      if (turnedBack < 0.0f && !ufo.isDriving) {
        turnedBack = Now();
        from = ufo.node().position();
      }
      if (turnedBack >= 0.0f && home < 0.0f && glm::length(ufo.node().position() - spot) < 1e-3f) home = Now();
      if (home >= 0.0f && ufo.IsLanded()) return;
    });
    ASSERT_GE(home, 0.0f);
    EXPECT_NEAR(home - turnedBack, glm::length(from - spot) / c.flownBack, 3.0f * kStepSlack);
    EXPECT_TRUE(ufo.IsLanded());
    EXPECT_LT(glm::length(ufo.node().position() - spot), 1e-3f) << "back on its own spot";
    EXPECT_NEAR(ufo.node().forward().z, 1.0f, 1e-4f) << "facing the way it stood";
    EXPECT_EQ(rig.label->text(), "0/1");
    EXPECT_TRUE(ufo._rb->isKinematic());
  }
}

// A UFO hidden in the middle of a throw (its level is put away) is shown again standing on its
// pad: nothing of its trip goes on, the bomb that was in the hand is back in its pool, and it
// loads again.
TEST_F(UfoFixture, HiddenWhileAwayItIsBackOnItsPadWhenShownAgain) {
  const Vec3 spot(0.0f, 0.0f, 2.0f);
  player_->node().SetPosition(Vec3(30.0f, 0.0f, 2.0f));
  Rig rig = MakeUfo("Ufo", spot, 2, 0.5f, true, 2);
  UFO& ufo = *rig.ufo;
  Show(rig);
  Frames(1);
  std::vector<enemy_test::EnemyRig> enemies{SpawnChasing(Vec3(60.0f, 0.0f, 0.0f))};
  for (int frame = 0; frame < 240 && !ufo.isDriving; ++frame) Frames(1);
  Seconds(1.0f);
  const engine::Ref<BombCollectible> inHand = ufo._BombCollectibles.back();
  for (int frame = 0; frame < 120 && Held(ufo) == 2; ++frame) {
    KeepUnder(ufo, enemies);
    Frames(1);
  }
  ASSERT_EQ(Held(ufo), 1) << "a throw is under way";
  ASSERT_EQ(inHand->node().parent(), ufo._operator->GetBoneTransform(engine::HumanBone::RightLowerArm));

  rig.pad->sceneObject().SetActive(false);
  Seconds(2.0f);
  Show(rig);
  Frames(1);
  EXPECT_TRUE(ufo.IsLanded());
  EXPECT_FALSE(ufo.isDriving);
  EXPECT_LT(glm::length(ufo.node().position() - spot), 1e-3f);
  EXPECT_NEAR(rig.model->localPosition().y, UFO::kLandedHeight, 1e-3f);
  EXPECT_FALSE(inHand->sceneObject().activeSelf()) << "the bomb in the hand went back to its pool";
  EXPECT_EQ(rig.label->text(), "1/2");
  Seconds(3.0f);
  EXPECT_LT(glm::length(ufo.node().position() - spot), 1e-3f) << "no flight goes on";
  Stacker& carrier = Carrier("Carrier", spot + Vec3(0.0f, 0.0f, 1.0f), 1);
  Seconds(0.5f);
  EXPECT_TRUE(carrier.IsEmpty()) << "it loads again";
}

// Without a right forearm to hold it, the bomb leaves from the model, and the level hears of it.
TEST_F(UfoFixture, AThrowWithoutAnArmLeavesFromTheModelWithAWarning) {
  struct Case {
    const char* name;
    bool boneless;
  };
  const Case cases[] = {{"no rider", false}, {"a rider without bones", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    log_.Clear();
    Rig rig = MakeUfo("Ufo", Vec3(0.0f), 1, 0.5f, false, 1);
    if (c.boneless) {
      engine::SceneObject& rider = scene().CreateObject("Rider", rig.model);
      rig.ufo->_operator = &rider.AddComponent<engine::Animator>();
    }
    Show(rig);
    const engine::Ref<BombCollectible> bomb = rig.ufo->_BombCollectibles.front();
    Frames(1);
    std::vector<enemy_test::EnemyRig> enemies{SpawnChasing(Vec3(30.0f, 0.0f, 0.0f))};
    for (int frame = 0; frame < 240 && !rig.ufo->isDriving; ++frame) Frames(1);
    engine::Node* heldBy = nullptr;
    Run(1.0f, [&] {
      KeepUnder(*rig.ufo, enemies);
      if (!heldBy && Held(*rig.ufo) == 0) heldBy = bomb->node().parent();
    });
    EXPECT_EQ(heldBy, rig.model);
    EXPECT_EQ(log_.Count(engine::LogLevel::Warning,
                         "UFO Ufo pad/Ufo: no right lower arm to throw Bomb from; it leaves from Ufo pad/Ufo/Model"),
              1u);
    Seconds(1.0f);
    EXPECT_FALSE(bomb->sceneObject().activeSelf()) << "and blasts all the same";
  }
}

}  // namespace
