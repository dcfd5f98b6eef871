// The developer inspector without a window: the scene tree, the fields of a component and edits
// of them through their descriptions, and the smoothed stage times.
#include "platform/devtools/Inspector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/EngineTypes.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "support/WorldFixture.h"

using engine::Data;
using engine::Inspector;
using engine::InspectorField;
using engine::SceneObject;

namespace {

enum class Mood { Calm, Angry };

// A described type used as a field of Gadget; its own field is reached with a dot, as in
// "hinge.angle".
struct Hinge {
  float angle = 10.0f;
  static void Describe(engine::reflect::TypeBuilder<Hinge>& t) { t.Field("angle", &Hinge::angle); }
};

// A component with a field of every kind the game's components use.
struct Gadget : engine::Component {
  bool armed = false;
  int count = 3;
  int percent = 50;
  float speed = 1.5f;
  std::string label = "gadget";
  engine::Vec3 offset{1.0f, 2.0f, 3.0f};
  Mood mood = Mood::Calm;
  engine::Ref<SceneObject> partner;
  std::vector<int> steps{1, 2};
  Hinge hinge;

  // The names given here are those used by the scene text and by the edit calls. percent alone has
  // a range, 0 to 100, so 101 is refused there while count takes -7.
  static void Describe(engine::reflect::TypeBuilder<Gadget>& t) {
    t.Field("armed", &Gadget::armed)
        .Field("count", &Gadget::count)
        .Field("percent", &Gadget::percent, {0, 100})
        .Field("speed", &Gadget::speed)
        .Field("label", &Gadget::label)
        .Field("offset", &Gadget::offset)
        .Field("mood", &Gadget::mood)
        .Field("partner", &Gadget::partner)
        .Field("steps", &Gadget::steps)
        .Field("hinge", &Gadget::hinge);
  }
};

// Not registered: scene files cannot name it, so it has no fields to show.
struct Unnamed : engine::Component {};

}  // namespace

// A specialisation has to stand in a namespace that encloses the template's own, so the unnamed
// namespace is closed before it and opened again after. The order of the pairs is the order of the
// choices shown, with Calm at index 0.
template <>
struct engine::reflect::EnumNames<Mood> {
  static constexpr std::array<std::pair<const char*, Mood>, 2> values{{{"Calm", Mood::Calm}, {"Angry", Mood::Angry}}};
};

namespace {

// Gate's partner is written as a path from a root object. Hidden is switched off, so Deep below it
// is inactive in the hierarchy although its own flag is on. Camera is a second root with no
// components, free for tests to add their own.
constexpr const char* kScene = R"({"objects": [
  {"name": "Arena", "children": [
    {"name": "Gate", "components": {"Gadget": {"partner": "Arena/Hidden/Deep"}}},
    {"name": "Hidden", "active": false, "children": [{"name": "Deep"}]}
  ]},
  {"name": "Camera"}
]})";

