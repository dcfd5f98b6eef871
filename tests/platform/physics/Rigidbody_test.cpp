#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/app/EngineTypes.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/scene/Scene.h"
#include "support/AllocationCounter.h"
#include "support/VectorExpectations.h"

using namespace engine;
using physics_test::PhysicsFixture;

namespace {
class RigidbodyTest : public PhysicsFixture {};

using test_support::ExpectNear;
}  // namespace

TEST_F(RigidbodyTest, AWorldWithoutBodiesHasNoSimulation) {
  Frames(10);
  EXPECT_EQ(world().physics().bodyCount(), 0u);
  EXPECT_EQ(world().physics().colliderCount(), 0u);
  EXPECT_FALSE(Physics::Raycast(Vec3(0.0f, 5.0f, 0.0f), -axis::up).has_value());
}

TEST_F(RigidbodyTest, AFallingBoxLandsOnTheFloorAndFallsAsleep) {
  Floor();
  Rigidbody& box = Box("box", Vec3(0.0f, 3.0f, 0.0f));
  Frames(6);
  EXPECT_LT(box.node().position().y, 3.0f);
  EXPECT_LT(box.velocity().y, 0.0f);
  Seconds(4.0f);
  ExpectNear(box.node().position(), Vec3(0.0f, 0.5f, 0.0f), 0.02f);
  EXPECT_TRUE(box.IsSleeping());
  box.WakeUp();
  EXPECT_FALSE(box.IsSleeping());
}

// Bodies in touch, or joined, form one island: it falls asleep and wakes as a whole. A kinematic
// body joins no island, even one that was dynamic before.
TEST_F(RigidbodyTest, BodiesJoinedOrInTouchWakeTogetherAndAKinematicBodyJoinsNothing) {
  Floor();
  Rigidbody& bottom = Box("bottom", Vec3(-4.0f, 0.5f, 0.0f));
  Rigidbody& top = Box("top", Vec3(-4.0f, 1.5f, 0.0f));
  Rigidbody& left = Box("left", Vec3(0.0f, 0.5f, 0.0f));
  Rigidbody& right = Box("right", Vec3(2.0f, 0.5f, 0.0f));
  auto& joint = right.sceneObject().AddComponent<CharacterJoint>();
  joint.SetConnectedBody(&left);
  joint.SetAnchor(Vec3(-1.0f, 0.0f, 0.0f));
  Rigidbody& platform = Box("platform", Vec3(6.0f, 0.5f, 0.0f));
  platform.node().SetLocalScale(Vec3(4.0f, 1.0f, 1.0f));
  Rigidbody& onLeft = Box("onLeft", Vec3(5.0f, 1.5f, 0.0f));
  Rigidbody& onRight = Box("onRight", Vec3(7.0f, 1.5f, 0.0f));
  Seconds(1.0f);
  platform.SetIsKinematic(true);
  Seconds(6.0f);  // the platform rests once still for 2 s, and the boxes on it 2 s after
  for (Rigidbody* body : {&bottom, &top, &left, &right, &platform, &onLeft, &onRight})
    ASSERT_TRUE(body->IsSleeping()) << body->sceneObject().name();

  bottom.WakeUp();
  left.WakeUp();
  onLeft.WakeUp();
  Steps(1);
  EXPECT_FALSE(top.IsSleeping()) << "a box resting on a woken one wakes with it";
  EXPECT_FALSE(right.IsSleeping()) << "a body joined to a woken one wakes with it";
  EXPECT_TRUE(onRight.IsSleeping()) << "boxes on one sleeping kinematic body are not one island";
  Rigidbody& dropped = Box("dropped", Vec3(6.0f, 3.0f, 0.0f));
  Seconds(2.0f);
  EXPECT_NEAR(dropped.node().position().y, 1.5f, 0.05f) << "a box dropped on the kinematic body lands on it";
}

