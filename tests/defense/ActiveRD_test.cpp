/*
 * Drives a ragdoll figure through its whole cycle in a running physics world and checks bones,
 * bodies, colliders and state at each stage. RagdollIn makes an animated or blending figure limp,
 * RagdollOut asks a limp one to get up, the next frame starts the blend, and about half a second
 * later the figure is animated again. The fixture's helpers bring a figure to the stage a test
 * needs: KnockedDown leaves it limp on a floor, and GetUpNow must follow a RagdollIn, since
 * RagdollOut does nothing in the other states. Many checks read values straight after a call,
 * before a frame lets physics or animation change them.
 */
#include "defense/ActiveRD.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/anim/HumanBone.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/Instantiate.h"
#include "platform/scene/Node.h"
#include "platform/scene/SceneObject.h"
#include "support/GameSceneFixture.h"
#include "support/VectorExpectations.h"

using engine::HumanBone;
using engine::Node;
using engine::Quat;
using engine::Vec3;

namespace {

// Game time one frame adds; GetUpNow uses it to foresee whether the next frame would reach a
// physics step.
constexpr float kFrame = 1.0f / 60.0f;
// The tests also stop partway through the blend, and 30 divides evenly into the halves (15) and
// thirds (10) they use.
constexpr int kBlendFrames = 30;  // 0.5 s of frames

using test_support::ExpectNear;

// The animated bones of the figure, those a ragdoll part carries.
constexpr HumanBone kPartBones[] = {
    HumanBone::Hips,         HumanBone::Spine,        HumanBone::Chest,         HumanBone::Head,
    HumanBone::LeftUpperArm, HumanBone::LeftLowerArm, HumanBone::RightUpperArm, HumanBone::RightLowerArm,
    HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg, HumanBone::RightUpperLeg, HumanBone::RightLowerLeg,
};

// What enters and leaves a trigger zone, by collider name.
struct ZoneLog : engine::Component {
  // Kept in the order the zone heard them and never cleared, so a count covers the whole test.
  std::vector<std::string> events;
  void OnTriggerEnter(engine::Collider& other) override { events.push_back("enter " + other.sceneObject().name()); }
  void OnTriggerExit(engine::Collider& other) override { events.push_back("exit " + other.sceneObject().name()); }
};

// Shipped ragdoll humanoids on a floor of the running world.
class ActiveRDTest : public test_support::GameSceneFixture {
 protected:
  static constexpr const char* kPrefab = "characters/RagdollHumanoid";

  // Every test needs the prefab: a fault in it stops the test here, with the loader's words.
  void SetUp() override {
    GameSceneFixture::SetUp();
    engine::SceneObject* figure = engine::Instantiate(kPrefab);
    // A fatal failure in SetUp makes GoogleTest skip the test body, which would otherwise use a
    // null figure in Spawn. The log may be empty, and back() on an empty list is undefined, hence
    // the check.
    ASSERT_NE(figure, nullptr) << (log_.Lines().empty() ? "" : log_.Lines().back().text);
    ASSERT_NE(figure->GetComponent<ActiveRD>(), nullptr);
    // The trial figure is removed and a frame run before the test body starts, so no test shares
    // its level with it.
    figure->SetActive(false);
    scene().Destroy(*figure);
    Frames(1);
  }

  // Takes a world position even when a parent is given, because SetPosition follows the parenting.
  // The pointers go unchecked since SetUp has already proved that the prefab loads and carries an
  // ActiveRD. No frame runs here; callers run at least one before they use the figure.
  ActiveRD& Spawn(const Vec3& at, Node* parent = nullptr) {
    engine::SceneObject* figure = engine::Instantiate(kPrefab, parent);
    figure->node().SetPosition(at);
    return *figure->GetComponent<ActiveRD>();
  }
  // A static box of `size` whose top face is at `top`.
  engine::BoxCollider& Block(const std::string& name, float top, const Vec3& size = Vec3(40.0f, 1.0f, 40.0f)) {
    engine::SceneObject& block = scene().CreateObject(name);
    // A node sits at the middle of its box, half a height below the top: the default floor with
    // its top at 0 is centred at y = -0.5.
    block.node().SetPosition(Vec3(0.0f, top - size.y * 0.5f, 0.0f));
    engine::BoxCollider& box = block.AddComponent<engine::BoxCollider>();
    box.SetSize(size);
    return box;
  }

