/*
 * Checks that engine::Instantiate builds independent copies from live objects, from components and
 * from prefab files. SetUp writes the files, loads the Tower scene, adds a Holder as a parent for
 * copies and empties the Journal, so what it holds afterwards comes from the test itself. The
 * clone tests compare addresses: a reference into the copied tree must lead to the copy's own
 * counterpart, and one that leaves the tree must still lead to the original target. The prefab
 * tests add loading by name, through Resources, and the behaviour on faulty files.
 */
#include "platform/reflect/Instantiate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/reflect/ReflectFixture.h"
#include "platform/reflect/Resources.h"
#include "platform/reflect/SceneLoader.h"

using engine::LogLevel;
using engine::SceneObject;
using engine::Vec3;
using engine::reflect::ReadError;
using engine::reflect::SceneLoader;
using reflect_test::Door;
using reflect_test::Journal;
using reflect_test::Lamp;

namespace {

// A tower whose door points into its own tree (Top) and out of it (Outside), with calls on both.
constexpr const char* kTower = R"({"objects": [
  {"name": "Outside", "components": {"Door": {}}},
  {"name": "Tower", "tag": "Tower", "layer": 5, "position": [1, 0, 0],
   "components": {"Door": {
     "partner": "Tower/Top", "other": "Tower/Top", "handle": "Tower/Top", "doors": ["Tower/Top", "Outside"],
     "hinge": {"pivot": "Tower", "angle": 30}, "tuning": "vars/Speed.asset.json",
     "onOpen": [{"target": "Tower/Top", "call": "Door.Knock", "arg": 2},
                {"target": "Outside", "call": "Door.Knock", "arg": 5},
                {"target": "Outside", "call": "Door.Greet", "arg": "Tower/Top"},
                {"target": "Tower/Top", "call": "SceneObject.SetActive", "arg": false}]}},
   "children": [
     {"name": "Top", "position": [0, 2, 0], "scale": [1, 2, 1],
      "components": {"Door": {"other": "Outside", "knocks": 7, "enabled": false}}},
     {"name": "Off", "active": false, "components": {"Lamp": {"brightness": 0.1}}}
   ]}
]})";

// Paths in a prefab start at its root: "Leaf" is the child and "." the root itself. Root and leaf
// point at each other, so an instance wired to another instance's objects would show at once.
constexpr const char* kGatePrefab = R"({"root": {
  "name": "Gate",
  "components": {"Door": {"partner": "Leaf", "onOpen": [{"target": "Leaf", "call": "Door.Knock", "arg": 1}]}},
  "children": [{"name": "Leaf", "components": {"Door": {"other": "."}}}]
}})";

class InstantiateTest : public reflect_test::ReflectFixture {
 protected:
  // The base SetUp comes first because it makes the asset folder and registers the types. The
  // files must exist before the load, since the Tower scene refers to vars/Speed.asset.json.
  void SetUp() override {
    ReflectFixture::SetUp();
    Write("vars/Speed.asset.json", R"({"type": "Tuning", "value": 0.25})");
    Write("scenes/Tower.scene.json", kTower);
    Write("prefabs/props/Gate.prefab.json", kGatePrefab);
    ReadError error;
    // A fatal failure in SetUp makes the framework skip the test body, so the tests can rely on
    // the Tower scene being there.
    ASSERT_TRUE(SceneLoader::Load(scene(), "scenes/Tower.scene.json", &error)) << error.Text();
    holder_ = &scene().CreateObject("Holder");
    // Moved off the origin so that local and world positions of a copy under it differ.
    holder_->node().SetLocalPosition({10, 0, 0});
    // Drops the entries written while the Tower scene was loaded.
    Journal().clear();
  }

  // Points at an object made in the scene, and is not deleted here.
  SceneObject* holder_ = nullptr;
};