TEST_F(RigidbodyTest, FreeFallFollowsGravityAndUseGravityTurnsItOff) {
  Rigidbody& falling = Box("falling", Vec3(0.0f, 100.0f, 0.0f));
  Rigidbody& floating = Box("floating", Vec3(5.0f, 100.0f, 0.0f));
  floating.SetUseGravity(false);
  Steps(50);  // one second
  EXPECT_NEAR(falling.velocity().y, -9.81f, 0.3f);
  EXPECT_NEAR(falling.node().position().y, 100.0f - 0.5f * 9.81f, 0.4f);
  EXPECT_FLOAT_EQ(floating.node().position().y, 100.0f);
}

TEST_F(RigidbodyTest, ForceModesChangeTheVelocityAsDocumented) {
  struct Case {
    ForceMode mode;
    float expectedSpeed;  // after one step of 0.02 s, for 10 units on a body of 2 kg
  };
  const Case cases[] = {
      {ForceMode::Force, 10.0f / 2.0f * 0.02f},
      {ForceMode::Acceleration, 10.0f * 0.02f},
      {ForceMode::Impulse, 10.0f / 2.0f},
      {ForceMode::VelocityChange, 10.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Rigidbody& body = Box("body", Vec3(0.0f, 50.0f, 0.0f));
    body.SetUseGravity(false);
    body.SetMass(2.0f);
    body.AddForce(Vec3(10.0f, 0.0f, 0.0f), c.mode);
    Steps(1);
    EXPECT_NEAR(body.velocity().x, c.expectedSpeed, 1e-3f);
    scene().Destroy(body.sceneObject());
    Frames(1);
  }
}

TEST_F(RigidbodyTest, ExplosionForceFallsOffWithDistance) {
  struct Case {
    const char* name;
    Vec3 body;
    float upwardsModifier;
    Vec3 expected;  // velocity change of a 1 kg body for strength 10, radius 4, as an impulse
  };
  const float slant = 0.5f * std::sqrt(2.0f);
  const Case cases[] = {
      {"at the centre", Vec3(0.0f), 0.0f, Vec3(0.0f, 10.0f, 0.0f)},
      {"half the radius", Vec3(2.0f, 0.0f, 0.0f), 0.0f, Vec3(5.0f, 0.0f, 0.0f)},
      {"outside", Vec3(4.5f, 0.0f, 0.0f), 0.0f, Vec3(0.0f)},
      // Moved 2 m down, the explosion pushes the body at half the radius up and out at 45 degrees.
      {"with upward modifier", Vec3(2.0f, 0.0f, 0.0f), 2.0f, Vec3(5.0f * slant, 5.0f * slant, 0.0f)},
  };
  const Vec3 origin(0.0f, 20.0f, 0.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rigidbody& body = Box("body", origin + c.body, 0.2f);
    body.SetUseGravity(false);
    body.AddExplosionForce(10.0f, origin, 4.0f, c.upwardsModifier, ForceMode::Impulse);
    ExpectNear(body.velocity(), c.expected, 1e-4f);
    scene().Destroy(body.sceneObject());
    Frames(1);
  }
}

TEST_F(RigidbodyTest, ExplosionWithoutRadiusHasNoFalloff) {
  Rigidbody& body = Box("far", Vec3(100.0f, 20.0f, 0.0f), 0.2f);
  body.SetUseGravity(false);
  body.AddExplosionForce(3.0f, Vec3(0.0f, 20.0f, 0.0f), 0.0f, 0.0f, ForceMode::VelocityChange);
  ExpectNear(body.velocity(), Vec3(3.0f, 0.0f, 0.0f), 1e-4f);
}

TEST_F(RigidbodyTest, AKinematicBodyIgnoresGravityAndFallsOnceDynamicAgain) {
  Rigidbody& body = Box("body", Vec3(0.0f, 10.0f, 0.0f));
  body.SetIsKinematic(true);
  body.AddForce(Vec3(0.0f, 100.0f, 0.0f), ForceMode::VelocityChange);
  Steps(25);
  EXPECT_FLOAT_EQ(body.node().position().y, 10.0f);
  EXPECT_EQ(body.velocity(), Vec3(0.0f));
  body.SetIsKinematic(false);
  Steps(25);
  EXPECT_LT(body.node().position().y, 9.0f);
  // Switching to kinematic clears the velocity and holds the body where it is.
  body.SetIsKinematic(true);
  const float held = body.node().position().y;
  body.SetIsKinematic(false);
  EXPECT_EQ(body.velocity(), Vec3(0.0f));
  body.SetIsKinematic(true);
  Steps(10);
  EXPECT_FLOAT_EQ(body.node().position().y, held);
}

TEST_F(RigidbodyTest, FrozenAxesStayWhateverPushesThem) {
  Floor();
  Rigidbody& slider = Box("slider", Vec3(0.0f, 5.0f, 0.0f));
  slider.SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
  slider.SetVelocity(Vec3(1.0f, -3.0f, 0.0f));
  slider.AddForce(Vec3(0.0f, 0.0f, 2.0f), ForceMode::Impulse);
  slider.SetAngularVelocity(Vec3(0.0f, 0.0f, 5.0f));
  Steps(50);
  EXPECT_FLOAT_EQ(slider.node().position().y, 5.0f);
  EXPECT_NEAR(slider.node().position().x, 1.0f, 0.05f);
  EXPECT_NEAR(slider.node().position().z, 2.0f, 0.05f);
  EXPECT_NEAR(Angle(slider.node().rotation(), IdentityQuat()), 0.0f, 1e-3f);

  // A frozen rotation holds against an off-centre hit, too.
  Rigidbody& spinner = Box("spinner", Vec3(5.0f, 0.5f, 0.0f));
  spinner.SetConstraints(RigidbodyConstraints::FreezeRotation);
  Rigidbody& ball = Box("ball", Vec3(5.0f, 0.9f, -3.0f), 0.3f);
  ball.SetUseGravity(false);
  ball.SetVelocity(Vec3(0.0f, 0.0f, 6.0f));
  Steps(50);
  EXPECT_NEAR(Angle(spinner.node().rotation(), IdentityQuat()), 0.0f, 1e-3f);
}

// A character on a capsule stays upright when its file freezes the turns.
TEST_F(RigidbodyTest, ConstraintsComeFromSceneFiles) {
  reflect::RegisterEngineTypes();
  Floor();
  reflect::ReadError error;
  ASSERT_TRUE(reflect::SceneLoader::LoadText(scene(), R"({"objects": [
      {"name": "Walker", "position": [0, 1, 0],
       "components": {"Rigidbody": {"mass": 70, "constraints": "FreezeRotation"},
                      "CapsuleCollider": {"radius": 0.4, "height": 2}}}]})",
                                             "scenes/Walker.scene.json", &error))
      << error.Text();
  Rigidbody* walker = scene().FindObjectOfType<Rigidbody>();
  ASSERT_NE(walker, nullptr);
  EXPECT_EQ(walker->constraints(), RigidbodyConstraints::FreezeRotation);
  walker->SetAngularVelocity(Vec3(4.0f, 0.0f, 5.0f));
  Steps(50);
  EXPECT_NEAR(Angle(walker->node().rotation(), IdentityQuat()), 0.0f, 1e-3f) << "nothing tips it";

  EXPECT_FALSE(reflect::SceneLoader::LoadText(
      scene(), R"({"objects": [{"name": "Bad", "components": {"Rigidbody": {"constraints": "FreezeUp"}}}]})",
      "scenes/Bad.scene.json", &error));
  EXPECT_NE(error.Text().find("/objects/0/components/Rigidbody/constraints"), std::string::npos) << error.Text();
}