// Loads kScene before each test and offers helpers that turn the tree and the fields into strings
// for comparison.
class InspectorTest : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    // Types are registered before loading, since the scene text names Gadget and the loader must
    // find it.
    engine::reflect::RegisterEngineTypes();
    engine::reflect::TypeRegistry::RegisterComponent<Gadget>("Gadget");
    engine::reflect::ReadError error;
    ASSERT_TRUE(engine::reflect::SceneLoader::LoadText(scene(), kScene, "Inspector.scene.json", &error))
        << error.Text();
  }

  // Splits the path at the first slash: "Arena/Hidden/Deep" picks the root Arena, then looks for
  // "Hidden/Deep" below its node. Destroyed roots are passed over. The object must exist, as
  // neither the root nor the result of Find is checked for null.
  SceneObject& Object(std::string_view path) {
    const std::size_t slash = path.find('/');
    SceneObject* root = nullptr;
    for (SceneObject* candidate : scene().RootObjects())
      if (candidate->IsAlive() && candidate->name() == path.substr(0, slash)) root = candidate;
    if (slash == std::string_view::npos) return *root;
    return root->node().Find(path.substr(slash + 1))->sceneObject();
  }
  Gadget& gadget() { return *Object("Arena/Gate").GetComponent<Gadget>(); }
  // The values the scene gave.
  void Restore() {
    // Puts the component back to its defaults so that one case's edit does not reach the next.
    // partner is set by hand, because a default Gadget refers to no object while the scene points
    // it at Deep.
    Gadget& g = gadget();
    const Gadget fresh;
    g.armed = fresh.armed, g.count = fresh.count, g.percent = fresh.percent, g.speed = fresh.speed;
    g.label = fresh.label, g.offset = fresh.offset, g.mood = fresh.mood, g.steps = fresh.steps;
    g.hinge = fresh.hinge;
    g.partner = &Object("Arena/Hidden/Deep");
  }

  // "name@depth" for each visible line, with "-" for an object inactive in the hierarchy.
  std::vector<std::string> Tree() {
    std::vector<std::string> lines;
    for (const engine::InspectorRow& row : inspector_.Rows(scene()))
      lines.push_back(row.name + "@" + std::to_string(row.depth) + (row.activeInHierarchy ? "" : "-"));
    return lines;
  }

  // Reads the fields anew on each call, so an edit shows at once. The result refers into fields_,
  // which the next call replaces, so don't hold it across two calls. An unknown name fails the
  // test and gives an empty field.
  const InspectorField& Field(const std::string& name) {
    fields_ = Inspector::FieldsOf(gadget());
    for (const InspectorField& field : fields_)
      if (field.name == name) return field;
    ADD_FAILURE() << "no field " << name;
    // Static, so the returned reference stays valid after the function ends.
    static const InspectorField none;
    return none;
  }

  Inspector inspector_;
  std::vector<InspectorField> fields_;
};

using Lines = std::vector<std::string>;

TEST_F(InspectorTest, TheTreeShowsRootsAndTheChildrenOfExpandedObjects) {
  EXPECT_EQ(Tree(), (Lines{"Arena@0", "Camera@0"}));
  inspector_.SetExpanded(Object("Arena"), true);
  EXPECT_EQ(Tree(), (Lines{"Arena@0", "Gate@1", "Hidden@1-", "Camera@0"}));
  inspector_.SetExpanded(Object("Arena"), false);
  // Arena was just collapsed, so Reveal has to open both Arena and Hidden to bring Deep into view.
  inspector_.Reveal(Object("Arena/Hidden/Deep"));
  EXPECT_EQ(Tree(), (Lines{"Arena@0", "Gate@1", "Hidden@1-", "Deep@2-", "Camera@0"}))
      << "an object under an inactive one is inactive in the hierarchy";

  const std::vector<engine::InspectorRow>& rows = inspector_.Rows(scene());
  EXPECT_TRUE(rows[0].hasChildren);
  EXPECT_FALSE(rows[1].hasChildren);
  EXPECT_FALSE(rows[2].activeSelf);
  EXPECT_TRUE(rows[3].activeSelf) << "Deep's own flag is on";
}

TEST_F(InspectorTest, SwitchingAnObjectOffShowsInItsLineAndThoseBelowIt) {
  inspector_.Reveal(Object("Arena/Gate"));
  Inspector::SetActive(Object("Arena"), false);
  EXPECT_EQ(Tree(), (Lines{"Arena@0-", "Gate@1-", "Hidden@1-", "Camera@0"}));
  Inspector::SetActive(Object("Arena"), true);
  // Hidden keeps its mark even after Arena is switched on again, because its own flag is off.
  EXPECT_EQ(Tree(), (Lines{"Arena@0", "Gate@1", "Hidden@1-", "Camera@0"}));
}

TEST_F(InspectorTest, ADestroyedObjectLeavesTheTreeAndTheSelection) {
  inspector_.Reveal(Object("Arena/Gate"));
  inspector_.Select(&Object("Arena/Gate"));
  EXPECT_TRUE(inspector_.Rows(scene())[1].selected);
  ASSERT_FALSE(inspector_.SelectedComponents().empty());
  scene().Destroy(Object("Arena/Gate"));
  EXPECT_EQ(Tree(), (Lines{"Arena@0", "Hidden@1-", "Camera@0"})) << "gone at once, before the sweep";
  // The tree drops the object right away; the selection is checked after a frame has run the
  // sweep.
  Frames(1);
  EXPECT_EQ(inspector_.selected(), nullptr);
  EXPECT_TRUE(inspector_.SelectedComponents().empty());
}