  static Node& Bone(ActiveRD& ragdoll, HumanBone bone) { return *ragdoll.m_Animator->GetBoneTransform(bone); }
  static Node& Hips(ActiveRD& ragdoll) { return *ragdoll.HipsTransfrom; }
  static engine::BoxCollider& HipsBox(ActiveRD& ragdoll) {
    return *Hips(ragdoll).sceneObject().GetComponent<engine::BoxCollider>();
  }
  static std::vector<engine::Rigidbody*> Parts(ActiveRD& ragdoll) {
    return ragdoll.sceneObject().GetComponentsInChildren<engine::Rigidbody>();
  }
  // Averages the part positions weighted by mass: 1 kg at height 0 and 3 kg at height 1 give 0.75.
  // This judges the rest of the whole body, where a single part could lie still while others move.
  // At least one part with mass is needed, or the division has no meaning.
  static Vec3 CenterOfMass(ActiveRD& ragdoll) {
    Vec3 sum(0.0f);
    float mass = 0.0f;
    for (engine::Rigidbody* part : Parts(ragdoll)) {
      sum += part->worldCenterOfMass() * part->mass();
      mass += part->mass();
    }
    return sum / mass;
  }

  // Pushed over on the floor and left until it lies still.
  ActiveRD& KnockedDown() {
    Block("floor", 0.0f);
    ActiveRD& ragdoll = Spawn(Vec3(0.0f));
    Frames(2);
    // With false as the third argument the vector is a push direction and the number a speed; with
    // true they are a blast origin and its strength. The figure is still limp when this helper
    // returns, as nothing has called RagdollOut.
    ragdoll.RagdollIn(engine::axis::forward, 3.0f, false, true);
    Seconds(4.0f);
    return ragdoll;
  }
  // The first frame of the get-up, chosen to run no physics step, so that the pose read before it
  // is the one the get-up finds even while a limp arm still trembles.
  // `before` runs just before that frame.
  void GetUpNow(ActiveRD& ragdoll, const std::function<void()>& before = {}) {
    while (engine::Time::Clock().physicsAccumulator + kFrame >= engine::Time::kPhysicsStep - 1e-6) Frames(1);
    // By now the time left over plus one frame falls short of a physics step, so nothing simulated
    // can move a bone between this reading and the get-up.
    if (before) before();
    // Only asks for the get-up; the frame that follows carries it out and starts the blend.
    ragdoll.RagdollOut();
    Frames(1);
  }
};

TEST_F(ActiveRDTest, AnimatedPartsAreKinematicWithOnlyTheHipsBoxColliding) {
  ActiveRD& ragdoll = Spawn(Vec3(0.0f));
  Frames(1);
  EXPECT_EQ(ragdoll.State, ActiveState::IsAnimated);
  EXPECT_TRUE(ragdoll.m_Animator->enabled());
  for (engine::Rigidbody* part : Parts(ragdoll)) {
    SCOPED_TRACE(part->sceneObject().name());
    EXPECT_TRUE(part->isKinematic());
    const engine::Collider* collider = part->sceneObject().GetComponent<engine::Collider>();
    ASSERT_NE(collider, nullptr);
    // The right side is true for the hips alone, so this one line demands an enabled box there and
    // a disabled collider on every other part.
    EXPECT_EQ(collider->enabled(), &part->sceneObject() == &Hips(ragdoll).sceneObject());
  }
}

// The hips lie in a trigger zone through a fall, a get-up and a second fall: with their box never
// switched off, the zone never hears them leave.
TEST_F(ActiveRDTest, TheHipsBoxStaysEnabledInEveryState) {
  // Reaches from y = -1 to 3 and 6 m to each side, room enough for the hips to stay inside
  // wherever the push leaves them.
  engine::BoxCollider& zone = Block("zone", 3.0f, Vec3(12.0f, 4.0f, 12.0f));
  zone.SetIsTrigger(true);
  ZoneLog& zoneLog = zone.sceneObject().AddComponent<ZoneLog>();
  ActiveRD& ragdoll = KnockedDown();
  EXPECT_TRUE(HipsBox(ragdoll).enabled()) << "limp";
  // The lower leg is the contrast: its collider goes on and off with the limp state while the hips
  // box stays on.
  const engine::Collider& leg = *Bone(ragdoll, HumanBone::LeftLowerLeg).sceneObject().GetComponent<engine::Collider>();
  EXPECT_TRUE(leg.enabled());
  GetUpNow(ragdoll);
  EXPECT_EQ(ragdoll.State, ActiveState::BlendToAnimation);
  EXPECT_TRUE(HipsBox(ragdoll).enabled()) << "blending";
  EXPECT_FALSE(leg.enabled());
  Frames(kBlendFrames + 1);
  EXPECT_EQ(ragdoll.State, ActiveState::IsAnimated);
  EXPECT_TRUE(HipsBox(ragdoll).enabled()) << "animated again";
  // The parts are off already after the get-up; a repeated call must not catch the hips box
  // either.
  ragdoll.ActivateRagdollParts(false);
  EXPECT_TRUE(HipsBox(ragdoll).enabled()) << "parts switched off twice";
  ragdoll.RagdollIn(Vec3(0.0f), 0.0f, false, false);
  Frames(5);
  // Switching the box off and on again would show up as an exit and a second enter.
  EXPECT_EQ(std::count(zoneLog.events.begin(), zoneLog.events.end(), "enter Hips"), 1);
  EXPECT_EQ(std::count(zoneLog.events.begin(), zoneLog.events.end(), "exit Hips"), 0);
}

// RagdollOut is called once in each kind of state: ignored while animated, accepted while limp,
// ignored again while blending. Acceptance shows at once as WaitForStablePosition, and the blend
// starts one frame later.
TEST_F(ActiveRDTest, RagdollOutOnlyLetsALimpBodyGetUp) {
  ActiveRD& ragdoll = Spawn(Vec3(0.0f));
  Frames(1);
  ragdoll.RagdollOut();
  EXPECT_EQ(ragdoll.State, ActiveState::IsAnimated);
  ragdoll.RagdollIn(Vec3(0.0f), 0.0f, false, false);
  ragdoll.RagdollOut();
  EXPECT_EQ(ragdoll.State, ActiveState::WaitForStablePosition);
  Frames(1);
  EXPECT_EQ(ragdoll.State, ActiveState::BlendToAnimation);
  ragdoll.RagdollOut();
  EXPECT_EQ(ragdoll.State, ActiveState::BlendToAnimation);
}

TEST_F(ActiveRDTest, APushChangesEveryPartsVelocityWhateverItsMass) {
  // The holder stands away from the world's origin, so a root that left its parent but kept its
  // local place would visibly jump.
  engine::SceneObject& holder = scene().CreateObject("Holder");
  holder.node().SetPosition(Vec3(1.0f, 0.0f, 2.0f));
  ActiveRD& ragdoll = Spawn(Vec3(1.0f, 0.0f, 2.0f), &holder.node());
  Frames(1);
  const Vec3 hipsBefore = Hips(ragdoll).position();
  ragdoll.RagdollIn(Vec3(0.0f, 0.0f, 1.0f), 10.5f, false, true);
  EXPECT_EQ(ragdoll.node().parent(), nullptr) << "the root leaves its parent";
  ExpectNear(Hips(ragdoll).position(), hipsBefore);
  EXPECT_FALSE(ragdoll.m_Animator->enabled());
  EXPECT_EQ(ragdoll.State, ActiveState::IsActivated);
  for (engine::Rigidbody* part : Parts(ragdoll)) {
    SCOPED_TRACE(part->sceneObject().name());
    EXPECT_FALSE(part->isKinematic());
    EXPECT_TRUE(part->sceneObject().GetComponent<engine::Collider>()->enabled());
    // A push sets the same speed on a 2 kg and an 8 kg part, where an impulse would move the
    // lighter one four times as fast. No frame has run since the push, so gravity has not yet
    // added to the velocity.
    ExpectNear(part->velocity(), Vec3(0.0f, 0.0f, 10.5f), 1e-3f);
  }
}

TEST_F(ActiveRDTest, ABlastThrowsPartsAwayFromItsOriginByImpulse) {
  struct Case {
    bool isUfo;
    float upwardsModifier;
  };
  for (const Case& c : {Case{false, 0.25f}, Case{true, -0.5f}}) {
    SCOPED_TRACE(c.isUfo ? "ufo bomb" : "bomb");
    ActiveRD& ragdoll = Spawn(Vec3(0.0f));
    Frames(1);
    const Vec3 origin = Hips(ragdoll).position() - Vec3(0.0f, 0.0f, 1.5f);
    ragdoll.RagdollIn(origin, 35.0f, true, c.isUfo);
    for (engine::Rigidbody* part : Parts(ragdoll)) {
      SCOPED_TRACE(part->sceneObject().name());
      const Vec3 center = part->worldCenterOfMass();
      // The direction is taken from a shifted origin: a modifier of 0.25 lowers it by 0.25 m and
      // adds lift, while -0.5 raises it by 0.5 m and presses the parts down.
      const Vec3 away = engine::Normalized(center - (origin - Vec3(0.0f, c.upwardsModifier, 0.0f)));
      // Strength falls off in a straight line to zero at 7 m, measured from the true origin and
      // not the shifted one. A part 1.5 m away gets 35 * (1 - 1.5 / 7) = 27.5, which gives 5.5 m/s
      // to a mass of 5 kg.
      const float impulse = 35.0f * (1.0f - engine::Distance(center, origin) / 7.0f);
      ExpectNear(part->velocity(), away * (impulse / part->mass()), 1e-3f);
    }
    // Cleared away so that the next case's figure does not spawn inside this one.
    scene().Destroy(ragdoll.sceneObject());
    Frames(1);
  }
}

TEST_F(ActiveRDTest, AThrownRagdollFallsAndComesToRestOnTheFloorInOnePiece) {
  Block("floor", 0.0f);
  ActiveRD& ragdoll = Spawn(Vec3(0.0f, 2.0f, 0.0f));
  Frames(1);
  const Vec3 start = Hips(ragdoll).position();
  // Physics time, not frame time, because the hips advance only in physics steps.
  const double thrownAt = engine::Time::Clock().fixedTime;
  ragdoll.RagdollIn(engine::axis::forward, 6.0f, false, true);
  // In the air every part flies alike, so the hips follow the throw and gravity (a step of slack).
  Seconds(0.4f);
  const float flight = static_cast<float>(engine::Time::Clock().fixedTime - thrownAt);
  const float g = 9.81f;
  // After 0.4 s the hips should be about 0.78 m lower and 2.4 m further forward, still clear of
  // the floor 2 m under the root's start.
  ExpectNear(Hips(ragdoll).position(), start + Vec3(0.0f, -0.5f * g * flight * flight, 6.0f * flight), 0.1f);

  Seconds(6.0f);
  const Vec3 lying = CenterOfMass(ragdoll);
  Seconds(1.0f);
  EXPECT_LT(engine::Distance(CenterOfMass(ragdoll), lying), 0.01f) << "at rest";
  EXPECT_LT(engine::Magnitude(Hips(ragdoll).sceneObject().GetComponent<engine::Rigidbody>()->velocity()), 0.05f);
  EXPECT_LT(Hips(ragdoll).position().y, 0.4f) << "lying";
  for (engine::Rigidbody* part : Parts(ragdoll)) {
    SCOPED_TRACE(part->sceneObject().name());
    EXPECT_GT(part->sceneObject().GetComponent<engine::Collider>()->bounds().min().y, -0.03f) << "on the floor";
    // A part without a joint has no anchor to compare and is passed over. For the others, both
    // ends of the joint are turned into world points, which drift apart if the body is stretched.
    if (const engine::CharacterJoint* joint = part->sceneObject().GetComponent<engine::CharacterJoint>()) {
      const Vec3 own = part->node().TransformPoint(joint->anchor());
      const Vec3 connected = joint->connectedBody()->node().TransformPoint(joint->connectedAnchor());
      EXPECT_LT(engine::Distance(own, connected), 0.05f) << "held by its joint";
    }
  }
}

TEST_F(ActiveRDTest, GettingUpPutsTheRootUnderTheHipsOnTheFloor) {
  ActiveRD& ragdoll = KnockedDown();
  Vec3 hips;
  // The hips are read before the get-up, because the root then moves beneath them and they must
  // keep their place in the world.
  GetUpNow(ragdoll, [&] { hips = Hips(ragdoll).position(); });
  // The floor is found by a ray, good to a few millimetres this close to it.
  ExpectNear(ragdoll.node().position(), Vec3(hips.x, 0.0f, hips.z), 3e-3f);
  ExpectNear(Hips(ragdoll).position(), hips);
  EXPECT_TRUE(ragdoll.m_Animator->enabled());
  for (engine::Rigidbody* part : Parts(ragdoll)) EXPECT_TRUE(part->isKinematic()) << part->sceneObject().name();
}

TEST_F(ActiveRDTest, GettingUpWithNoFloorRaisesTheRootToTheHips) {
  ActiveRD& ragdoll = Spawn(Vec3(0.0f, 5.0f, 0.0f));
  Frames(1);
  ragdoll.RagdollIn(Vec3(1.0f, 0.0f, 0.0f), 2.0f, false, true);
  Frames(10);
  GetUpNow(ragdoll);
  EXPECT_EQ(ragdoll.State, ActiveState::BlendToAnimation);
  ExpectNear(ragdoll.node().position(), Hips(ragdoll).position(), 1e-3f);
  // The root was spawned at 5 and the body has fallen for only about a sixth of a second, so a
  // height above 5.5 can only come from lifting the root to the hips.
  EXPECT_GT(ragdoll.node().position().y, 5.5f) << "up from where the feet were";
}

TEST_F(ActiveRDTest, TheFloorIsTheHighestHitBelowTheHipsThatIsNotTheCharacter) {
  struct Case {
    const char* name;
    bool floor;
    float ledgeTop;     // a second floor below the hips when above 0
    bool ownBlock;      // a collider of the character itself below the hips, at 0.5
    bool triggerBlock;  // a trigger volume below the hips, up to 0.5
    float expected;
  };
  const Case cases[] = {
      {"no floor keeps the height asked", false, 0.0f, false, false, 0.77f},
      {"floor", true, 0.0f, false, false, 0.0f},
      {"ledge over the floor", true, 0.3f, false, false, 0.3f},
      {"own collider ignored", true, 0.0f, true, false, 0.0f},
      {"own collider only", false, 0.0f, true, false, 0.77f},
      {"trigger volume ignored", true, 0.0f, false, true, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<engine::SceneObject*> made;
    if (c.floor) made.push_back(&Block("floor", 0.0f).sceneObject());
    // A 2 m cube, so it reaches down through the floor and only its top, 0.3 above, can be the
    // higher hit.
    if (c.ledgeTop > 0.0f) made.push_back(&Block("ledge", c.ledgeTop, Vec3(2.0f)).sceneObject());
    if (c.triggerBlock) {
      engine::BoxCollider& zone = Block("zone", 0.5f, Vec3(1.0f));
      zone.SetIsTrigger(true);
      made.push_back(&zone.sceneObject());
    }
    ActiveRD& ragdoll = Spawn(Vec3(0.0f));
    if (c.ownBlock) {
      engine::SceneObject& shield = scene().CreateObject("Shield", &ragdoll.node());
      // Being a child of the figure is what makes this block the character's own.
      shield.node().SetLocalPosition(Vec3(0.0f, 0.5f, 0.0f));
      shield.AddComponent<engine::BoxCollider>().SetSize(Vec3(0.5f, 0.1f, 0.5f));
    }
    Frames(1);
    // The result is the height of the surface found, not a distance: a ledge topped at 0.3 gives
    // 0.3. With no hit the argument comes back, and 0.77 matches none of the blocks, so the two
    // outcomes cannot be confused.
    EXPECT_NEAR(ragdoll.GetDistanceToFloor(0.77f), c.expected, 1e-4f);
    made.push_back(&ragdoll.sceneObject());
    // A floor left behind would give the later case without one something to hit.
    for (engine::SceneObject* object : made) scene().Destroy(*object);
    Frames(1);
  }
}

// A second figure that never falls plays the same animation from the same moment, so its bones
// show the animated pose the blend must reach.
TEST_F(ActiveRDTest, TheGetUpBlendsFromTheRagdollPoseIntoTheAnimationInHalfASecond) {
  ActiveRD& fallen = KnockedDown();
  ActiveRD& standing = Spawn(Vec3(5.0f, 0.0f, 0.0f));
  Frames(1);
  std::vector<Quat> ragdollPose;
  Vec3 hips;
  GetUpNow(fallen, [&] {
    for (HumanBone bone : kPartBones) ragdollPose.push_back(Bone(fallen, bone).localRotation());
    hips = Hips(fallen).position();
    // Restarts the standing figure's animation just as the fallen one's animator comes back on, so
    // both play in step and their bones can be compared.
    standing.m_Animator->Rebind();
  });
  for (std::size_t i = 0; i < std::size(kPartBones); ++i)
    EXPECT_LT(engine::Angle(Bone(fallen, kPartBones[i]).localRotation(), ragdollPose[i]), 0.05f)
        << "starts in the ragdoll pose: " << engine::HumanBoneName(kPartBones[i]);
  ExpectNear(Hips(fallen).position(), hips, 1e-3f);

  // Halfway, every bone has turned half the way from its ragdoll pose to the animation (one frame
  // of slack either side).
  Frames(kBlendFrames / 2);
  for (std::size_t i = 0; i < std::size(kPartBones); ++i) {
    SCOPED_TRACE(engine::HumanBoneName(kPartBones[i]));
    const Quat animated = Bone(standing, kPartBones[i]).localRotation();
    const float whole = engine::Angle(ragdollPose[i], animated);
    const float left = engine::Angle(Bone(fallen, kPartBones[i]).localRotation(), animated);
    // A bone that has 60 degrees to turn must have 30 left, within 60 / 30 + 0.1 = 2.1. The small
    // constant keeps the check fair for bones that hardly turn at all.
    EXPECT_NEAR(left, whole * 0.5f, whole / kBlendFrames + 0.1f);
  }

  // Done 0.5 s after the get-up, one frame of slack either side.
  Frames(kBlendFrames / 2 - 1);
  // The blend has run 29 frames since it began and must still be going; two more make 31, by which
  // time it must be over.
  EXPECT_EQ(fallen.State, ActiveState::BlendToAnimation);
  Frames(2);
  EXPECT_EQ(fallen.State, ActiveState::IsAnimated);
  Frames(1);
  for (HumanBone bone : kPartBones) {
    EXPECT_LT(engine::Angle(Bone(fallen, bone).localRotation(), Bone(standing, bone).localRotation()), 0.05f)
        << engine::HumanBoneName(bone);
  }
  // The clips move the hips only; the other bones keep the offsets the joints left them.
  ExpectNear(Hips(fallen).localPosition(), Hips(standing).localPosition(), 1e-4f);
}

// The left hand is not among the ragdoll parts and the animation leaves it alone, so a pose set by
// hand stands in for one the fall left. The blend must not pull it back to where it was before the
// fall.
TEST_F(ActiveRDTest, ANodeNothingMovesKeepsItsRagdollPose) {
  ActiveRD& fallen = KnockedDown();
  Node& hand = Bone(fallen, HumanBone::LeftHand);
  const Quat bent = engine::Euler(40.0f, 0.0f, 10.0f);
  const Vec3 shifted(0.02f, -0.3f, 0.01f);
  hand.SetLocalRotation(bent);
  hand.SetLocalPosition(shifted);
  GetUpNow(fallen);
  // Twice the length of the blend, so the hand is read well after animation has taken over.
  Frames(2 * kBlendFrames);
  EXPECT_EQ(fallen.State, ActiveState::IsAnimated);
  EXPECT_LT(engine::Angle(hand.localRotation(), bent), 0.01f);
  ExpectNear(hand.localPosition(), shifted);
}

TEST_F(ActiveRDTest, KnockedDownDuringTheBlendTheBodyGoesLimpAgain) {
  ActiveRD& fallen = KnockedDown();
  GetUpNow(fallen);
  Frames(kBlendFrames / 3);
  ASSERT_EQ(fallen.State, ActiveState::BlendToAnimation);
  // Read before the second push, so the distance checked at the end is due to that push alone.
  const float hipsZ = Hips(fallen).position().z;
  fallen.RagdollIn(engine::axis::forward, 4.0f, false, true);
  EXPECT_EQ(fallen.State, ActiveState::IsActivated);
  EXPECT_FALSE(fallen.m_Animator->enabled());
  for (engine::Rigidbody* part : Parts(fallen)) EXPECT_FALSE(part->isKinematic()) << part->sceneObject().name();
  // Long enough for the interrupted blend to have ended if it were still running, which would have
  // changed the state to IsAnimated.
  Frames(kBlendFrames);
  EXPECT_EQ(fallen.State, ActiveState::IsActivated) << "the blend does not finish";
  // At 4 m/s half a second could cover 2 m; asking for 0.5 m leaves room for what the floor takes
  // away.
  EXPECT_GT(Hips(fallen).position().z, hipsZ + 0.5f) << "the push carries the hips, nothing pulls them back";
}

}  // namespace
