/*
 * Checks how scene and prefab files become live objects, with their hierarchy, poses, components,
 * references, callback lists and prefab overrides, and what is reported when a file is wrong. The
 * tests write small files, load them through SceneLoader straight into the running scene or by
 * name through the world, and then look objects up by scene path. Component hooks append to the
 * shared Journal, so a test that checks hooks clears it after an earlier load whose entries would
 * mix in. A failed load has to leave no new live object and no journal entry behind.
 */
#include "platform/reflect/SceneLoader.h"
#include "platform/app/EngineTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/reflect/ReflectFixture.h"

using engine::LogLevel;
using engine::Quat;
using engine::Vec3;
using engine::reflect::ReadError;
using engine::reflect::SceneLoader;
using reflect_test::Door;
using reflect_test::Journal;
using reflect_test::Lamp;

namespace {

// Speed and Slow name each other, so loading one through a scene leads back to it. The value of
// 0.25 differs from the default of 1, which shows that the file was read.
constexpr const char* kSpeed = R"({"type": "Tuning", "value": 0.25, "next": "vars/Slow.asset.json"})";
constexpr const char* kSlow = R"({"type": "Tuning", "value": 2, "next": "vars/Speed.asset.json"})";

// A level root with a posed hierarchy, references of every kind and a callback list, and a
// second root with two components of one type.
constexpr const char* kMain = R"(// The gate level
{
  "objects": [
    {
      "name": "Level", "tag": "Finish", "layer": 3,
      "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
      "children": [
        {"name": "Gate",
         "components": {
           "Door": {"knocks": 2, "label": "front", "partner": "Other", "other": "Other",
                    "handle": "Level/Gate/Knob", "doors": ["Other", "Level/Gate"],
                    "hinge": {"pivot": "Level", "angle": 45}, "tuning": "vars/Speed.asset.json",
                    "onOpen": [
                      {"target": "Other", "call": "Door.Open"},
                      {"target": "Other", "call": "Door.Knock", "arg": 3},
                      {"target": "Level/Hidden", "call": "SceneObject.SetActive", "arg": true},
                      {"target": "Other", "call": "Door.Greet", "arg": "Level/Gate"},
                      {"target": "Other", "call": "Door.label", "arg": "opened"}
                    ]},
           "BoxCollider": {"isTrigger": true, "center": [0, 1, 0], "size": [2, 3, 4]},
           "AudioSource": {"clip": "creak", "volume": 0.5, "loop": true}
         },
         "children": [{"name": "Knob", "position": {"x": 0.5, "y": 1, "z": 0}}]},
        {"name": "Hidden", "active": false, "components": {"Door": {"partner": "Other"}}}
      ]
    },
    {"name": "Other", "rotation": {"x": 0, "y": 0, "z": 0, "w": 1},
     "components": [{"type": "Door", "label": "a"}, {"type": "Door", "label": "b", "enabled": false},
                    {"type": "Lamp"}]}
  ]
})";

class SceneLoaderTest : public reflect_test::ReflectFixture {
 protected:
  void SetUp() override {
    ReflectFixture::SetUp();
    Write("vars/Speed.asset.json", kSpeed);
    Write("vars/Slow.asset.json", kSlow);
  }

  // Loads `text` as scenes/Bad.scene.json into the running scene; the fault's text, or "" when it loaded.
  std::string LoadFault(const std::string& text) {
    Write("scenes/Bad.scene.json", text);
    ReadError error;
    if (SceneLoader::Load(scene(), "scenes/Bad.scene.json", &error)) return "";
    return error.Text();
  }
};

