/*
 * Builds one cannon by hand in a test world, steps frames and checks what the cannon does with
 * bombs, carriers and enemies. The fixture wires the cannon's trigger volumes, grid, muzzle and
 * eye, while its helpers make the bodies that the tests push in and out of those volumes through
 * their nodes. A test finishes its setup before the first Frames(1), because the cannon starts in
 * that frame and settles there which bombs it keeps and which mode it is in. After that the tests
 * watch the held list, the carriers' stacks and the tweens frame by frame and compare the recorded
 * times with the expected pace.
 */
#include "defense/Canon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "defense/BombCollectible.h"
#include "defense/FieldOfView.h"
#include "framework/Singleton.h"
#include "framework/TweenID.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/GridLayoutGroup3D.h"
#include "platform/ui/UiImage.h"
#include "player/PlayerController.h"
#include "player/Stacker.h"
#include "services/AudioManager.h"
#include "support/WorldFixture.h"

using engine::Vec3;

namespace {

// The timing checks take one Frames(1) step to be this long.
constexpr float kFrame = 1.0f / 60.0f;
// Timed checks allow one frame of slack (a wait ends on the first frame after it has elapsed).
constexpr float kSlack = kFrame * 1.05f;

// The cannon stands unturned at the origin, so the same numbers serve as a collider centre in its
// local space and as a world position for a carrier.
const Vec3 kDeliverySpot(0.0f, 0.0f, -3.0f);
const Vec3 kTargetSpot(6.0f, 0.0f, 0.0f);
// Outside the cannon's volumes, which end at z = 1 around the delivery zone, z = 2 in the target
// zone and z = 20.5 in the bombing zone, and beyond the eye's 15 m radius.
const Vec3 kFarAway(0.0f, 0.0f, 40.0f);

float Now() { return engine::Time::time(); }

// A cannon at the origin as a level sets one up. Its line of fire is its right axis (+x), and the
// muzzle and the eye look that way too. Its trigger volumes, all on the cannon's own object: the
// delivery zone (2 m box centred 3 m behind, -z), a wider volume around it (8 m), and the target
// zone (4 m box centred 6 m out on the line of fire).
class CannonFixture : public test_support::WorldFixture {
 protected:
  // Shared by the cannon's line of fire mask, the eye's target mask and the bodies from Enemy(),
  // so the three have to change together.
  static constexpr int kEnemyLayer = 8;