TEST_F(RigidbodyTest, MovePositionOfAKinematicBodyPushesADynamicOne) {
  Floor();
  Rigidbody& pusher = Box("pusher", Vec3(-2.0f, 0.5f, 0.0f));
  pusher.SetIsKinematic(true);
  Rigidbody& crate = Box("crate", Vec3(0.0f, 0.5f, 0.0f));
  Steps(10);
  for (int step = 1; step <= 50; ++step) {
    pusher.MovePosition(Vec3(-2.0f + 0.04f * static_cast<float>(step), 0.5f, 0.0f));
    Steps(1);
  }
  // The pusher ends at x = 0 exactly, where its node follows it; the crate went ahead of it.
  EXPECT_NEAR(pusher.node().position().x, 0.0f, 0.05f);
  EXPECT_GT(crate.node().position().x, 0.9f);
}

TEST_F(RigidbodyTest, MoveRotationTurnsAKinematicBodyAndMovedNodesTeleport) {
  Rigidbody& body = Box("body", Vec3(0.0f, 3.0f, 0.0f));
  body.SetIsKinematic(true);
  body.MoveRotation(Euler(0.0f, 90.0f, 0.0f));
  Steps(1);
  EXPECT_NEAR(Angle(body.node().rotation(), Euler(0.0f, 90.0f, 0.0f)), 0.0f, 0.01f);

  Rigidbody& dynamic = Box("dynamic", Vec3(10.0f, 3.0f, 0.0f));
  dynamic.SetUseGravity(false);
  dynamic.node().SetPosition(Vec3(10.0f, 7.0f, 0.0f));
  Steps(1);
  ExpectNear(dynamic.node().position(), Vec3(10.0f, 7.0f, 0.0f), 1e-5f);
}