// The tolerance is tight: around 90, neighbouring floats lie 2^-17, about 0.0000076, apart, so an
// angle of 90 may be off by one step and no more.
void ExpectNear(const Vec3& actual, const Vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
  EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST_F(SceneLoaderTest, SceneFileBuildsHierarchyPosesComponentsAndReferences) {
  Write("scenes/Main.scene.json", kMain);
  // Has to come before LoadSceneNow, which finds the scene by the name Main, taken from
  // scenes/Main.scene.json. The count is of files, whether or not they are correct: a later test
  // gets 2 with a faulty one among them.
  EXPECT_EQ(engine::reflect::LoadAllSceneFiles(world()), 1u);
  ASSERT_TRUE(world().LoadSceneNow("Main")) << (log_.Lines().empty() ? "" : log_.Lines().back().text);

  engine::SceneObject& level = Object("Level");
  EXPECT_EQ(level.tag(), "Finish");
  EXPECT_EQ(level.layer(), 3);
  ExpectNear(level.node().localPosition(), {1, 2, 3});
  ExpectNear(level.node().localEulerAngles(), {0, 90, 0});
  ExpectNear(level.node().localScale(), {2, 2, 2});
  EXPECT_FALSE(Object("Level/Hidden").activeSelf());
  // Knob writes its position as named x, y and z, where Level uses an array; both notations have
  // to give a vector.
  ExpectNear(Object("Level/Gate/Knob").node().localPosition(), {0.5f, 1, 0});

  Door& gate = DoorAt("Level/Gate");
  // Other lists its components as an array because an object keyed by type cannot name Door twice.
  // The doors come back in file order, which makes others[0] the one labelled a.
  std::vector<Door*> others = Object("Other").GetComponents<Door>();
  ASSERT_EQ(others.size(), 2u);
  EXPECT_EQ(others[0]->label, "a");
  EXPECT_EQ(others[1]->label, "b");
  EXPECT_FALSE(others[1]->enabled());
  EXPECT_NE(Object("Other").GetComponent<Lamp>(), nullptr);

  EXPECT_EQ(gate.knocks, 2);
  EXPECT_EQ(gate.label, "front");
  EXPECT_FALSE(gate.open) << "missing fields keep their defaults";
  // The same text, Other, gives the object here and its first Door in the next check, because the
  // type of the field decides what a path resolves to. Other also stands after Level in the file,
  // so references must be resolved once the objects exist.
  EXPECT_EQ(gate.partner.get(), &Object("Other"));
  EXPECT_EQ(gate.other.get(), others[0]);
  EXPECT_EQ(gate.handle.get(), &Object("Level/Gate/Knob").node());
  ASSERT_EQ(gate.doors.size(), 2u);
  EXPECT_EQ(gate.doors[0].get(), others[0]);
  EXPECT_EQ(gate.doors[1].get(), &gate);
  EXPECT_EQ(gate.hinge.pivot.get(), &level.node());
  EXPECT_EQ(gate.hinge.angle, 45.0f);
  ASSERT_TRUE(gate.tuning);
  EXPECT_EQ(gate.tuning->value, 0.25f);
  EXPECT_EQ(gate.tuning->assetPath(), "vars/Speed.asset.json");
  EXPECT_EQ(gate.tuning->next->next.get(), gate.tuning.get()) << "assets that refer to each other load once";

  auto* box = Object("Level/Gate").GetComponent<engine::BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isTrigger());
  ExpectNear(box->center(), {0, 1, 0});
  ExpectNear(box->size(), {2, 3, 4});
  auto* sound = Object("Level/Gate").GetComponent<engine::AudioSource>();
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->clip(), "creak");
  EXPECT_EQ(sound->volume(), 0.5f);
  EXPECT_TRUE(sound->loop());
}

// OnCreate writes the partner and the knocks it sees at that moment. An entry with partner=Other
// and knocks=2 therefore proves that fields and references were set before the hook ran, even
// though Other comes later in the file. Other has two doors, so it appears twice as created, but
// once as started.
TEST_F(SceneLoaderTest, HooksRunAfterEveryFieldAndReferenceIsSetCreationBeforeStart) {
  Write("scenes/Main.scene.json", kMain);
  engine::reflect::LoadAllSceneFiles(world());
  // No frame is run after this, so both the creation and the start hooks must have run inside the
  // load.
  ASSERT_TRUE(world().LoadSceneNow("Main"));
  // The hidden object gets nothing; the disabled door is created but not started.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"create Gate partner=Other knocks=2", "create Other knocks=0",
                                                 "create Other knocks=0", "start Gate", "start Other"}));
}

