/*
 * Drives small scenes through physics steps and checks which trigger and contact hooks are called,
 * on which object and in what order. Objects passed to Record write lines such as "zone enter
 * runner" (hearer, kind, other) to the fixture's shared `log`, which most tests then compare or
 * count. Runner and Zone record what they build, while objects from Box, Sphere, Floor or Object
 * are recorded only where a test asks for it. A step lasts 0.02 s, so a body at 5 m/s moves 0.1 m
 * in it. Tests that loop over cases reuse object names, so they clear the log first and finish
 * with Destroy and Frames(1).
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "PhysicsFixture.h"
#include "platform/core/Ref.h"

using namespace engine;
using physics_test::PhysicsFixture;
using physics_test::Recorder;

namespace {
class TriggerEventsTest : public PhysicsFixture {
 protected:
  // A box of 0.5 m without gravity, sliding along +x at `speed`.
  Rigidbody& Runner(const std::string& name, const Vec3& position, float speed) {
    Rigidbody& body = Box(name, position, 0.5f);
    body.SetUseGravity(false);
    body.SetVelocity(Vec3(speed, 0.0f, 0.0f));
    Record(body.sceneObject());
    return body;
  }
  // Builds a trigger sphere without a body, so it reports something only when the other side
  // brings a Rigidbody. The recorder is attached here, ahead of any component a test adds later,
  // and that decides which of them hears a hook first.
  SphereCollider& Zone(const std::string& name, const Vec3& position, float radius = 1.0f) {
    SphereCollider& zone = Sphere(name, position, radius, true);
    Record(zone.sceneObject());
    return zone;
  }
  // The lines of `receiver`, with repeated lines folded into one, so the order of kinds shows.
  std::vector<std::string> Folded(const std::string& receiver) const {
    // The space after the name keeps "zone" from matching a longer name that starts with it. Only
    // neighbouring equal lines are folded, after other receivers' lines are dropped: enter, stay,
    // stay, exit gives three lines, but a second enter after an exit would still show.
    std::vector<std::string> folded;
    for (const std::string& line : log)
      if (line.rfind(receiver + " ", 0) == 0 && (folded.empty() || folded.back() != line)) folded.push_back(line);
    return folded;
  }
  std::size_t CountOf(const std::string& line) const {
    return static_cast<std::size_t>(std::count(log.begin(), log.end(), line));
  }
};

using Lines = std::vector<std::string>;

struct Destroyer : Component {
  // Asks for the other object's destruction while the step's events are still being handed out.
  void OnTriggerEnter(Collider& other) override { scene().Destroy(other.sceneObject()); }
};

// Hooks overridden out of the physics' reach, or taken over from a base, are heard all the same.
std::vector<std::string> heard;
struct HiddenEnter : Component {
 protected:
  void OnTriggerEnter(Collider&) override { heard.push_back("enter"); }
};
struct PrivateStay : Component {
 private:
  void OnTriggerStay(Collider&) override { heard.push_back("stay"); }
};
// Has no hook of its own: it shows that an override inherited from a middle class counts as
// overridden.
struct InheritedEnter : HiddenEnter {};
}  // namespace

TEST_F(TriggerEventsTest, HooksOverriddenInAProtectedOrPrivateSectionOrInABaseAreHeard) {
  heard.clear();
  SphereCollider& zone = Sphere("zone", Vec3(0.0f), 1.0f, true);
  zone.sceneObject().AddComponent<HiddenEnter>();
  zone.sceneObject().AddComponent<InheritedEnter>();
  // The runner starts clear of the zone: its near face is at x = 2.75 and the zone ends at x = 1,
  // so the first step sends no events.
  Box("runner", Vec3(3.0f, 0.0f, 0.0f), 0.5f).SetUseGravity(false);
  Steps(1);
  // Added after a step has run, so the stay hook must be noticed on an object that is already
  // being simulated.
  zone.sceneObject().AddComponent<PrivateStay>();
  scene().Find("runner")->node().SetPosition(Vec3(0.0f));
  Steps(2);
  // Guards the range below, which reads three entries. Two enters come from the step of entry, one
  // per enter component, and the stay from the step after it.
  ASSERT_GE(heard.size(), 3u);
  EXPECT_EQ((std::vector<std::string>(heard.begin(), heard.begin() + 3)), (std::vector<std::string>{"enter", "enter", "stay"}));
}

TEST_F(TriggerEventsTest, ABodyPassingThroughATriggerEntersStaysAndExitsOnce) {
  Zone("zone", Vec3(0.0f));
  Runner("runner", Vec3(-3.0f, 0.0f, 0.0f), 5.0f);
  // 60 steps of 0.1 m carry the runner from x = -3 to x = 3. It overlaps between x = -1.25 and x =
  // 1.25, so both the entry and the exit fall well inside the run.
  Steps(60);
  // Both sides hear each step's event, the earlier created collider's side first; stays repeat.
  EXPECT_EQ(Folded("zone"), (Lines{"zone enter runner", "zone stay runner", "zone exit runner"}));
  EXPECT_EQ(Folded("runner"), (Lines{"runner enter zone", "runner stay zone", "runner exit zone"}));
  EXPECT_EQ(CountOf("zone enter runner"), 1u);
  EXPECT_EQ(CountOf("runner enter zone"), 1u);
  EXPECT_EQ(CountOf("runner exit zone"), 1u);
  // Overlapping while its 0.5 m box is within 1 m of the centre: 2.5 m at 0.1 m a step.
  EXPECT_NEAR(static_cast<float>(CountOf("zone stay runner")), 24.0f, 2.0f);
  // An event adds one line per side, so an odd size would mean that one side missed something.
  ASSERT_EQ(log.size() % 2, 0u);
  EXPECT_EQ(log[0], "zone enter runner");
  EXPECT_EQ(log[1], "runner enter zone");
}

TEST_F(TriggerEventsTest, EventsOfOneStepFollowTheCollidersCreationOrder) {
  Zone("first", Vec3(0.0f));
  Zone("second", Vec3(0.5f, 0.0f, 0.0f));
  // Stands still inside both zones, so both entries fall in the same step. The zones overlap each
  // other too, but neither has a body, so the expected log has no line between them.
  Runner("runner", Vec3(0.2f, 0.0f, 0.0f), 0.0f);
  Steps(1);
  EXPECT_EQ(log, (Lines{"first enter runner", "runner enter first", "second enter runner", "runner enter second"}));
}

TEST_F(TriggerEventsTest, AtLeastOneSideNeedsABody) {
  struct Case {
    const char* name;
    bool zoneOnKinematicBody;
    enum { Static, Kinematic, Dynamic } other;
    bool expectEvents;
  };
  const Case cases[] = {
      {"static trigger, static collider", false, Case::Static, false},
      {"static trigger, kinematic body", false, Case::Kinematic, true},
      {"static trigger, dynamic body", false, Case::Dynamic, true},
      {"kinematic trigger, static collider", true, Case::Static, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    SphereCollider& zone = Zone("zone", Vec3(0.0f));
    // The body joins an object that already has its collider, and is made kinematic before the
    // first step.
    if (c.zoneOnKinematicBody) zone.sceneObject().AddComponent<Rigidbody>().SetIsKinematic(true);
    SceneObject& other = Object("other", Vec3(0.3f, 0.0f, 0.0f));
    other.AddComponent<BoxCollider>();
    Record(other);
    if (c.other != Case::Static) {
      Rigidbody& body = other.AddComponent<Rigidbody>();
      body.SetUseGravity(false);
      body.SetIsKinematic(c.other == Case::Kinematic);
    }
    // The second step would reveal an enter sent twice; a stay does not disturb the counts below.
    Steps(2);
    EXPECT_EQ(CountOf("zone enter other"), c.expectEvents ? 1u : 0u);
    EXPECT_EQ(CountOf("other enter zone"), c.expectEvents ? 1u : 0u);
    scene().Destroy(zone.sceneObject());
    scene().Destroy(other);
    // Destroyed objects leave at the end of the frame. Without this the next case would still meet
    // the old "zone" and "other".
    Frames(1);
  }
}

TEST_F(TriggerEventsTest, LeavingTheSimulationSendsTheExitsToTheOtherSide) {
  struct Case {
    const char* name;
    bool actOnZone;  // else on the runner
    std::function<void(Scene&, Collider&)> leave;
  };
  const Case cases[] = {
      {"runner's collider disabled", false, [](Scene&, Collider& c) { c.SetEnabled(false); }},
      {"runner deactivated", false, [](Scene&, Collider& c) { c.sceneObject().SetActive(false); }},
      {"runner destroyed", false, [](Scene& s, Collider& c) { s.Destroy(c.sceneObject()); }},
      {"zone's collider disabled", true, [](Scene&, Collider& c) { c.SetEnabled(false); }},
      {"zone deactivated", true, [](Scene&, Collider& c) { c.sceneObject().SetActive(false); }},
      {"zone destroyed", true, [](Scene& s, Collider& c) { s.Destroy(c.sceneObject()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    SphereCollider& zone = Zone("zone", Vec3(0.0f));
    Rigidbody& runner = Runner("runner", Vec3(0.0f), 0.0f);
    Collider& runnerCollider = *runner.sceneObject().GetComponent<Collider>();
    // These handles turn empty when their object is destroyed, so the cleanup can tell what the
    // case has already removed.
    const Ref<SceneObject> objects[] = {&zone.sceneObject(), &runner.sceneObject()};
    Steps(3);
    ASSERT_EQ(CountOf("zone enter runner"), 1u);
    // Drops the enter and stay lines, so the log can be compared whole with the single exit.
    log.clear();
    c.leave(scene(), c.actOnZone ? static_cast<Collider&>(zone) : runnerCollider);
    Frames(1);  // a destroyed object leaves at the end of the frame
    // The side that left hears nothing; only the one that stays in the simulation gets the exit.
    const Lines expected{c.actOnZone ? "runner exit zone" : "zone exit runner"};
    EXPECT_EQ(log, expected);
    // More steps must neither repeat the exit nor bring a new enter.
    Steps(3);
    EXPECT_EQ(log, expected);
    for (const Ref<SceneObject>& object : objects)
      if (object) scene().Destroy(*object);
    Frames(1);
  }
}

TEST_F(TriggerEventsTest, AReenabledColliderEntersAgain) {
  Zone("zone", Vec3(0.0f));
  Rigidbody& runner = Runner("runner", Vec3(0.0f), 0.0f);
  Steps(2);
  // Off and on again with no step between. The exit must still be sent, and the next step must
  // treat the overlap as new rather than carry on with stays.
  runner.sceneObject().SetActive(false);
  runner.sceneObject().SetActive(true);
  Steps(2);
  EXPECT_EQ(CountOf("zone enter runner"), 2u);
  EXPECT_EQ(CountOf("zone exit runner"), 1u);
}

TEST_F(TriggerEventsTest, ContactEnterComesOncePerTouch) {
  Record(Floor().sceneObject());
  Rigidbody& box = Box("box", Vec3(0.0f, 2.0f, 0.0f));
  Record(box.sceneObject());
  Seconds(2.0f);
  // Comparing the whole log shows that resting on the floor adds no further lines. The floor was
  // created first, so its side is heard first.
  EXPECT_EQ(log, (Lines{"floor contact box", "box contact floor"}));
  // Lifting the box ends the touch, so the second landing counts as a new one.
  box.node().SetPosition(Vec3(0.0f, 2.0f, 0.0f));
  Seconds(2.0f);
  EXPECT_EQ(CountOf("box contact floor"), 2u);
  EXPECT_EQ(CountOf("floor contact box"), 2u);
}

TEST_F(TriggerEventsTest, EachPartOfABodyTouchesOnItsOwn) {
  Record(Floor().sceneObject());
  SceneObject& dumbbell = Object("dumbbell", Vec3(0.0f, 2.0f, 0.0f));
  // The body's object has no collider of its own; its shape comes from the two children below.
  dumbbell.AddComponent<Rigidbody>();
  Record(dumbbell);
  for (const char* side : {"left", "right"}) {
    SceneObject& end = scene().CreateObject(side, &dumbbell.node());
    // The ends sit at x = -1 and x = 1 with a radius of 0.3 m, so they reach the floor as separate
    // touches and never meet each other.
    end.node().SetLocalPosition(Vec3(side[0] == 'l' ? -1.0f : 1.0f, 0.0f, 0.0f));
    end.AddComponent<SphereCollider>().SetRadius(0.3f);
    Record(end);
  }
  Seconds(2.0f);
  for (const char* line : {"left contact floor", "right contact floor", "floor contact left", "floor contact right"})
    EXPECT_EQ(CountOf(line), 1u) << line;
  // The body's object hears the touches of both children, one line for each end.
  EXPECT_EQ(CountOf("dumbbell contact floor"), 2u);
}

TEST_F(TriggerEventsTest, AContactTellsWhoAndWhereFromEachSide) {
  struct Probe : Component {
    Contact seen;
    int count = 0;
    void OnContactEnter(const Contact& contact) override {
      // Copied, because the checks read it after the hook has returned.
      seen = contact;
      ++count;
    }
  };
  BoxCollider& floor = Floor();
  Probe& floorProbe = floor.sceneObject().AddComponent<Probe>();
  Rigidbody& box = Box("box", Vec3(0.0f, 1.0f, 0.0f));
  Probe& boxProbe = box.sceneObject().AddComponent<Probe>();
  Seconds(1.0f);
  ASSERT_EQ(boxProbe.count, 1);
  // `collider` and `rigidbody` describe the other side and `thisCollider` the hearer's own. The
  // floor has no body, hence the null below.
  EXPECT_EQ(boxProbe.seen.collider, &floor);
  EXPECT_EQ(boxProbe.seen.rigidbody, nullptr);
  EXPECT_EQ(boxProbe.seen.thisCollider, box.sceneObject().GetComponent<Collider>());
  // Stops the test before points[0] is read from a contact without points.
  ASSERT_GT(boxProbe.seen.pointCount, 0);
  EXPECT_NEAR(boxProbe.seen.points[0].normal.y, 1.0f, 1e-3f);  // from the floor towards the box
  EXPECT_NEAR(boxProbe.seen.points[0].point.y, 0.0f, 0.02f);
  ASSERT_EQ(floorProbe.count, 1);
  EXPECT_EQ(floorProbe.seen.rigidbody, &box);
  // The same touch seen from the floor: the normal is turned round, so it points towards the
  // hearer on both sides.
  EXPECT_NEAR(floorProbe.seen.points[0].normal.y, -1.0f, 1e-3f);
}

TEST_F(TriggerEventsTest, TheBodysObjectHearsItsChildCollidersEvents) {
  struct Case {
    const char* name;
    bool childIsTrigger;  // else the static thing in the way is
  };
  for (const Case c : {Case{"solid child through a trigger", false}, Case{"trigger child over a solid", true}}) {
    SCOPED_TRACE(c.name);
    log.clear();
    // The obstacle takes the opposite role to the child, so exactly one of the pair is a trigger.
    SphereCollider& obstacle = Sphere("zone", Vec3(0.0f), 1.0f, !c.childIsTrigger);
    Record(obstacle.sceneObject());
    SceneObject& root = Object("root", Vec3(-3.0f, 0.0f, 0.0f));
    Rigidbody& body = root.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    Record(root);
    SceneObject& hand = scene().CreateObject("hand", &root.node());
    BoxCollider& box = hand.AddComponent<BoxCollider>();
    box.SetSize(Vec3(0.5f));
    box.SetIsTrigger(c.childIsTrigger);
    Record(hand);
    body.SetVelocity(Vec3(5.0f, 0.0f, 0.0f));
    // 20 steps bring the hand from x = -3 to about x = -1. Its front face reaches the zone near x
    // = -1.25, around step 18, which leaves room for a few stays but no exit.
    Steps(20);
    EXPECT_EQ(CountOf("zone enter hand"), 1u);
    EXPECT_EQ(CountOf("hand enter zone"), 1u);
    EXPECT_EQ(CountOf("root enter zone"), 1u);
    EXPECT_GT(CountOf("root stay zone"), 0u);
    // The root must hear exactly as many stays as the child that carries the collider, neither
    // losing nor doubling them.
    EXPECT_EQ(CountOf("root stay zone"), CountOf("hand stay zone"));
    scene().Destroy(obstacle.sceneObject());
    scene().Destroy(root);
    Frames(1);
  }
}

TEST_F(TriggerEventsTest, HandlersMayDestroyTheOtherObject) {
  SphereCollider& zone = Zone("zone", Vec3(0.0f), 2.0f);
  zone.sceneObject().AddComponent<Destroyer>();
  Runner("first", Vec3(0.0f), 0.0f);
  // The boxes are 0.5 m wide and 0.8 m apart, so they do not touch each other, yet both lie within
  // the zone's 2 m.
  Runner("second", Vec3(0.0f, 0.0f, 0.8f), 0.0f);
  Steps(1);
  // The zone's recorder hears both entries; the destroyed runners hear nothing (they count as
  // absent at once), and their exits come when they are swept at the end of the frame.
  EXPECT_EQ(log, (Lines{"zone enter first", "zone enter second", "zone exit first", "zone exit second"}));
  // Nothing may follow once the runners are gone: no repeated exits and no stays.
  Steps(5);
  EXPECT_EQ(log.size(), 4u);
  EXPECT_EQ(scene().Find("first"), nullptr);
}

TEST_F(TriggerEventsTest, HandlersMayDisableOrMoveWhatTheyTouch) {
  struct Reaction : Component {
    std::function<void(Collider&, Collider&)> act;
    // Passes its own collider first and then the visitor, the order that the `act` functions below
    // rely on.
    void OnTriggerEnter(Collider& other) override { act(*sceneObject().GetComponent<Collider>(), other); }
  };
  struct Case {
    const char* name;
    std::function<void(Collider&, Collider&)> act;  // (the zone, the runner)
    Lines expected;                                 // after the step of entry and five more
  };
  // An entry that began reaches both sides, and the exit its handler caused comes after it.
  const Case cases[] = {
      {"disable the runner's collider",
       [](Collider&, Collider& runner) { runner.SetEnabled(false); },
       {"zone enter runner", "runner enter zone", "zone exit runner"}},
      {"deactivate the zone",
       [](Collider& zone, Collider&) { zone.sceneObject().SetActive(false); },
       {"runner enter zone", "runner exit zone"}},
      {"move the runner away",
       [](Collider&, Collider& runner) { runner.node().SetPosition(Vec3(50.0f, 0.0f, 0.0f)); },
       {"zone enter runner", "runner enter zone", "zone exit runner", "runner exit zone"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    SphereCollider& zone = Sphere("zone", Vec3(0.0f), 1.0f, true);
    // Added before the recorder, so it acts first. That is why "deactivate the zone" expects no
    // "zone enter runner": the zone is already inactive when its recorder's turn comes.
    zone.sceneObject().AddComponent<Reaction>().act = c.act;
    Record(zone.sceneObject());
    Rigidbody& runner = Runner("runner", Vec3(0.0f), 0.0f);
    Steps(6);
    EXPECT_EQ(log, c.expected);
    scene().Destroy(zone.sceneObject());
    scene().Destroy(runner.sceneObject());
    Frames(1);
  }
}

TEST_F(TriggerEventsTest, AKinematicBodyThatFellAsleepStillEntersWhenItsNodeIsMoved) {
  Zone("zone", Vec3(0.0f));
  Rigidbody& sleeper = Box("sleeper", Vec3(-5.0f, 0.0f, 0.0f), 0.5f);
  sleeper.SetIsKinematic(true);
  Record(sleeper.sceneObject());
  Steps(300);  // six quiet seconds: long past the time a resting body is put to sleep
  // Shows that the sleeper started outside the zone, so the lines counted below can only come from
  // the move.
  ASSERT_TRUE(log.empty());
  sleeper.sceneObject().node().SetPosition(Vec3(0.0f));
  Steps(2);
  EXPECT_EQ(CountOf("zone enter sleeper"), 1u);
  EXPECT_EQ(CountOf("sleeper enter zone"), 1u);
}