TEST_F(InspectorTest, TheSelectionListsEveryComponentEvenThoseWithoutFields) {
  SceneObject& camera = Object("Camera");
  camera.AddComponent<Unnamed>();
  // Added second and switched off: a disabled component is still listed, in the order of adding,
  // with its fields.
  camera.AddComponent<Gadget>().SetEnabled(false);
  inspector_.Select(&camera);
  const std::vector<engine::InspectorComponent> shown = inspector_.SelectedComponents();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_FALSE(shown[0].registered);
  EXPECT_TRUE(shown[0].fields.empty());
  EXPECT_EQ(shown[1].typeName, "Gadget");
  EXPECT_FALSE(shown[1].enabled);
  EXPECT_EQ(shown[1].fields.size(), Inspector::FieldsOf(*camera.GetComponent<Gadget>()).size());
}

TEST_F(InspectorTest, FieldsShowTheirValuesAndOnlyPlainValuesAreEditable) {
  struct Case {
    const char* name;
    const char* text;
    bool editable;
  };
  // A vector shows as comma-separated numbers, a reference as its target's path and a list as its
  // length; the last two cannot be edited.
  for (const Case& c : {Case{"armed", "false", true}, Case{"count", "3", true}, Case{"speed", "1.5", true},
                        Case{"label", "gadget", true}, Case{"offset", "1, 2, 3", true}, Case{"mood", "Calm", true},
                        Case{"partner", "Arena/Hidden/Deep", false}, Case{"steps", "2 items", false},
                        Case{"hinge.angle", "10", true}}) {
    const InspectorField& field = Field(c.name);
    EXPECT_EQ(field.text, c.text) << c.name;
    EXPECT_EQ(field.editable, c.editable) << c.name;
  }
  EXPECT_EQ(Field("mood").choices, (std::vector<std::string>{"Calm", "Angry"}));
  EXPECT_EQ(Field("mood").choice, 0);
  gadget().partner = nullptr;
  EXPECT_EQ(Field("partner").text, "none");
}

TEST_F(InspectorTest, TypedValuesAreCheckedAgainstTheFieldsKindAndRange) {
  struct Case {
    const char* field;
    const char* typed;
    bool applied;
    const char* shown;  // the field's text afterwards
  };
  // Where applied is false the field keeps its default, so shown repeats it: 101 for percent
  // leaves 50. Spaces around a number are dropped, while a label keeps them; a vector takes commas
  // or spaces but needs exactly three numbers.
  const Case cases[] = {
      {"armed", "true", true, "true"},
      {"armed", "yes", false, "false"},
      {"count", " 42 ", true, "42"},
      {"count", "-7", true, "-7"},
      {"count", "4.5", false, "3"},
      {"count", "12abc", false, "3"},
      {"count", "", false, "3"},
      {"count", "99999999999", false, "3"},  // more than an int holds
      {"percent", "100", true, "100"},
      {"percent", "101", false, "50"},  // the field's own range
      {"speed", "2.25", true, "2.25"},
      {"speed", "-1e-3", true, "-0.001"},
      {"speed", "nan", false, "1.5"},
      {"speed", "inf", false, "1.5"},
      {"speed", "1e400", false, "1.5"},
      {"speed", "2e6", false, "1.5"},  // beyond what a level file may give
      {"speed", "fast", false, "1.5"},
      {"label", "  a gate, wide open ", true, "  a gate, wide open "},
      {"label", "", true, ""},
      {"offset", "4, 5.5, -6", true, "4, 5.5, -6"},
      {"offset", "4 5 6", true, "4, 5, 6"},
      {"offset", "4, 5", false, "1, 2, 3"},
      {"offset", "4, 5, 6, 7", false, "1, 2, 3"},
      {"offset", "4,,5,6", false, "1, 2, 3"},
      {"offset", "x, y, z", false, "1, 2, 3"},
      {"mood", "Angry", true, "Angry"},
      {"mood", "Furious", false, "Calm"},
      {"hinge.angle", "45", true, "45"},
      {"partner", "Camera", false, "Arena/Hidden/Deep"},
      {"steps", "1, 2, 3", false, "2 items"},
      {"nothing", "1", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " <- \"" + c.typed + "\"");
    Restore();
    const engine::InspectorEdit edit = Inspector::EditText(gadget(), c.field, c.typed);
    EXPECT_EQ(edit.applied, c.applied) << edit.message;
    EXPECT_EQ(edit.message.empty(), c.applied) << "a refusal says why";
    // No such field exists, and Field would fail the test when asked for it.
    if (std::string(c.field) != "nothing") {
      EXPECT_EQ(Field(c.field).text, c.shown);
    }
  }
}