TEST_F(SceneLoaderTest, CallbackListsCallTheNamedOperationsWithTheirArguments) {
  Write("scenes/Main.scene.json", kMain);
  ReadError error;
  ASSERT_TRUE(SceneLoader::Load(scene(), "scenes/Main.scene.json", &error)) << error.Text();
  Door& gate = DoorAt("Level/Gate");
  Door& other = *Object("Other").GetComponent<Door>();
  ASSERT_EQ(gate.onOpen.Count(), 5u);
  EXPECT_EQ(gate.onOpen[0].target.get(), &other);
  EXPECT_EQ(gate.onOpen[1].name, "Door.Knock");
  // Drops the entries of the load, so that the front entry after Invoke is the one for the hidden
  // door, whose creation waited until its object was made active.
  Journal().clear();

  // Runs the five entries: Open, Knock with 3, SetActive on the hidden object, Greet, and an
  // assignment to the label property. Knocks therefore goes from 0 to 3, and the label from a to
  // opened.
  gate.onOpen.Invoke();
  EXPECT_TRUE(other.open);
  EXPECT_EQ(other.knocks, 3);
  EXPECT_TRUE(Object("Level/Hidden").activeSelf());
  EXPECT_EQ(Journal().front(), "create Hidden partner=Other knocks=0") << "activated by the binding";
  // Greet takes a Door&, so its argument Level/Gate was resolved to that object's Door rather than
  // kept as text.
  EXPECT_EQ(other.lastVisitor, &gate);
  EXPECT_EQ(other.label, "opened");
}

// Scenes holding instances of props/Gate: a door whose partner and callbacks point inside the
// prefab (relative to the instance's root), and a leaf that points back at the root.
constexpr const char* kGatePrefab = R"({"root": {
  "name": "Gate",
  "components": {"Door": {"label": "gate", "partner": "Leaf", "handle": ".", "doors": ["Leaf", "."],
                          "hinge": {"pivot": "Leaf", "angle": 10},
                          "onOpen": [{"target": "Leaf", "call": "Door.Knock", "arg": 1}]}},
  "children": [{"name": "Leaf",
                "components": {"Door": {"other": ".", "onOpen": [{"target": "", "call": "Door.Open"}]}}}]
}})";