// Only MovePosition gives a kinematic body a velocity, for the step it travels; a body placed by
// its node teleports, and one that stops comes to rest at the next step.
TEST_F(RigidbodyTest, AKinematicBodyHasAVelocityOnlyWhileItTravels) {
  Rigidbody& body = Box("body", Vec3(0.0f, 3.0f, 0.0f));
  body.SetIsKinematic(true);
  Steps(1);
  const auto travel = [&](float x) {
    body.MovePosition(Vec3(x, 3.0f, 0.0f));
    Steps(1);
  };
  travel(0.04f);
  ExpectNear(body.velocity(), Vec3(2.0f, 0.0f, 0.0f), 1e-3f);
  travel(0.12f);
  ExpectNear(body.velocity(), Vec3(4.0f, 0.0f, 0.0f), 1e-3f);
  Steps(1);
  ExpectNear(body.velocity(), Vec3(0.0f), 1e-6f);
  body.node().SetPosition(Vec3(5.0f, 3.0f, 0.0f));
  Steps(1);
  ExpectNear(body.velocity(), Vec3(0.0f), 1e-6f);
  travel(5.02f);
  ExpectNear(body.velocity(), Vec3(1.0f, 0.0f, 0.0f), 1e-3f);

  // A body that goes while it travels or comes to rest leaves nothing behind.
  body.MovePosition(Vec3(6.0f, 3.0f, 0.0f));
  Frames(1);
  scene().Destroy(body.sceneObject());
  Steps(3);
  Rigidbody& other = Box("other", Vec3(0.0f, 3.0f, 0.0f));
  other.SetIsKinematic(true);
  other.MovePosition(Vec3(0.02f, 3.0f, 0.0f));
  Steps(1);
  ExpectNear(other.velocity(), Vec3(1.0f, 0.0f, 0.0f), 1e-3f);
}

// A kinematic body stays awake while its node moves it, and falls asleep once it has been still
// for Bullet's two seconds; moving it again wakes it at once.
TEST_F(RigidbodyTest, AKinematicBodySleepsOnlyOnceItStaysStill) {
  Rigidbody& body = Box("body", Vec3(0.0f, 3.0f, 0.0f));
  body.SetIsKinematic(true);
  const auto walk = [&](int steps) {
    for (int step = 0; step < steps; ++step) {
      body.node().Translate(Vec3(0.01f, 0.0f, 0.0f));
      Steps(1);
      if (body.IsSleeping()) return false;
    }
    return true;
  };
  EXPECT_TRUE(walk(250));
  Steps(150);
  EXPECT_TRUE(body.IsSleeping());
  body.node().Translate(Vec3(0.01f, 0.0f, 0.0f));
  Steps(1);
  EXPECT_FALSE(body.IsSleeping());
  EXPECT_TRUE(walk(250));
  // Woken by hand, it sleeps again after as long.
  Steps(150);
  ASSERT_TRUE(body.IsSleeping());
  body.WakeUp();
  Steps(50);
  EXPECT_FALSE(body.IsSleeping());
  Steps(100);
  EXPECT_TRUE(body.IsSleeping());
}