TEST_F(InstantiateTest, CloneRemapsReferencesIntoItsTreeAndKeepsThoseOutside) {
  Door& original = DoorAt("Tower");
  Door& outside = DoorAt("Outside");
  Door& originalTop = *Object("Tower/Top").GetComponent<Door>();
  // A call made in code has nothing to re-bind with: the copy calls the original's target.
  original.onOpen.Add(originalTop, "fromCode", [&originalTop] { originalTop.label = "poked"; });

  SceneObject& copy = engine::Instantiate(Object("Tower"), &holder_->node());
  SceneObject& copyTop = copy.node().Find("Top")->sceneObject();
  Door& door = *copy.GetComponent<Door>();
  Door& top = *copyTop.GetComponent<Door>();
  // If the copy were the original itself, most of the comparisons below would hold without proving
  // anything.
  ASSERT_NE(&door, &original);

  // The file gives one path, "Tower/Top", for all three fields. It was bound as an object, a
  // component and a node, and each kind has to be mapped to its counterpart in the copy.
  EXPECT_EQ(door.partner.get(), &copyTop);
  EXPECT_EQ(door.other.get(), &top);
  EXPECT_EQ(door.handle.get(), &copyTop.node());
  // The list mixes both cases: its first entry lies inside the tree and is remapped, its second
  // lies outside and is kept.
  ASSERT_EQ(door.doors.size(), 2u);
  EXPECT_EQ(door.doors[0].get(), &top);
  EXPECT_EQ(door.doors[1].get(), &outside);
  EXPECT_EQ(door.hinge.pivot.get(), &copy.node());
  EXPECT_EQ(door.hinge.angle, 30.0f);
  EXPECT_EQ(door.tuning.get(), original.tuning.get()) << "assets are shared, not copied";
  EXPECT_EQ(top.other.get(), &outside);

  // Four calls come from the file and the fifth was added in code above.
  ASSERT_EQ(door.onOpen.Count(), 5u);
  EXPECT_EQ(door.onOpen[0].target.get(), &top);
  EXPECT_EQ(door.onOpen[1].target.get(), &outside);
  EXPECT_EQ(door.onOpen[3].target.get(), &copyTop);
  // Runs the copy's list, not the original's. The copy's Top goes from 7 to 7 + 2 = 9 while the
  // original's stays at 7, and Outside goes from 0 to 5.
  door.onOpen.Invoke();
  EXPECT_EQ(top.knocks, 9);
  EXPECT_EQ(originalTop.knocks, 7);
  EXPECT_EQ(outside.knocks, 5);
  EXPECT_EQ(outside.lastVisitor, &top) << "an object argument inside the tree is remapped too";
  // The file's last call switches off its target, which for the copy is the copy's own Top. The
  // original's Top must stay active.
  EXPECT_FALSE(copyTop.activeSelf());
  EXPECT_TRUE(Object("Tower/Top").activeSelf());
  EXPECT_EQ(originalTop.label, "poked");
}

TEST_F(InstantiateTest, CloneCopiesTheLiveStateAndRunsHooksOnceFieldsAreSet) {
  // The file gives this door no knocks, so a clone rebuilt from the file would show 0 instead of
  // 4.
  DoorAt("Tower").knocks = 4;  // live state, not the file's
  SceneObject& copy = engine::Instantiate(Object("Tower"), &holder_->node());

  EXPECT_EQ(copy.name(), "Tower");
  EXPECT_EQ(copy.tag(), "Tower");
  EXPECT_EQ(copy.layer(), 5);
  EXPECT_EQ(copy.node().parent(), &holder_->node());
  // The local position (1, 0, 0) is kept and the holder adds 10 on x, which gives 11. Keeping the
  // world position instead would give 1.
  EXPECT_EQ(copy.node().position(), Vec3(11, 0, 0)) << "the original's local pose, under the new parent";
  SceneObject& top = copy.node().Find("Top")->sceneObject();
  EXPECT_EQ(top.node().localPosition(), Vec3(0, 2, 0));
  EXPECT_EQ(top.node().localScale(), Vec3(1, 2, 1));
  EXPECT_FALSE(top.GetComponent<Door>()->enabled());
  SceneObject& off = copy.node().Find("Off")->sceneObject();
  EXPECT_FALSE(off.activeSelf());
  EXPECT_FLOAT_EQ(off.GetComponent<Lamp>()->brightness, 0.1f);
  // OnCreate already sees the partner and the copied knocks, so hooks run after fields and
  // references are in place. Top is disabled and therefore created but not started.
  EXPECT_EQ(Journal(),
            (std::vector<std::string>{"create Tower partner=Top knocks=4", "create Top knocks=7", "start Tower"}));

  // Without a parent the given position and rotation are the world pose and replace the original's
  // (1, 0, 0).
  SceneObject& placed = engine::Instantiate(Object("Tower"), Vec3(0, 5, 0), engine::Euler(0, 90, 0));
  EXPECT_EQ(placed.node().parent(), nullptr);
  EXPECT_NEAR(placed.node().position().y, 5.0f, 1e-5f);
  // The angle passes through a rotation and back, so it is compared with a wider tolerance than
  // the position.
  EXPECT_NEAR(placed.node().eulerAngles().y, 90.0f, 1e-3f);
}