// West and East are built from one prefab file: West shows the prefab's own values, East what its
// overrides change. Checking both also shows that an override does not leak into the prefab or the
// other instance.
TEST_F(SceneLoaderTest, PrefabInstancesTakeOverridesAndAddedChildren) {
  Write("prefabs/props/Gate.prefab.json", kGatePrefab);
  Write("scenes/Gates.scene.json", R"({"objects": [
    {"prefab": "props/Gate", "name": "West", "position": [5, 0, 0]},
    {"prefab": "props/Gate", "name": "East",
     "overrides": {
       "": {"components": {"Door": {"label": "east", "doors": ["West"], "hinge": {"angle": 20},
                                    "onOpen": [{"target": "West", "call": "Door.Knock", "arg": 10}]},
                           "Lamp": {"brightness": 0.9}}},
       "Leaf": {"tag": "Leafy", "components": {"Door": {"other": "West"}}}
     },
     "children": [{"name": "Sign", "components": {"AudioSource": {"clip": "East"}}}]}
  ]})");
  ReadError error;
  ASSERT_TRUE(SceneLoader::Load(scene(), "scenes/Gates.scene.json", &error)) << error.Text();

  Door& west = DoorAt("West");
  Door& westLeaf = DoorAt("West/Leaf");
  ExpectNear(Object("West").node().localPosition(), {5, 0, 0});
  EXPECT_EQ(west.label, "gate");
  // Leaf in the prefab means the leaf below this instance, so West and East get one each, though
  // both come from the same text.
  EXPECT_EQ(west.partner.get(), &Object("West/Leaf"));
  EXPECT_EQ(west.handle.get(), &Object("West").node());
  EXPECT_EQ(westLeaf.other.get(), &west);
  west.onOpen.Invoke();
  westLeaf.onOpen.Invoke();
  EXPECT_EQ(westLeaf.knocks, 1);
  EXPECT_TRUE(west.open) << "\"\" is the instance's root";

  Door& east = DoorAt("East");
  Door& eastLeaf = DoorAt("East/Leaf");
  EXPECT_EQ(east.label, "east");
  EXPECT_EQ(east.partner.get(), &Object("East/Leaf")) << "fields the override leaves alone keep the prefab's";
  ASSERT_EQ(east.doors.size(), 1u);
  EXPECT_EQ(east.doors[0].get(), &west) << "a list written again holds only the override's references";
  // The prefab gives pivot Leaf and angle 10, the override angle 20 alone; merged, the hinge has
  // angle 20 and still points at East/Leaf. Lists behave otherwise: they are replaced whole, as
  // doors and onOpen show.
  EXPECT_EQ(east.hinge.angle, 20.0f);
  EXPECT_EQ(east.hinge.pivot.get(), &Object("East/Leaf").node()) << "a record keeps the fields not written again";
  ASSERT_EQ(west.doors.size(), 2u);
  EXPECT_EQ(west.doors[1].get(), &west);
  EXPECT_EQ(Object("East/Leaf").tag(), "Leafy");
  EXPECT_EQ(eastLeaf.other.get(), &west) << "an override's paths belong to the file it is written in";
  ASSERT_NE(Object("East").GetComponent<Lamp>(), nullptr);
  EXPECT_FLOAT_EQ(Object("East").GetComponent<Lamp>()->brightness, 0.9f);
  EXPECT_EQ(Object("East/Sign").GetComponent<engine::AudioSource>()->clip(), "East");
  east.onOpen.Invoke();
  // West had no knocks before, since its own onOpen knocked its leaf; the one overriding call adds
  // 10.
  EXPECT_EQ(west.knocks, 10);
  EXPECT_EQ(eastLeaf.knocks, 0) << "the overridden list has none of the prefab's calls";
  EXPECT_EQ(east.onOpen.Count(), 1u);
}

TEST_F(SceneLoaderTest, PrefabsHoldInstancesOfOtherPrefabs) {
  Write("prefabs/props/Gate.prefab.json", kGatePrefab);
  Write("prefabs/props/Pair.prefab.json", R"({"root": {"name": "Pair", "children": [
    {"prefab": "props/Gate", "name": "A"},
    {"prefab": "props/Gate", "name": "B", "overrides": {"Leaf": {"components": {"Door": {"other": "A"}}}}}
  ]}})");
  // A variant: its root is an instance, and "." is that instance.
  Write("prefabs/props/BigGate.prefab.json", R"({"root": {"prefab": "props/Gate", "scale": [3, 3, 3],
    "overrides": {".": {"components": {"Door": {"partner": "."}}}}}})");
  // Neither instance gives a name, so they keep those of their prefabs: Pair, and Gate for
  // BigGate, which itself takes the name from props/Gate.
  Write("scenes/Nested.scene.json", R"({"objects": [{"prefab": "props/Pair"}, {"prefab": "props/BigGate"}]})");
  ReadError error;
  ASSERT_TRUE(SceneLoader::Load(scene(), "scenes/Nested.scene.json", &error)) << error.Text();

  // The dot was written in props/Gate, so it means the instance A and not the enclosing Pair. In
  // the next check, A was written in the Pair file and is looked up from Pair's root.
  EXPECT_EQ(DoorAt("Pair/A/Leaf").other.get(), &DoorAt("Pair/A"));
  EXPECT_EQ(DoorAt("Pair/B/Leaf").other.get(), &DoorAt("Pair/A"));
  EXPECT_EQ(DoorAt("Pair/B").partner.get(), &Object("Pair/B/Leaf"));
  Door& big = DoorAt("Gate");
  ExpectNear(Object("Gate").node().localScale(), {3, 3, 3});
  // The variant's override replaces the prefab's partner Leaf with the dot, the root itself; its
  // scale sits beside the prefab reference and needs no override.
  EXPECT_EQ(big.partner.get(), &Object("Gate"));
}