// A kinematic body moved by its node or by MovePosition, and a trigger carried by it, are found
// where they went: a dynamic body in their way is met there.
TEST_F(RigidbodyTest, MovedKinematicBodiesAreMetWhereTheyWent) {
  for (const bool byNode : {true, false}) {
    SCOPED_TRACE(byNode ? "moved by its node" : "moved by MovePosition");
    Rigidbody& crate = Box("crate", Vec3(0.0f, 0.5f, 0.0f));
    crate.SetUseGravity(false);
    Rigidbody& wall = Box("wall", Vec3(-3.1f, 0.5f, 0.0f));
    wall.SetIsKinematic(true);
    SphereCollider& sensor = wall.sceneObject().AddComponent<SphereCollider>();
    sensor.SetRadius(1.5f);
    sensor.SetIsTrigger(true);
    Record(crate.sceneObject());
    log.clear();
    Steps(5);
    EXPECT_TRUE(log.empty());
    for (int step = 1; step <= 25; ++step) {
      const Vec3 place(-3.1f + 0.1f * static_cast<float>(step), 0.5f, 0.0f);
      if (byNode)
        wall.node().SetPosition(place);
      else
        wall.MovePosition(place);
      Steps(1);
    }
    EXPECT_GT(crate.node().position().x, 0.1f) << "the wall pushed the crate";
    EXPECT_NE(std::find(log.begin(), log.end(), "crate enter wall"), log.end());
    scene().Destroy(crate.sceneObject());
    scene().Destroy(wall.sceneObject());
    Frames(1);
  }
}

// An animated arm: a kinematic root, a plain node between, and two bodies below, turned and moved
// every step. The simulation finds each body where its node is, whether the bodies above are
// scaled or not.
TEST_F(RigidbodyTest, KinematicBonesAreWhereTheirNodesAreAfterEveryMove) {
  for (const float rootScale : {1.0f, 2.0f}) {
    SCOPED_TRACE(rootScale);
    const auto bone = [&](const char* name, Node* parent, const Vec3& local) -> Rigidbody& {
      SceneObject& object = scene().CreateObject(name, parent);
      object.node().SetLocalPosition(local);
      object.AddComponent<BoxCollider>().SetSize(Vec3(0.4f));
      Rigidbody& body = object.AddComponent<Rigidbody>();
      body.SetIsKinematic(true);
      return body;
    };
    Rigidbody& root = bone("root", nullptr, Vec3(0.0f, 1.0f, 0.0f));
    root.node().SetLocalScale(Vec3(rootScale));
    SceneObject& shoulder = scene().CreateObject("shoulder", &root.node());
    shoulder.node().SetLocalPosition(Vec3(1.0f, 0.0f, 0.0f));
    Rigidbody& arm = bone("arm", &shoulder.node(), Vec3(1.0f, 0.0f, 0.0f));
    Rigidbody& hand = bone("hand", &arm.node(), Vec3(2.0f, 0.0f, 0.0f));
    Steps(1);
    for (int step = 1; step <= 6; ++step) {
      SCOPED_TRACE(step);
      root.node().SetPositionAndRotation(Vec3(0.5f * static_cast<float>(step), 1.0f, 0.0f),
                                         Euler(0.0f, 15.0f * static_cast<float>(step), 0.0f));
      shoulder.node().SetLocalRotation(Euler(0.0f, 0.0f, 5.0f * static_cast<float>(step)));
      arm.node().SetLocalRotation(Euler(0.0f, -10.0f * static_cast<float>(step), 10.0f));
      Steps(1);
      for (Rigidbody* body : {&root, &arm, &hand}) {
        const Vec3 above = body->node().position() + Vec3(0.0f, 5.0f, 0.0f);
        const std::optional<RaycastHit> hit = Physics::Raycast(above, -axis::up, 10.0f);
        ASSERT_TRUE(hit.has_value()) << body->sceneObject().name();
        EXPECT_EQ(hit->rigidbody, body) << body->sceneObject().name();
      }
    }
    // A bone scaled on its own grows its box.
    const auto handMet = [&] {
      const Vec3 beside = hand.node().position() + Vec3(0.0f, 5.0f, 0.0f) + hand.node().right() * 1.0f;
      const std::optional<RaycastHit> hit = Physics::Raycast(beside, -axis::up, 10.0f);
      return hit && hit->rigidbody == &hand;
    };
    EXPECT_FALSE(handMet());
    hand.node().SetLocalScale(Vec3(6.0f));
    Steps(1);
    EXPECT_TRUE(handMet());
    scene().Destroy(root.sceneObject());
    Frames(1);
  }
}