TEST_F(InspectorTest, WidgetValuesGoThroughTheSameChecks) {
  // Edit takes a typed Data value instead of text, and the kind must match: a string does not
  // become an int, nor the number 1 a bool.
  EXPECT_TRUE(Inspector::Edit(gadget(), "armed", Data(true)));
  EXPECT_TRUE(gadget().armed);
  EXPECT_TRUE(Inspector::Edit(gadget(), "mood", Data("Angry")));
  EXPECT_EQ(gadget().mood, Mood::Angry);
  EXPECT_FALSE(Inspector::Edit(gadget(), "count", Data("three")));
  EXPECT_FALSE(Inspector::Edit(gadget(), "armed", Data(1)));
  EXPECT_EQ(gadget().count, 3);
  Data offset = Data::MakeArray();
  for (const float v : {7.0f, 8.0f, 9.0f}) offset.Push(Data(v));
  EXPECT_TRUE(Inspector::Edit(gadget(), "offset", offset));
  EXPECT_EQ(gadget().offset, engine::Vec3(7.0f, 8.0f, 9.0f));
}

TEST_F(InspectorTest, AnObjectsPlaceIsShownAndEditedAsThreeNumbers) {
  SceneObject& gate = Object("Arena/Gate");
  EXPECT_TRUE(Inspector::EditPlace(gate, "position", "1, 2, 3"));
  EXPECT_TRUE(Inspector::EditPlace(gate, "rotation", "0 90 0"));
  EXPECT_TRUE(Inspector::EditPlace(gate, "scale", "2, 2, 2"));
  EXPECT_FALSE(Inspector::EditPlace(gate, "scale", "2, 2"));
  EXPECT_FALSE(Inspector::EditPlace(gate, "position", "1, 2, 3e7")) << "beyond what a level file may give";
  EXPECT_FALSE(Inspector::EditPlace(gate, "size", "1, 1, 1"));
  std::vector<std::string> shown;
  for (const InspectorField& field : Inspector::PlaceOf(gate)) shown.push_back(field.name + " " + field.text);
  // The refused edits left no trace: scale is still 2, 2, 2 and position 1, 2, 3.
  EXPECT_EQ(shown, (std::vector<std::string>{"position 1, 2, 3", "rotation 0, 90, 0", "scale 2, 2, 2"}));
}

TEST_F(InspectorTest, AnEditOfADestroyedComponentIsRefused) {
  Gadget& doomed = gadget();
  // No frame runs after Destroy, so the sweep has not come yet and the reference can still be
  // passed; the edits are refused because the component counts as destroyed.
  scene().Destroy(doomed);
  EXPECT_FALSE(Inspector::EditText(doomed, "count", "9"));
  EXPECT_FALSE(Inspector::Edit(doomed, "count", Data(9)));
}

TEST(InspectorTimings, TheFirstStepIsTakenAsItIsAndLaterOnesAreSmoothed) {
  Inspector inspector;
  engine::FrameTimings step;
  step[engine::FrameStage::Update] = 0.010;
  step.frames = 1;
  inspector.AddTimings(step);
  EXPECT_DOUBLE_EQ(inspector.averageTimings()[engine::FrameStage::Update], 0.010);
  step[engine::FrameStage::Update] = 0.020;
  step.frames = 2;
  inspector.AddTimings(step);
  // A new step counts for one tenth: 0.010 + 0.1 * (0.020 - 0.010) = 0.011. The frame count below
  // is not smoothed but taken from the latest step.
  EXPECT_DOUBLE_EQ(inspector.averageTimings()[engine::FrameStage::Update], 0.011);
  EXPECT_DOUBLE_EQ(inspector.lastTimings()[engine::FrameStage::Update], 0.020);
  EXPECT_EQ(inspector.averageTimings().frames, 2);
}

}  // namespace
