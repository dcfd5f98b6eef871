#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "PhysicsFixture.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Physics.h"

using namespace engine;
using physics_test::PhysicsFixture;

namespace {
enum class Kind { StaticSolid, StaticTrigger, KinematicSolid, KinematicTrigger, Dynamic };

const char* NameOf(Kind kind) {
  switch (kind) {
    case Kind::StaticSolid:
      return "static solid";
    case Kind::StaticTrigger:
      return "static trigger";
    case Kind::KinematicSolid:
      return "kinematic solid";
    case Kind::KinematicTrigger:
      return "kinematic trigger";
    case Kind::Dynamic:
      return "dynamic";
  }
  return "";
}

class BroadphaseTest : public PhysicsFixture {
 protected:
  SceneObject& Make(Kind kind, const std::string& name, const Vec3& position) {
    SceneObject& object = Object(name, position);
    BoxCollider& box = object.AddComponent<BoxCollider>();
    box.SetIsTrigger(kind == Kind::StaticTrigger || kind == Kind::KinematicTrigger);
    if (kind == Kind::KinematicSolid || kind == Kind::KinematicTrigger || kind == Kind::Dynamic) {
      Rigidbody& body = object.AddComponent<Rigidbody>();
      body.SetIsKinematic(kind != Kind::Dynamic);
      body.SetUseGravity(false);
    }
    Record(object);
    return object;
  }
  // Whether a line holds `what` as a word ("enter") or a whole line ("zone enter part").
  bool Logged(const std::string& what) const {
    return std::any_of(log.begin(), log.end(), [&](const std::string& line) {
      return line == what || line.find(" " + what + " ") != std::string::npos;
    });
  }
};
}  // namespace

// Whatever moves into whatever: the pair is found from either side, also when only the one that
// can never start a pair on its own (a kinematic solid, a static collider) moves, and the
// object it reaches has been asleep for a while.
TEST_F(BroadphaseTest, AMovingObjectMeetsAStillOneAsThePairRulesSay) {
  struct Case {
    Kind mover;
    Kind still;
    const char* meeting;  // the event either side hears, or nullptr for none
  };
  const Case cases[] = {
      {Kind::KinematicSolid, Kind::StaticTrigger, "enter"},  {Kind::KinematicSolid, Kind::KinematicTrigger, "enter"},
      {Kind::KinematicSolid, Kind::Dynamic, "contact"},      {Kind::StaticSolid, Kind::Dynamic, "contact"},
      {Kind::KinematicTrigger, Kind::StaticSolid, "enter"},  {Kind::Dynamic, Kind::KinematicSolid, "contact"},
      {Kind::KinematicSolid, Kind::KinematicSolid, nullptr}, {Kind::KinematicSolid, Kind::StaticSolid, nullptr},
      {Kind::StaticSolid, Kind::StaticTrigger, nullptr},
  };
  float lane = 0.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(NameOf(c.mover)) + " into " + NameOf(c.still));
    log.clear();
    lane += 10.0f;
    SceneObject& still = Make(c.still, "still", Vec3(0.0f, 0.0f, lane));
    SceneObject& mover = Make(c.mover, "mover", Vec3(-4.0f, 0.0f, lane));
    Steps(150);  // long enough for a body at rest to fall asleep
    log.clear();
    for (int frame = 0; frame < 40; ++frame) {  // from 4 m away to the middle of the still one
      if (c.mover == Kind::Dynamic)
        mover.GetComponent<Rigidbody>()->SetVelocity(Vec3(6.0f, 0.0f, 0.0f));
      else
        mover.node().SetPosition(mover.node().position() + Vec3(0.1f, 0.0f, 0.0f));
      Frames(1);
    }
    if (c.meeting) {
      EXPECT_TRUE(Logged(c.meeting));
    } else {
      EXPECT_TRUE(log.empty()) << log.size() << " events, the first: " << (log.empty() ? "" : log.front());
    }
    if (c.meeting && std::string(c.meeting) == "enter") {
      mover.node().SetPosition(Vec3(-20.0f, 0.0f, lane));
      Steps(2);
      EXPECT_TRUE(Logged("exit"));
    }
    scene().Destroy(still);
    scene().Destroy(mover);
    Frames(1);
  }
}

// Queries walk every kind of object, whichever part of the broadphase it sits in.
TEST_F(BroadphaseTest, QueriesFindEveryKindOfObject) {
  const Kind kinds[] = {Kind::StaticSolid, Kind::StaticTrigger, Kind::KinematicSolid, Kind::KinematicTrigger,
                        Kind::Dynamic};
  float x = 0.0f;
  for (Kind kind : kinds) Make(kind, NameOf(kind), Vec3(x += 3.0f, 0.0f, 0.0f));
  Frames(1);
  EXPECT_EQ(Physics::OverlapSphere(Vec3(9.0f, 0.0f, 0.0f), 8.0f, Physics::kAllLayers, QueryTriggerInteraction::Collide)
                .size(),
            5u);
  const std::vector<RaycastHit> hits = Physics::RaycastAll(Vec3(0.0f), axis::right, Physics::kInfinity,
                                                           Physics::kAllLayers, QueryTriggerInteraction::Collide);
  EXPECT_EQ(hits.size(), 5u);
}

// A body that turns from kinematic to dynamic starts pairing: it falls onto the floor and stays
// on it instead of dropping through.
TEST_F(BroadphaseTest, ABodyThatTurnsDynamicLandsOnTheFloor) {
  Floor();
  Rigidbody& body = Box("box", Vec3(0.0f, 2.0f, 0.0f));
  body.SetIsKinematic(true);
  Steps(100);
  body.SetIsKinematic(false);
  Steps(150);
  EXPECT_NEAR(body.node().position().y, 0.5f, 0.05f);
}

// An object looks only among the layers it collides with: a body that moves onto a layer the
// trigger's layer meets enters it even while it stands still, and a body with parts on two layers
// meets whatever collides with either part.
TEST_F(BroadphaseTest, LayersDecideWhoMeetsEvenWhenTheyChange) {
  constexpr int kHidden = 20;
  constexpr int kSeen = 21;
  world().physics().IgnoreLayerCollision(kHidden, Layers::Default, true);
  Make(Kind::StaticTrigger, "zone", Vec3(0.0f));
  SceneObject& still = Make(Kind::KinematicSolid, "still", Vec3(0.0f));
  still.SetLayer(kHidden);
  Steps(3);
  EXPECT_FALSE(Logged("enter"));
  still.SetLayer(kSeen);
  Steps(2);
  EXPECT_TRUE(Logged("enter"));

  log.clear();
  SceneObject& twoLayers = Make(Kind::KinematicSolid, "two layers", Vec3(0.0f, 0.0f, 10.0f));
  twoLayers.SetLayer(kHidden);
  SceneObject& part = Object("part", Vec3(0.0f, 0.0f, 11.5f));
  part.node().SetParent(&twoLayers.node(), true);
  part.AddComponent<BoxCollider>();
  part.SetLayer(kSeen);
  Steps(2);
  twoLayers.node().SetPosition(Vec3(0.0f, 0.0f, -1.5f));  // the part into the zone, the rest beside it
  Steps(2);
  EXPECT_TRUE(Logged("zone enter part"));
  EXPECT_FALSE(Logged("zone enter two layers"));
}