// A long kinematic bar that turns and creeps a little at every step, as a limb does: small moves
// leave its leaf in the broadphase alone, yet a ray finds the bar's tip at every step.
TEST_F(RigidbodyTest, ACreepingTurningKinematicBarIsFoundAtItsTips) {
  SceneObject& object = Object("bar", Vec3(0.0f, 2.0f, 0.0f));
  object.AddComponent<BoxCollider>().SetSize(Vec3(0.1f, 3.0f, 0.1f));
  Rigidbody& bar = object.AddComponent<Rigidbody>();
  bar.SetIsKinematic(true);
  Steps(1);
  for (int step = 1; step <= 40; ++step) {
    SCOPED_TRACE(step);
    const float turn = 4.0f * static_cast<float>(step);
    object.node().SetPositionAndRotation(Vec3(0.01f * static_cast<float>(step), 2.0f, 0.0f), Euler(0.0f, 0.0f, turn));
    Steps(1);
    for (const float end : {-1.0f, 1.0f}) {
      const Vec3 tip = object.node().TransformPoint(Vec3(0.0f, 1.45f * end, 0.0f));
      const std::optional<RaycastHit> hit = Physics::Raycast(tip + Vec3(0.0f, 0.0f, 3.0f), -axis::forward, 6.0f);
      ASSERT_TRUE(hit.has_value()) << "tip " << end;
      EXPECT_EQ(hit->rigidbody, &bar);
    }
  }
}

// Creeping bars, now left lagging behind, now placed when their boxes leave their leaves, cost
// nothing once warm, however long no query comes to place them all.
TEST_F(RigidbodyTest, CreepingKinematicBodiesAllocateNothingOnceWarm) {
  std::vector<SceneObject*> bars;
  for (int i = 0; i < 20; ++i) {
    SceneObject& object = Object("bar", Vec3(3.0f * static_cast<float>(i), 2.0f, 0.0f));
    object.AddComponent<BoxCollider>().SetSize(Vec3(0.1f, 1.0f, 0.1f));
    object.AddComponent<Rigidbody>().SetIsKinematic(true);
    bars.push_back(&object);
  }
  const auto creep = [&](int steps) {
    for (int step = 0; step < steps; ++step) {
      for (SceneObject* bar : bars) bar->node().Translate(Vec3(0.03f, 0.0f, 0.0f));
      Steps(1);
    }
  };
  creep(20);
  const long allocations = test_support::AllocationsDuring([&] { creep(200); });
  if (test_support::kAllocationsCounted) {
    EXPECT_EQ(allocations, 0);
  }
}