TEST_F(SceneLoaderTest, BrokenFilesStopWithTheFileAndTheJsonPath) {
  Write("prefabs/props/Gate.prefab.json", kGatePrefab);
  Write("prefabs/props/Outer.prefab.json", R"({"root": {"children": [{"prefab": "props/Gone"}]}})");
  // Loop1 and Loop2 contain each other; the loader has to notice the second Loop1 while still
  // building the first, or it would recurse without end. The fault is placed in Loop2, where the
  // repeated reference stands.
  Write("prefabs/props/Loop1.prefab.json", R"({"root": {"children": [{"prefab": "props/Loop2"}]}})");
  Write("prefabs/props/Loop2.prefab.json", R"({"root": {"children": [{"prefab": "props/Loop1"}]}})");
  // The text ends after nine characters, which is why the fault is reported at column 10.
  Write("prefabs/props/Broken.prefab.json", R"({"root": )");
  Write("vars/Bad.asset.json", R"({"type": "Tuning", "value": "x"})");
  struct Case {
    const char* scene;
    const char* fault;
  };
  const Case cases[] = {
      {R"({"objects": [{"name": "A"}, {"name": "B", "components": {"Cannon": {}}}]})",
       "scenes/Bad.scene.json: /objects/1/components/Cannon: unknown component type \"Cannon\""},
      {R"({"objects": [{"components": [{"type": "Door"}, {"type": "Cannon"}]}]})",
       "scenes/Bad.scene.json: /objects/0/components/1/type: unknown component type \"Cannon\""},
      {R"({"objects": [{"components": {"Door": {"knockz": 1}}}]})",
       "scenes/Bad.scene.json: /objects/0/components/Door/knockz: unknown field of Door"},
      {R"({"objects": [{"children": [{"components": {"Door": {"knocks": "ten"}}}]}]})",
       "scenes/Bad.scene.json: /objects/0/children/0/components/Door/knocks: expected an integer, got \"ten\""},
      {R"({"objects": [{"name": "A", "colour": 1}]})",
       "scenes/Bad.scene.json: /objects/0/colour: unknown field of a scene object"},
      {R"({"objects": [{"layer": 40}]})",
       "scenes/Bad.scene.json: /objects/0/layer: expected a layer from 0 to 31, got 40"},
      {R"({"objects": [{"name": "A", "components": {"Door": {"partner": "A/Nope"}}}]})",
       "scenes/Bad.scene.json: /objects/0/components/Door/partner: there is no object \"A/Nope\""},
      {R"({"objects": [{"name": "A", "components": {"Door": {"doors": ["A", "B"]}}}, {"name": "B"}]})",
       "scenes/Bad.scene.json: /objects/0/components/Door/doors/1: \"B\" has no Door component"},
      {R"({"objects": [{"name": "A"}, {"prefab": "props/Nope"}]})",
       "scenes/Bad.scene.json: /objects/1/prefab: there is no prefab \"props/Nope\" (prefabs/props/Nope.prefab.json)"},
      {R"({"objects": [{"prefab": "props/Outer"}]})",
       "prefabs/props/Outer.prefab.json: /root/children/0/prefab: there is no prefab \"props/Gone\" "
       "(prefabs/props/Gone.prefab.json)"},
      {R"({"objects": [{"prefab": "props/Loop1"}]})",
       "prefabs/props/Loop2.prefab.json: /root/children/0/prefab: the prefab \"props/Loop1\" contains itself "
       "(props/Loop1 -> props/Loop2 -> props/Loop1)"},
      {R"({"objects": [{"prefab": "../secret"}]})",
       "scenes/Bad.scene.json: /objects/0/prefab: expected a prefab name below prefabs/ (\"enemies/Simple\"), got "
       "\"../secret\""},
      {R"({"objects": [{"prefab": "props/Broken"}]})",
       "prefabs/props/Broken.prefab.json: line 1, column 10: syntax error while parsing value - unexpected end of "
       "input; expected '[', '{', or a literal (referred to by scenes/Bad.scene.json: /objects/0/prefab)"},
      {R"({"objects": [{"prefab": "props/Gate", "overrides": {"Leaf/Nope": {}}}]})",
       "scenes/Bad.scene.json: /objects/0/overrides/Leaf~1Nope: the prefab \"props/Gate\" has no object "
       "\"Leaf/Nope\""},
      {"{\n  \"objects\": [\n    {\"name\": }\n  ]\n}",
       "scenes/Bad.scene.json: line 3, column 14: syntax error while parsing value - unexpected '}'; expected '[', "
       "'{', or a literal"},
      {R"({"objects": [{"name": "A", "components": {"Door": {"onOpen": [{"target": "A", "call": "Door.Slam"}]}}}]})",
       "scenes/Bad.scene.json: /objects/0/components/Door/onOpen/0/call: Door has no operation \"Slam\""},
      {R"({"objects": [{"name": "A", "components": {"Door": {"onOpen": [{"target": "A", "call": "Open"}]}}}]})",
       "scenes/Bad.scene.json: /objects/0/components/Door/onOpen/0/call: expected \"Type.Operation\", got \"Open\""},
      {R"({"objects": [{"name": "A", "components": {"Door": {"onOpen": [
          {"target": "A", "call": "Door.Open"}, {"target": "A", "call": "Door.Knock", "arg": "three"}]}}}]})",
       "scenes/Bad.scene.json: /objects/0/components/Door/onOpen/1/arg: expected an integer, got \"three\""},
      {R"({"objects": [{"name": "A", "components": {"Door": {"onOpen": [{"target": "Z", "call": "Door.Open"}]}}}]})",
       "scenes/Bad.scene.json: /objects/0/components/Door/onOpen/0/target: there is no object \"Z\""},
      {R"({"objects": [{"name": "A", "components": {"Door": {"onOpen": [{"target": "B", "call": "Door.Open"}]}}},
                       {"name": "B"}]})",
       "scenes/Bad.scene.json: /objects/0/components/Door/onOpen/0/target: \"B\" has no Door component"},
      {R"({"objects": [{"name": "A", "components": {"Door": {"onOpen": [
          {"target": "A", "call": "Door.Greet", "arg": "Nobody"}]}}}]})",
       "scenes/Bad.scene.json: /objects/0/components/Door/onOpen/0/arg: there is no object \"Nobody\""},
      {R"({"objects": [{"name": "A", "components": {"Door": {"tuning": "vars/Nope.asset.json"}}}]})",
       "scenes/Bad.scene.json: /objects/0/components/Door/tuning: there is no asset file \"vars/Nope.asset.json\""},
      {R"({"objects": [{"name": "A", "components": {"Door": {"tuning": "vars/Bad.asset.json"}}}]})",
       "vars/Bad.asset.json: /value: expected a number, got \"x\" (referred to by scenes/Bad.scene.json: "
       "/objects/0/components/Door/tuning)"},
      {R"({"objects": {}})", "scenes/Bad.scene.json: /objects: expected an array of objects, got an object"},
      // What a component cannot work without is checked once every reference is resolved.
      {R"({"objects": [{"name": "A", "components": {"Lock": {"code": "1234"}}}]})",
       "scenes/Bad.scene.json: /objects/0/components/Lock/key: the Lock needs key, and none is given"},
      {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": {"Lock": {"key": "A"}}}]}]})",
       "scenes/Bad.scene.json: /objects/0/children/0/components/Lock/code: the Lock needs code, and none is given"},
      // A capsule lies along x, y or z: another number would index past the scale's three axes.
      {R"({"objects": [{"components": {"CapsuleCollider": {"direction": 2147483647}}}]})",
       "scenes/Bad.scene.json: /objects/0/components/CapsuleCollider/direction: expected an integer from 0 to 2, got "
       "2147483647"},
  };
  for (const Case& k : cases) {
    Journal().clear();
    EXPECT_EQ(LoadFault(k.scene), k.fault);
    // The first row shows the point: A is correct and comes before the faulty B, yet A must not
    // stay alive either. Dead objects that are still in the scene's list do not count.
    EXPECT_EQ(LiveObjects(), 0u) << k.scene;
    EXPECT_TRUE(Journal().empty()) << "no hook runs in a scene that failed to load: " << k.scene;
  }
}