  // Tests with a table of cases call TearDown and SetUp again themselves, so whatever a case may
  // change has to be rebuilt here.
  void SetUp() override {
    WorldFixture::SetUp();
    // The fixture object outlives a rebuilt world, so bombs of the previous case must go, or
    // placed_[0] would not be the first bomb of this one.
    placed_.clear();
    engine::SceneObject& object = scene().CreateObject("Cannon");
    cannon_ = &object.AddComponent<Canon>();
    cannon_->maxCapacity = 10;
    cannon_->bombingRate = 1.0f;
    cannon_->fireBombDistance = 20.0f;
    cannon_->layer = engine::Layers::Bit(kEnemyLayer);
    // Covers x from -1 to 1 and z from -4 to -2.
    cannon_->puttingTrigger = &Trigger(object, kDeliverySpot, Vec3(2.0f));
    // Covers x from -4 to 4 and z from -7 to 1. No field of the cannon refers to it, so a carrier
    // can be inside a volume of the cannon without having reached the delivery zone.
    Trigger(object, kDeliverySpot, Vec3(8.0f, 2.0f, 8.0f));
    cannon_->targetTrigger = &Trigger(object, kTargetSpot, Vec3(4.0f, 2.0f, 4.0f));

    engine::SceneObject& gridObject = Child(object, "Grid", Vec3(0.0f, 1.0f, 0.0f));
    grid_ = &gridObject.AddComponent<engine::GridLayoutGroup3D>();
    cannon_->_GridLayoutGroup = grid_;
    cannon_->canon = &Child(object, "Barrel", Vec3(0.0f, 1.0f, 0.0f)).node();
    // A yaw of 90 degrees turns forward from +z to +x. A bomb fired from x = 1 with a range of 20
    // m therefore ends at x = 21.
    cannon_->fireBombPosition = &Child(object, "Muzzle", Vec3(1.0f, 1.0f, 0.0f), 90.0f).node();
    engine::SceneObject& label = Child(object, "Label", Vec3(0.0f, 3.0f, 0.0f));
    // The icon needs a parent of its own: leaving the cannon hides the label, while running out of
    // bombs or receiving some switches the icon itself.
    cannon_->emptyBombImage = &Child(label, "EmptyIcon", Vec3(0.0f)).AddComponent<engine::UiImage>();
    engine::SceneObject& seat = Child(object, "Seat", Vec3(-1.0f, 0.0f, 0.0f));
    // Off at first, so that the start test can tell that the cannon switched it on.
    seat.SetActive(false);
    cannon_->firingPosition = &seat.node();
    cannon_->fireRay = &Child(object, "Ray", Vec3(0.0f)).AddComponent<engine::MeshRenderer>();
    // A separate object, since this trigger is enabled and disabled on its own, and far enough out
    // that no body in these tests touches it.
    engine::SceneObject& bombingZone = Child(object, "BombingZone", Vec3(0.0f, 0.0f, 20.0f));
    cannon_->bombingTrigger = &Trigger(bombingZone, Vec3(0.0f), Vec3(1.0f));

    view_ = &Child(object, "Eye", Vec3(0.0f), 90.0f).AddComponent<FieldOfView>();
    view_->viewRadius = 15.0f;
    // An enemy at (10, 0, 3) is about 10.4 m away and 17 degrees off the eye's axis, so it is
    // seen. One at (-10, 0, 3) is just as near but behind the eye.
    view_->viewAngle = 90.0f;
    view_->targetMask = engine::Layers::Bit(kEnemyLayer);
    cannon_->_FieldOfView = view_;
  }

  engine::SceneObject& Child(engine::SceneObject& parent, const std::string& name, const Vec3& at, float yaw = 0.0f) {
    engine::SceneObject& child = scene().CreateObject(name, &parent.node());
    child.node().SetLocalPosition(at);
    child.node().SetEulerAngles(Vec3(0.0f, yaw, 0.0f));
    return child;
  }

  // Each call adds one more collider, even on an object that has some already. The returned
  // reference is what tells the volumes of one object apart.
  static engine::BoxCollider& Trigger(engine::SceneObject& object, const Vec3& center, const Vec3& size) {
    auto& trigger = object.AddComponent<engine::BoxCollider>();
    trigger.SetIsTrigger(true);
    trigger.SetCenter(center);
    trigger.SetSize(size);
    return trigger;
  }

  BombCollectible& Bomb(const std::string& name, engine::Node* parent = nullptr) {
    engine::SceneObject& object = scene().CreateObject(name, parent);
    return object.AddComponent<BombCollectible>();
  }

  // Bombs the level placed in the grid, kept by a debug cannon.
  void PlaceBombs(int count) {
    // Call this before the first frame: without the debug flag the cannon drops the bombs it finds
    // at its start. A test may still overwrite both fields afterwards to keep fewer.
    cannon_->isDebug = true;
    cannon_->debugBombCount = count;
    for (int i = 0; i < count; ++i) {
      // The order of creation is the order in the cannon's list, so with three bombs placed_[2] is
      // the last one held and the first one fired.
      placed_.push_back(&Bomb("Placed" + std::to_string(i), &grid_->node()));
      cannon_->_BombCollectibles.emplace_back(placed_.back());
    }
  }

  // A character with a 1 m body (a box, or a ball when `round`), moved by its node, carrying
  // `bombs` bombs.
  Stacker& Carrier(const std::string& name, const Vec3& at, int bombs, bool round = false) {
    engine::SceneObject& object = scene().CreateObject(name);
    object.node().SetPosition(at);
    if (round) {
      object.AddComponent<engine::SphereCollider>().SetRadius(0.5f);
    } else {
      object.AddComponent<engine::BoxCollider>();
    }
    // Kinematic, so gravity and contacts do not move the carrier away from the place a test gave
    // it.
    object.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
    Stacker& stacker = object.AddComponent<Stacker>();
    stacker._stackPoint = &Child(object, "StackPoint", Vec3(0.0f, 1.0f, -0.4f)).node();
    // Well above the six bombs a test hands out at most, so the carrier's own limit plays no part
    // in the results.
    stacker.MAX_CAPACITY = 20;
    for (int i = 0; i < bombs; ++i) stacker.AddToStack(Bomb(name + " bomb " + std::to_string(i)));
    return stacker;
  }