// A kinematic platform that creeps, too little to leave its leaf in the broadphase: a block
// dropped on the part of it that has crept out over the edge of where it began lands on it, and
// rises with it when it creeps up.
TEST_F(RigidbodyTest, ABlockRestsOnACreepingKinematicPlatformWhereItIsNow) {
  SceneObject& object = Object("platform", Vec3(0.0f, 0.0f, 0.0f));
  object.AddComponent<BoxCollider>().SetSize(Vec3(1.0f, 0.2f, 1.0f));
  object.AddComponent<Rigidbody>().SetIsKinematic(true);
  Steps(1);
  const auto creep = [&](const Vec3& by, int steps) {
    for (int step = 0; step < steps; ++step) {
      object.node().Translate(by);
      Steps(1);
    }
  };
  creep(Vec3(0.005f, 0.0f, 0.0f), 38);
  Rigidbody& block = Box("block", Vec3(0.6f, 0.5f, 0.0f), 0.1f);
  creep(Vec3(0.0f), 50);
  EXPECT_NEAR(block.node().position().y, 0.15f, 0.02f);
  creep(Vec3(0.0f, 0.003f, 0.0f), 50);
  EXPECT_NEAR(block.node().position().y, 0.3f, 0.03f);
}

TEST_F(RigidbodyTest, ChildCollidersMakeOneBodyAroundTheirCentreOfMass) {
  SceneObject& root = Object("dumbbell", Vec3(0.0f, 10.0f, 0.0f));
  Rigidbody& body = root.AddComponent<Rigidbody>();
  body.SetUseGravity(false);
  for (float x : {-1.0f, 3.0f}) {
    SceneObject& end = scene().CreateObject("end", &root.node());
    end.node().SetLocalPosition(Vec3(x, 0.0f, 0.0f));
    end.AddComponent<SphereCollider>().SetRadius(0.5f);
  }
  ExpectNear(body.worldCenterOfMass(), Vec3(1.0f, 10.0f, 0.0f), 1e-4f);
  // A push through the centre of mass moves the whole without turning it.
  body.AddForce(Vec3(0.0f, 1.0f, 0.0f), ForceMode::VelocityChange);
  Steps(50);
  ExpectNear(root.node().position(), Vec3(0.0f, 11.0f, 0.0f), 0.02f);
  EXPECT_NEAR(Angle(root.node().rotation(), IdentityQuat()), 0.0f, 0.01f);
  ASSERT_NE(root.node().GetChild(0), nullptr);
  EXPECT_EQ(root.node().GetChild(0)->sceneObject().GetComponent<SphereCollider>()->attachedRigidbody(), &body);
}

TEST_F(RigidbodyTest, DragSlowsABodyDown) {
  Rigidbody& body = Box("body", Vec3(0.0f, 10.0f, 0.0f));
  body.SetUseGravity(false);
  body.SetDrag(2.0f);
  body.SetVelocity(Vec3(4.0f, 0.0f, 0.0f));
  Steps(1);
  EXPECT_NEAR(body.velocity().x, 4.0f / (1.0f + 2.0f * 0.02f), 1e-3f);
}

TEST_F(RigidbodyTest, BodiesRestOnCapsulesAndStaticMeshes) {
  // A ramp-free mesh floor of two triangles, 1 m below a capsule body standing upright.
  MeshCollider& mesh = Object("mesh", Vec3(0.0f, -1.0f, 0.0f)).AddComponent<MeshCollider>();
  mesh.SetTriangles({Vec3(-5, 0, -5), Vec3(-5, 0, 5), Vec3(5, 0, 5), Vec3(-5, 0, -5), Vec3(5, 0, 5), Vec3(5, 0, -5)});
  SceneObject& figure = Object("figure", Vec3(0.0f, 2.0f, 0.0f));
  CapsuleCollider& capsule = figure.AddComponent<CapsuleCollider>();
  capsule.SetRadius(0.3f);
  capsule.SetHeight(2.0f);
  Rigidbody& body = figure.AddComponent<Rigidbody>();
  body.SetConstraints(RigidbodyConstraints::FreezeRotation);
  Seconds(3.0f);
  EXPECT_NEAR(figure.node().position().y, 0.0f, 0.03f);  // the capsule's foot on the mesh at y = -1
  EXPECT_EQ(mesh.attachedRigidbody(), nullptr);
}