TEST_F(SceneLoaderTest, WorldReportsAFailedLoadAndIsLeftWithAnEmptyScene) {
  Write("scenes/Good.scene.json", R"({"objects": [{"name": "Fine", "components": {"Door": {}}}]})");
  Write("scenes/Broken.scene.json", R"({"objects": [{"name": "First", "components": {"Door": {}}},
                                                   {"name": "Second", "components": {"Door": {"knocks": true}}}]})");
  EXPECT_EQ(engine::reflect::LoadAllSceneFiles(world()), 2u);
  // Service is kept across loads, so it tells apart what a failed load must clear from what it
  // must leave.
  scene().CreateObject("Service").KeepOnLoad();
  ASSERT_TRUE(world().LoadSceneNow("Good"));
  Journal().clear();

  // The first object of Broken is correct and has a Door; the second gives true for an integer,
  // which is refused rather than read as 1. First must therefore vanish without its creation hook
  // having run.
  EXPECT_FALSE(world().LoadSceneNow("Broken"));
  EXPECT_TRUE(log_.Contains(
      LogLevel::Error, "scenes/Broken.scene.json: /objects/1/components/Door/knocks: expected an integer, got true"));
  EXPECT_EQ(LiveObjects(), 1u) << "only the kept object stays";
  EXPECT_NE(scene().Find("Service"), nullptr);
  EXPECT_TRUE(Journal().empty());
  Frames(1);

  // A failed load must not stop the world from loading again, and Service has now outlived three
  // loads.
  ASSERT_TRUE(world().LoadSceneNow("Good"));
  EXPECT_NE(scene().Find("Fine"), nullptr);
  EXPECT_NE(scene().Find("Service"), nullptr);
}

}  // namespace