// The new parent lies inside the tree being copied. If children were read while the copy was
// already attached, the copy would find itself below Top and contain itself.
TEST_F(InstantiateTest, CloneBelowItselfCopiesTheTreeAsItWas) {
  SceneObject& tower = Object("Tower");
  SceneObject& copy = engine::Instantiate(tower, &Object("Tower/Top").node());
  // The copy has the two original children, Top and Off. The original Top, which had none, gains
  // the copy and nothing else.
  EXPECT_EQ(copy.node().childCount(), 2);
  EXPECT_EQ(Object("Tower/Top").node().childCount(), 1);
  EXPECT_EQ(copy.GetComponent<Door>()->partner.get(), &copy.node().Find("Top")->sceneObject());
}

TEST_F(InstantiateTest, ComponentCloneReturnsTheCopysCounterpart) {
  Door& outside = DoorAt("Outside");
  outside.label = "template";
  // Copies the whole object that owns the component and returns the matching component of the
  // copy, so the caller keeps the type without a lookup.
  Door* copy = engine::Instantiate(outside);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, &outside);
  EXPECT_EQ(copy->label, "template");
  EXPECT_EQ(copy->node().parent(), nullptr);
}

TEST_F(InstantiateTest, PrefabInstancesAreBuiltUnderTheParentWithTheirOwnReferences) {
  // The name leaves out the prefabs/ folder and the .prefab.json ending. Two instances are made so
  // that references crossing from one to the other would be noticed.
  SceneObject* first = engine::Instantiate("props/Gate", &holder_->node());
  SceneObject* second = engine::Instantiate("props/Gate");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->node().parent(), &holder_->node());
  Door& door = *first->GetComponent<Door>();
  EXPECT_EQ(door.partner.get(), &first->node().Find("Leaf")->sceneObject());
  EXPECT_EQ(second->node().Find("Leaf")->sceneObject().GetComponent<Door>()->other.get(), second->GetComponent<Door>());
  door.onOpen.Invoke();
  EXPECT_EQ(door.partner->GetComponent<Door>()->knocks, 1);
  // The first instance's starts stand before the second's creates, so each call finishes creating
  // and starting its objects before it returns. Within one instance, both creates precede both
  // starts.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"create Gate partner=Leaf knocks=0", "create Leaf knocks=0",
                                                 "start Gate", "start Leaf", "create Gate partner=Leaf knocks=0",
                                                 "create Leaf knocks=0", "start Gate", "start Leaf"}));
}

TEST_F(InstantiateTest, FaultyPrefabsAreLoggedAndBuildNothing) {
  // The Door is valid and just the Cannon is unknown, so this also shows that the good part of a
  // faulty prefab is not left in the scene.
  Write("prefabs/props/Bad.prefab.json", R"({"root": {"name": "Bad", "components": {"Door": {}, "Cannon": {}}}})");
  // Counted before both attempts and compared after them, because the Tower scene is already
  // loaded and the count is not zero.
  const std::size_t before = LiveObjects();
  EXPECT_EQ(engine::Instantiate("props/Bad"), nullptr);
  EXPECT_TRUE(log_.Contains(
      LogLevel::Error, "prefabs/props/Bad.prefab.json: /root/components/Cannon: unknown component type \"Cannon\""));
  // A missing file gets a message of its own, with the full path that was tried.
  EXPECT_EQ(engine::Instantiate("props/Nope"), nullptr);
  EXPECT_TRUE(log_.Contains(LogLevel::Error, "Instantiate: there is no prefab prefabs/props/Nope.prefab.json."));
  EXPECT_EQ(LiveObjects(), before);
  EXPECT_TRUE(Journal().empty());
}

TEST_F(InstantiateTest, ResourcesLoadTemplatesByPath) {
  Write("resources/UI/AlertPrefab.prefab.json", R"({"root": {"name": "Alert", "components": {"Door": {}}}})");
  // The name is relative to resources/ and leaves out the .prefab.json ending.
  const engine::reflect::Prefab* alert = engine::Resources::Load("UI/AlertPrefab");
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(engine::Resources::Load("UI/AlertPrefab"), alert) << "read once";
  // Asks the template which components its root has, with no instance made.
  EXPECT_TRUE(alert->RootHas<Door>());
  EXPECT_FALSE(alert->RootHas<Lamp>());
  SceneObject* made = engine::Instantiate(*alert, &holder_->node());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->name(), "Alert");

  // Cleared so that the check for an empty log covers just the two failed loads below.
  log_.Clear();
  EXPECT_EQ(engine::Resources::Load("UI/Missing"), nullptr);
  // A path that climbs out with ".." gives null like a missing one. Neither writes to the log,
  // while Instantiate logs an error for a prefab it cannot find.
  EXPECT_EQ(engine::Resources::Load("../UI/AlertPrefab"), nullptr);
  EXPECT_TRUE(log_.Lines().empty());
}

}  // namespace