TEST_F(RigidbodyTest, ScaledNodesScaleTheirShapes) {
  Floor();
  Rigidbody& box = Box("box", Vec3(0.0f, 3.0f, 0.0f));
  box.node().SetLocalScale(Vec3(1.0f, 2.0f, 1.0f));
  Seconds(3.0f);
  EXPECT_NEAR(box.node().position().y, 1.0f, 0.03f);
}

TEST_F(RigidbodyTest, BodiesBelowMovedParentsFollowThemAndNestedBodiesStayInStep) {
  SceneObject& holder = Object("holder", Vec3(0.0f));
  SceneObject& upper = scene().CreateObject("upper", &holder.node());
  upper.node().SetLocalPosition(Vec3(0.0f, 10.0f, 0.0f));
  upper.AddComponent<BoxCollider>();
  Rigidbody& upperBody = upper.AddComponent<Rigidbody>();
  SceneObject& lower = scene().CreateObject("lower", &upper.node());
  lower.node().SetLocalPosition(Vec3(0.0f, -2.0f, 0.0f));
  lower.AddComponent<BoxCollider>();
  Rigidbody& lowerBody = lower.AddComponent<Rigidbody>();
  upperBody.SetUseGravity(false);
  lowerBody.SetUseGravity(false);
  Steps(2);
  // A plain parent moves both bodies; a moved parent body takes its child along.
  holder.node().SetPosition(Vec3(5.0f, 0.0f, 0.0f));
  Steps(3);
  ExpectNear(upper.node().position(), Vec3(5.0f, 10.0f, 0.0f), 1e-4f);
  ExpectNear(lower.node().position(), Vec3(5.0f, 8.0f, 0.0f), 1e-4f);
  upper.node().SetPosition(Vec3(0.0f, 20.0f, 0.0f));
  Steps(3);
  ExpectNear(lower.node().position(), Vec3(0.0f, 18.0f, 0.0f), 1e-4f);
  // Falling side by side, the child's node is written against its parent's new pose each step.
  upperBody.SetUseGravity(true);
  lowerBody.SetUseGravity(true);
  Steps(25);
  EXPECT_LT(upper.node().position().y, 19.0f);
  ExpectNear(lower.node().position() - upper.node().position(), Vec3(0.0f, -2.0f, 0.0f), 1e-3f);
}

// A body that travels further in one step than its own thickness passes a thin wall between two
// steps unless it is swept; a swept body stops at the wall and stays on its near side.
TEST_F(RigidbodyTest, AContinuousBodyStopsAtAThinWallHoweverFastItGoes) {
  struct Case {
    bool continuous;
    float speed;
    bool held;
  };
  const Case cases[] = {
      {false, 5.0f, true},  // slow enough for the contact alone
      {false, 60.0f, false},
      {true, 60.0f, true},
      {true, 300.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.continuous ? "continuous at " : "discrete at ") + std::to_string(c.speed) + " m/s");
    TearDown();
    SetUp();
    BoxCollider& wall = Object("wall", Vec3(0.0f, 0.0f, 3.0f)).AddComponent<BoxCollider>();
    wall.SetSize(Vec3(10.0f, 10.0f, 0.2f));
    Rigidbody& ball = Sphere("ball", Vec3(0.0f), 0.3f, false).sceneObject().AddComponent<Rigidbody>();
    ball.SetUseGravity(false);
    ball.SetContinuousCollision(c.continuous);
    Steps(1);
    for (int step = 0; step < 50; ++step) {
      ball.SetVelocity(Vec3(0.0f, 0.0f, c.speed));
      Steps(1);
    }
    EXPECT_EQ(ball.node().position().z < 3.0f, c.held) << "ended at z " << ball.node().position().z;
  }
}