namespace reflect_test {
namespace {

// A prefab may leave a needed field to each of its instances; an instance that gives it loads,
// one that does not names the prefab's component, where the gap is.
TEST_F(SceneLoaderTest, ARequiredFieldMayComeFromThePrefabOrTheInstance) {
  Write("prefabs/props/Safe.prefab.json", R"({"root": {"name": "Safe", "children": [{"name": "Dial"}],
    "components": {"Lock": {"code": "0000"}}}})");
  // The path Given/Dial starts with the instance's name because an override is resolved from the
  // file it is written in, here the scene; in the prefab the same object would be plain Dial.
  Write("scenes/Safes.scene.json", R"({"objects": [
    {"prefab": "props/Safe", "name": "Given", "overrides": {"": {"components": {"Lock": {"key": "Given/Dial"}}}}}]})");
  ReadError error;
  ASSERT_TRUE(SceneLoader::Load(scene(), "scenes/Safes.scene.json", &error)) << error.Text();

  // The prefab's code covers one of the two required fields; key is still empty once the instance
  // is built, so the check fails on that alone.
  Write("scenes/Bare.scene.json", R"({"objects": [{"prefab": "props/Safe", "name": "Bare"}]})");
  EXPECT_FALSE(SceneLoader::Load(scene(), "scenes/Bare.scene.json", &error));
  EXPECT_EQ(error.Text(), "prefabs/props/Safe.prefab.json: /root/components/Lock/key: the Lock needs key, and none is given");
}

TEST(TypeDescription, OnlyAFieldThatCanBeLeftEmptyCanBeRequired) {
  struct Gauge {
    float reading = 0.0f;
    // A float has no empty state: 0 could be a value that was given, so a check for a missing one
    // could not tell. A reference or a string can be empty, which is why Lock may require its key
    // and code.
    static void Describe(engine::reflect::TypeBuilder<Gauge>& t) { t.Field("reading", &Gauge::reading).Required(); }
  };
  engine::reflect::TypeBuilder<Gauge> builder;
  EXPECT_THROW(Gauge::Describe(builder), std::logic_error);
}

}  // namespace
}  // namespace reflect_test