  // An enemy's body on the layers the line of fire and the eye look for, moved by its node.
  engine::SceneObject& Enemy(const Vec3& at) {
    engine::SceneObject& object = scene().CreateObject("Enemy");
    // The layer is what the two masks select. The tag is set as well, so the body carries both
    // marks of an enemy.
    object.SetTag("Enemy");
    object.SetLayer(kEnemyLayer);
    object.node().SetPosition(at);
    object.AddComponent<engine::BoxCollider>();
    object.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
    return object;
  }

  // A walking enemy's body never sleeps; one put somewhere by its node is woken, as its agent would.
  static void MoveEnemy(engine::SceneObject& enemy, const Vec3& to) {
    enemy.node().SetPosition(to);
    enemy.GetComponent<engine::Rigidbody>()->WakeUp();
  }

  // Counts bombs that have landed. It trails the bombs taken from a carrier by Canon::kCountLag.
  int Held() const { return static_cast<int>(cannon_->_BombCollectibles.size()); }
  // Reads the icon's own switch, so a hidden label above it makes no difference.
  bool IconShown() const { return cannon_->emptyBombImage->sceneObject().activeSelf(); }

  // The scene owns these objects; the pointers hold only until the world is rebuilt.
  Canon* cannon_ = nullptr;
  engine::GridLayoutGroup3D* grid_ = nullptr;
  FieldOfView* view_ = nullptr;
  std::vector<BombCollectible*> placed_;
};

// ---- delivery -------------------------------------------------------------------------------

TEST_F(CannonFixture, PullsOneBombEveryPaceAndCountsEachOnceItHasLanded) {
  // The cannon is still locked after its first frame, so it is unlocked here, before the worker
  // arrives in the zone.
  Frames(1);
  cannon_->SetIsUnlock(true);
  EXPECT_TRUE(IconShown());
  Stacker& worker = Carrier("Worker", kDeliverySpot, 4);
  std::vector<float> left;
  std::vector<float> counted;
  std::size_t carried = 4;
  for (int frame = 0; frame < 120; ++frame) {
    Frames(1);
    // One time is noted per missing bomb. Two bombs leaving in the same frame would give two equal
    // times and fail the pace check below.
    for (; worker._collectibles.size() < carried; --carried) left.push_back(Now());
    while (static_cast<int>(counted.size()) < Held()) counted.push_back(Now());
    // Between the first pull and the first landing the held list is still empty, so the icon must
    // follow the pull and not the count.
    if (left.size() == 1 && counted.empty()) {
      EXPECT_FALSE(IconShown()) << "hidden from the first pull";
    }
  }
  ASSERT_EQ(left.size(), 4u);
  ASSERT_EQ(counted.size(), 4u);
  for (std::size_t k = 0; k < left.size(); ++k) {
    SCOPED_TRACE("bomb " + std::to_string(k));
    // Measured from the first pull and not from the one before, so small delays cannot add up: a
    // pace one frame late each time would be three frames out at the last bomb.
    EXPECT_NEAR(left[k] - left[0], Canon::kPutInterval * static_cast<float>(k), kSlack);
    EXPECT_NEAR(counted[k] - left[k], Canon::kCountLag, kSlack);
  }
  // The last bomb taken is the carrier's top one, and the held ones sit in the grid.
  for (const engine::Ref<BombCollectible>& bomb : cannon_->_BombCollectibles)
    EXPECT_EQ(bomb->node().parent(), &grid_->node());
  EXPECT_FALSE(worker.isTriggered) << "a finished delivery lets the carrier be served again";
}

// The count lags behind the bombs taken, yet the cannon never takes in more than its capacity.
TEST_F(CannonFixture, TakesNoMoreThanItsCapacityWhileBombsAreStillLanding) {
  cannon_->maxCapacity = 3;
  Frames(1);
  cannon_->SetIsUnlock(true);
  Stacker& worker = Carrier("Worker", kDeliverySpot, 6);
  Seconds(2.0f);
  EXPECT_EQ(Held(), 3);
  EXPECT_EQ(worker._collectibles.size(), 3u);
  // The grid is checked besides the count, since a surplus bomb moved into it without being
  // counted would show only here.
  EXPECT_EQ(grid_->node().childCount(), 3);
}

// A delivery once begun does not look where the carrier goes: it keeps losing bombs until it is
// empty or the cannon counts its capacity, and walking back in meanwhile starts no second one.
TEST_F(CannonFixture, ACarrierThatWalksAwayKeepsLosingBombsUntilEmptyOrTheCannonIsFull) {
  struct Case {
    const char* name;
    int capacity;
    bool comesBack;
    // The two end values add up to the six bombs handed out, so none may vanish on the way: 4 held
    // and 2 kept when the capacity is 4.
    int heldAtEnd;
    std::size_t keptAtEnd;
  };
  const Case cases[] = {
      {"room for all", 6, false, 6, 0},
      {"room for four", 4, false, 4, 2},
      {"back in the zone while still delivering", 6, true, 6, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new world; the framework's own TearDown closes the last one.
    TearDown();
    SetUp();
    cannon_->maxCapacity = c.capacity;
    Frames(1);
    cannon_->SetIsUnlock(true);
    Stacker& worker = Carrier("Worker", kDeliverySpot, 6, true);
    // Stops as soon as two bombs are gone. The limit of 60 frames makes a cannon that takes
    // nothing fail the check below instead of looping forever.
    for (int frame = 0; frame < 60 && worker._collectibles.size() > 4; ++frame) Frames(1);
    ASSERT_EQ(worker._collectibles.size(), 4u);
    // Beyond z = -7, where the wider volume ends, so the carrier has left that one as well as the
    // delivery zone.
    worker.node().SetPosition(Vec3(0.0f, 0.0f, -20.0f));
    Frames(2);
    EXPECT_TRUE(worker.isTriggered) << "the delivery goes on";
    if (c.comesBack) {
      worker.node().SetPosition(kDeliverySpot);
      Frames(2);
    }
    Seconds(2.0f);
    EXPECT_EQ(worker._collectibles.size(), c.keptAtEnd);
    EXPECT_EQ(Held(), c.heldAtEnd);
    EXPECT_EQ(grid_->node().childCount(), c.heldAtEnd) << "no bomb was taken twice";
    EXPECT_FALSE(worker.isTriggered) << "the carrier can be served again";
  }
}

// Each case breaks one condition and meets the other two. In the second, the 1 m body at x = 3
// reaches in to x = 2.5, while the delivery zone ends at x = 1.
TEST_F(CannonFixture, StartsNoDeliveryUnlessUnlockedReachedAndFree) {
  struct Case {
    const char* name;
    bool unlocked;
    Vec3 at;
    bool servedElsewhere;
  };
  const Case cases[] = {
      {"locked cannon", false, kDeliverySpot, false},
      {"inside another volume of the cannon, short of the delivery zone", true, Vec3(3.0f, 0.0f, -3.0f), false},
      {"carrier already served by a shelf", true, kDeliverySpot, true},
  };
  Frames(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cannon_->SetIsUnlock(c.unlocked);
    // Made far away and moved in only after its flag is set, so the cannon meets the carrier in
    // the state the case describes.
    Stacker& carrier = Carrier("Carrier", kFarAway, 3);
    carrier.isTriggered = c.servedElsewhere;
    carrier.node().SetPosition(c.at);
    // Long enough to show a wrong delivery, as a carrier with two bombs is emptied within 0.2 s in
    // the sound test.
    Seconds(0.6f);
    EXPECT_EQ(carrier._collectibles.size(), 3u);
    EXPECT_EQ(Held(), 0);
    EXPECT_EQ(carrier.isTriggered, c.servedElsewhere) << "a flag the cannon did not set stays as it was";
    // Removed so that the next case, which may unlock the cannon, begins with nobody in its
    // volumes.
    scene().Destroy(carrier.sceneObject());
    Frames(1);
  }
}

TEST_F(CannonFixture, ACarrierWaitingBeforeTheUnlockMustStepOutAndBackIn) {
  Frames(1);
  Stacker& worker = Carrier("Worker", kDeliverySpot, 2);
  Seconds(0.3f);
  cannon_->SetIsUnlock(true);
  Seconds(0.6f);
  EXPECT_EQ(worker._collectibles.size(), 2u);
  worker.node().SetPosition(kFarAway);
  // A few frames pass so that physics notices the exit; without it the return would not count as a
  // new entry.
  Frames(3);
  worker.node().SetPosition(kDeliverySpot);
  Seconds(0.8f);
  EXPECT_TRUE(worker._collectibles.empty());
  EXPECT_EQ(Held(), 2);
}

TEST_F(CannonFixture, OnlyThePlayersDeliveryPlaysTheStackSound) {
  engine::SceneObject& audioObject = scene().CreateObject("Audio");
  auto& audio = audioObject.AddComponent<AudioManager>();
  auto& source = Child(audioObject, "StackUp", Vec3(0.0f)).AddComponent<engine::AudioSource>();
  source.SetClip("StackUp");
  Sound stackUp;
  stackUp.name = "StackUp";
  stackUp.source = &source;
  audio._sounds.push_back(stackUp);
  // An entry left at its defaults stays in the list, so the sound has to be found and played with
  // such an entry present.
  audio._sounds.push_back(Sound{});

  struct Case {
    const char* name;
    bool isPlayer;
  };
  const Case cases[] = {{"worker", false}, {"player", true}};
  // The player is made once, before the cannon starts, and waits far away without bombs during the
  // worker's case.
  Stacker& player = Carrier("Player", kFarAway, 0);
  player.sceneObject().SetTag("Player");
  player.sceneObject().AddComponent<PlayerController>()._Stacker = &player;
  Frames(1);
  cannon_->SetIsUnlock(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Silences what an earlier case may have started, so that isPlaying speaks for this carrier
    // alone.
    source.Stop();
    Stacker& carrier = c.isPlayer ? player : Carrier("Worker", kFarAway, 0);
    for (int i = 0; i < 2; ++i) carrier.AddToStack(Bomb(std::string(c.name) + " bomb " + std::to_string(i)));
    carrier.node().SetPosition(kDeliverySpot);
    Seconds(0.1f);
    EXPECT_EQ(carrier._collectibles.size(), 1u);
    EXPECT_EQ(source.isPlaying(), c.isPlayer);
    // Each bomb plays it anew: the second pull restarts the sound.
    Seconds(0.1f);
    EXPECT_EQ(carrier._collectibles.size(), 0u);
    if (c.isPlayer) {
      // The first pull came within the first 0.1 s, so a sound left running since then would by
      // now read more than 0.1 s.
      EXPECT_LT(source.time(), 0.1f);
    }
    EXPECT_EQ(source.isPlaying(), c.isPlayer);
    carrier.node().SetPosition(kFarAway);
    Frames(3);
  }
}

// The ring that fills while the player enters a station goes away when the player walks out of
// the cannon's volumes, and its fill stops where it was.
TEST_F(CannonFixture, ThePlayerWalkingOutHidesTheEnteringRingAndStopsItsFill) {
  Stacker& carrier = Carrier("Player", kDeliverySpot, 0);
  carrier.sceneObject().SetTag("Player");
  auto& player = carrier.sceneObject().AddComponent<PlayerController>();
  // The ring hangs under a holder because walking out hides the ring's parent, not the ring.
  engine::SceneObject& holder = Child(carrier.sceneObject(), "RingHolder", Vec3(0.0f, 2.0f, 0.0f));
  auto& ring = Child(holder, "Ring", Vec3(0.0f)).AddComponent<engine::UiImage>();
  player.weaponEnterSlider = &ring;
  Frames(1);
  // The tween needs the id made from the ring, since that id is how the running fill is found and
  // stopped.
  engine::Tweens::To([&ring] { return ring.fillAmount(); }, [&ring](float amount) { ring.SetFillAmount(amount); }, 1.0f,
                     1.0f, &ring)
      .SetId(engine::TweenId(ring));
  Frames(3);
  // Shows that the holder was still on inside the volume, so the later change comes from walking
  // out.
  ASSERT_TRUE(holder.activeSelf());

  carrier.node().SetPosition(kFarAway);
  Frames(3);

  EXPECT_FALSE(holder.activeSelf());
  EXPECT_FALSE(engine::Tweens::IsTweening(engine::TweenId(ring)));
  const float stopped = ring.fillAmount();
  // Above zero means the fill was frozen part of the way and not reset.
  EXPECT_GT(stopped, 0.0f);
  Frames(5);
  EXPECT_EQ(ring.fillAmount(), stopped);
}

// ---- firing ---------------------------------------------------------------------------------

TEST_F(CannonFixture, AnEnemyKeptInTheLineOfFireDrawsAShotEveryRateUntilTheBombsRunOut) {
  PlaceBombs(3);
  // The cannon is not unlocked here: taking deliveries depends on that, firing does not.
  Frames(1);
  engine::SceneObject& enemy = Enemy(kFarAway);
  Frames(1);
  // The enemy spends a frame outside first, so that this move is an entry with a known time.
  MoveEnemy(enemy, kTargetSpot);
  const float entered = Now();
  std::vector<float> shots;
  int held = Held();
  // Begins as true, so the check at the end also fails if the loop never saw exactly one bomb
  // held.
  bool iconBeforeLastShot = true;
  for (int frame = 0; frame < 240; ++frame) {
    // Read before the frame runs, so the last value kept is from just before the final shot, which
    // itself turns the icon on.
    if (held == 1) iconBeforeLastShot = IconShown();
    Frames(1);
    for (; Held() < held; --held) shots.push_back(Now());
    if (shots.size() == 1) {
      // The first shot is the last bomb held, flying along the muzzle: 20 m at 20 m/s.
      const BombCollectible& fired = *placed_[2];
      const float flown = Now() - shots[0];
      const Vec3 at = fired.node().position();
      EXPECT_TRUE(fired.isCannonBomb);
      EXPECT_EQ(fired.node().parent(), nullptr);
      EXPECT_NEAR(at.y, 1.0f, 1e-3f);
      EXPECT_NEAR(at.z, 0.0f, 1e-3f);
      if (flown < 0.9f) {
        // At 20 m/s a bomb has flown 18 m after 0.9 s and is at x = 19, so this catches one that
        // jumps straight to the end.
        EXPECT_LT(at.x, 21.0f - 0.1f);
      } else if (flown > 1.0f + kSlack) {
        EXPECT_NEAR(at.x, 21.0f, 1e-3f) << "the flight ends 20 m out";
      }
    }
  }
  ASSERT_EQ(shots.size(), 3u);
  // Entries are noticed in physics steps, not frames, hence the allowance of two steps besides the
  // usual slack.
  EXPECT_LT(shots[0] - entered, 2.0f * engine::Time::kPhysicsStep + kSlack) << "fired on the entry";
  EXPECT_NEAR(shots[1] - shots[0], 1.0f, kSlack);
  EXPECT_NEAR(shots[2] - shots[0], 2.0f, kSlack);
  EXPECT_FALSE(iconBeforeLastShot);
  EXPECT_TRUE(IconShown()) << "shown with the last shot";
}

TEST_F(CannonFixture, FiringStopsWhenTheLineOfFireIsEmptyAndANewEntryStartsItAgain) {
  PlaceBombs(3);
  Frames(1);
  engine::SceneObject& enemy = Enemy(kFarAway);
  Frames(1);
  MoveEnemy(enemy, kTargetSpot);
  Frames(3);
  ASSERT_EQ(Held(), 2);
  EXPECT_TRUE(cannon_->isBombing);
  MoveEnemy(enemy, kFarAway);
  // More than two firing intervals of 1 s, enough for a cannon that kept going to use up both
  // remaining bombs.
  Seconds(2.5f);
  EXPECT_EQ(Held(), 2);
  EXPECT_FALSE(cannon_->isBombing);
  EXPECT_FALSE(cannon_->isEnemyFound);
  MoveEnemy(enemy, kTargetSpot);
  // Three frames are far less than the firing interval, so the shot must come from the entry
  // itself.
  Frames(3);
  EXPECT_EQ(Held(), 1);
}

TEST_F(CannonFixture, AnEnemyEnteringWhileTheCannonIsEmptyStartsNothing) {
  Frames(1);
  cannon_->SetIsUnlock(true);
  engine::SceneObject& enemy = Enemy(kFarAway);
  Frames(1);
  MoveEnemy(enemy, kTargetSpot);
  Seconds(0.5f);
  EXPECT_FALSE(cannon_->isBombing);
  // The enemy is noted even with nothing to fire, yet that alone must not start the firing once
  // bombs arrive.
  EXPECT_TRUE(cannon_->isEnemyFound);
  // Bombs arriving while it stands in the line of fire wait for the next entry.
  Carrier("Worker", kDeliverySpot, 2);
  Seconds(2.0f);
  // Both bombs have landed and neither was fired at the enemy standing there.
  EXPECT_EQ(Held(), 2);
  MoveEnemy(enemy, kFarAway);
  Frames(3);
  MoveEnemy(enemy, kTargetSpot);
  Frames(3);
  EXPECT_EQ(Held(), 1);
}

// ---- aiming ---------------------------------------------------------------------------------

TEST_F(CannonFixture, TurnsTheBarrelEveryCycleOnlyWithATargetInViewAndABombHeld) {
  struct Case {
    const char* name;
    int bombs;
    bool targetInView;
    std::vector<float> turns;  // seconds after the start
  };
  const Case cases[] = {
      {"target and bombs: 0.5 s, then every 0.7 s", 2, true, {0.5f, 1.2f, 1.9f}},
      {"no bombs", 0, true, {}},
      {"no target", 2, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    PlaceBombs(c.bombs);
    // In view, off the line of fire and outside the target zone, so it draws no shot.
    Enemy(c.targetInView ? Vec3(10.0f, 0.0f, 3.0f) : Vec3(-10.0f, 0.0f, 3.0f));
    Frames(1);
    // The cannon started in the frame that has just run, so the clock begins one frame earlier.
    const float started = Now() - kFrame;
    // Has to match the id the cannon gives its turning tween, instance number included; with
    // another id no turn would be seen.
    const std::string id = std::string(KORVEL::TweenID::CannonRotate) + std::to_string(cannon_->GetInstanceID().value);
    std::vector<float> turns;
    bool turning = false;
    // 140 frames are about 2.33 s, which takes in the turn at 1.9 s and ends before the next one
    // at 2.6 s.
    for (int frame = 0; frame < 140; ++frame) {
      Frames(1);
      const bool now = engine::Tweens::IsTweening(id);
      // Only the change from still to turning counts, so a turn lasting several frames is noted
      // once, at its first frame.
      if (now && !turning) turns.push_back(Now() - started);
      turning = now;
    }
    ASSERT_EQ(turns.size(), c.turns.size());
    for (std::size_t k = 0; k < turns.size(); ++k) EXPECT_NEAR(turns[k], c.turns[k], kSlack);
    const float yaw = cannon_->canon->eulerAngles().y;
    if (c.turns.empty()) {
      EXPECT_NEAR(yaw, 0.0f, 1e-3f) << "the barrel stays where it was";
    } else {
      // The yaw from the barrel to the enemy at x = 10, z = 3, measured from +z, is about 73.3
      // degrees.
      EXPECT_NEAR(yaw, glm::degrees(std::atan2(10.0f, 3.0f)), 0.5f);
    }
  }
}

// ---- start and the player-operated entry points ---------------------------------------------

TEST_F(CannonFixture, StartsOperatedAndFiringKeepingOnlyTheDebugBombs) {
  struct Case {
    const char* name;
    bool isDebug;
    int keep;
  };
  const Case cases[] = {{"level bombs dropped", false, 0}, {"debug keeps the first", true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    PlaceBombs(2);
    // These two lines overwrite what PlaceBombs set, and must do so before the first frame, when
    // the cannon decides which bombs to keep.
    cannon_->isDebug = c.isDebug;
    cannon_->debugBombCount = c.keep;
    Frames(1);
    ASSERT_EQ(Held(), c.keep);
    // A dropped bomb is switched off as well as taken off the list, while a kept one stays active.
    EXPECT_EQ(placed_[0]->sceneObject().activeSelf(), c.keep > 0);
    EXPECT_FALSE(placed_[1]->sceneObject().activeSelf());
    EXPECT_EQ(IconShown(), c.keep == 0);
    EXPECT_TRUE(cannon_->isOperatorUnlock);
    EXPECT_TRUE(cannon_->isFiring);
    EXPECT_TRUE(cannon_->isPlayerFiring);
    // Being operated and in firing mode does not unlock the cannon; that takes a separate
    // SetIsUnlock call.
    EXPECT_FALSE(cannon_->isUnlock());
    EXPECT_FALSE(cannon_->bombingTrigger->enabled());
    EXPECT_TRUE(cannon_->fireRay->sceneObject().activeSelf());
    // The ray has two switches: its object is on from the start while its renderer stays off.
    EXPECT_FALSE(cannon_->fireRay->enabled());
    EXPECT_TRUE(cannon_->firingPosition->sceneObject().activeSelf());
  }
}

TEST_F(CannonFixture, ResetAndLeavingWorkOnlyOnACannonWithoutOperator) {
  Stacker& seated = Carrier("Player", kFarAway, 0);
  seated.sceneObject().SetTag("Player");
  seated.sceneObject().AddComponent<PlayerController>();
  Frames(1);
  cannon_->ResetCannon();
  EXPECT_TRUE(cannon_->isFiring) << "an operated cannon stays in firing mode";

  // Cleared only after the first frame, because the cannon sets it at its start.
  cannon_->isOperatorUnlock = false;
  // Leaving the cannon brings the player back to this position, within 0.2 s.
  cannon_->prePlayerPosition = Vec3(2.0f, 0.0f, -6.0f);
  cannon_->GetFromCannon();
  EXPECT_FALSE(cannon_->isFiring);
  EXPECT_FALSE(cannon_->isPlayerFiring);
  EXPECT_FALSE(cannon_->fireRay->sceneObject().activeSelf());
  EXPECT_FALSE(cannon_->emptyBombImage->node().parent()->sceneObject().activeSelf());
  Seconds(0.2f + kSlack);
  const Vec3 at = seated.node().position();
  EXPECT_NEAR(at.x, 2.0f, 1e-3f);
  EXPECT_NEAR(at.z, -6.0f, 1e-3f);
  EXPECT_FALSE(cannon_->bombingTrigger->enabled());
  Seconds(3.0f);
  EXPECT_TRUE(cannon_->bombingTrigger->enabled()) << "back on 3 s after the player left";

  // Leaving again finds nobody seated.
  seated.node().SetPosition(kFarAway);
  // No longer seated, the player must stay at z = 40 and not be brought back to z = -6 a second
  // time.
  cannon_->GetFromCannon();
  Seconds(0.3f);
  EXPECT_NEAR(seated.node().position().z, kFarAway.z, 1e-3f);
}

TEST_F(CannonFixture, FlipMirrorsTheBarrelsFirstTwoParts) {
  engine::SceneObject& barrel = cannon_->canon->sceneObject();
  Child(barrel, "Left", Vec3(1.0f, 2.0f, 3.0f));
  Child(barrel, "Right", Vec3(-1.0f, 0.5f, 0.0f));
  Child(barrel, "Third", Vec3(4.0f, 0.0f, 0.0f));
  Frames(1);
  // The whole local position changes sign, not just x: (1, 2, 3) becomes (-1, -2, -3). The third
  // child is there to show that later parts are left alone.
  cannon_->FlipCanon();
  EXPECT_EQ(cannon_->canon->GetChild(0)->localPosition(), Vec3(-1.0f, -2.0f, -3.0f));
  EXPECT_EQ(cannon_->canon->GetChild(1)->localPosition(), Vec3(1.0f, -0.5f, 0.0f));
  EXPECT_EQ(cannon_->canon->GetChild(2)->localPosition(), Vec3(4.0f, 0.0f, 0.0f));
}

}  // namespace
