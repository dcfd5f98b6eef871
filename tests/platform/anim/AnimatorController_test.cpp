/*
 * Tests what becomes of faulty and sound animator controllers between the JSON file and the
 * playing figure. The tests write small files under the fixture's asset folder, load them through
 * the asset database and look at the fault list from Check, at a failed load with its ReadError,
 * or at the log and state of an animator given the controller. Files have to be written before the
 * load that reads them, clips included, because loading a controller follows its clip references.
 */
#include "platform/anim/AnimatorController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/AnimFixture.h"
#include "platform/reflect/Instantiate.h"
#include "platform/reflect/TypeRegistry.h"

using engine::AnimatorController;
using engine::LogLevel;
using engine::reflect::AssetDatabase;
using engine::reflect::ReadError;

namespace {

class AnimatorControllerTest : public anim_test::AnimFixture {
 protected:
  void SetUp() override {
    AnimFixture::SetUp();
    // The controllers below name these clips, and a reference to an absent clip file fails the
    // whole load.
    WritePose("anim/Rest.clip.json", "Arm", "[0, 0, 0]");
    WritePose("anim/Raise.clip.json", "Arm", "[0, 0, 90]");
  }

  // A controller with the parameters Up (Bool) and Go (Trigger) and one layer of the states
  // Rest and Raised, plus what `layer` adds to that layer ("transitions": [...], and so on).
  std::string WithLayer(const std::string& layer) {
    // The fragment follows the states array after a comma, so "weight": 2 ends the text as }],
    // "weight": 2}]}. An empty fragment adds no comma, which JSON does not allow before a closing
    // brace.
    return R"({"type": "AnimatorController",
      "parameters": [{"name": "Up", "type": "Bool"}, {"name": "Go", "type": "Trigger"}],
      "layers": [{"name": "Base", "states": [{"name": "Rest", "clip": "anim/Rest.clip.json"},
                                             {"name": "Raised", "clip": "anim/Raise.clip.json"}])" +
           (layer.empty() ? "" : ", " + layer) + "}]}";
  }
};

TEST_F(AnimatorControllerTest, FaultsNameTheFileAndThePlace) {
  struct Case {
    std::string text;
    std::string fault;
  };
  const std::string at = "anim/Bad.controller.json: /layers/0";
  // Each text has one fault. Indexes count from 0, and a duplicate is reported at its second
  // occurrence: two states named Rest give /states/1/name. States without a clip, or a layer
  // without states, add no fault of their own.
  const Case cases[] = {
      {R"({"type": "AnimatorController"})", "anim/Bad.controller.json: /layers: a controller needs at least one layer"},
      {WithLayer(R"("transitions": [{"from": "Rest", "to": "Jump", "conditions": [{"parameter": "Up"}]}])"),
       at + "/transitions/0/to: no state is named \"Jump\""},
      {WithLayer(R"("transitions": [{"from": "Ground", "to": "Rest", "conditions": [{"parameter": "Up"}]}])"),
       at + "/transitions/0/from: no state is named \"Ground\""},
      {WithLayer(R"("transitions": [{"from": "Rest", "to": "Raised", "conditions": [{"parameter": "Upp"}]}])"),
       at + "/transitions/0/conditions/0/parameter: no parameter is named \"Upp\""},
      {WithLayer(R"("transitions": [{"from": "Rest", "to": "Raised",
                                     "conditions": [{"parameter": "Up", "mode": "Greater"}]}])"),
       at + "/transitions/0/conditions/0/mode: a comparison tests an Int or a Float; \"Up\" is a Bool"},
      {WithLayer(R"("transitions": [{"from": "Rest", "to": "Raised",
                                     "conditions": [{"parameter": "Go", "mode": "IfNot"}]}])"),
       at + "/transitions/0/conditions/0/mode: IfNot tests a Bool; \"Go\" is a Trigger"},
      {WithLayer(R"("transitions": [{"from": "Rest", "to": "Raised"}])"),
       at + "/transitions/0: a transition needs a condition or an exit time, or it is taken every frame"},
      {WithLayer(R"("defaultState": "Sleep")"), at + "/defaultState: no state is named \"Sleep\""},
      {WithLayer(R"("weight": 2)"), at + "/weight: a weight lies within [0, 1]"},
      {R"({"type": "AnimatorController", "layers": [{"name": "Base", "states": [{"name": "Rest"}, {"name": "Rest"}]}]})",
       at + "/states/1/name: \"Rest\" names two states"},
      {R"({"type": "AnimatorController", "parameters": [{"name": "Up"}, {"name": "Up"}], "layers": [{"name": "Base"}]})",
       "anim/Bad.controller.json: /parameters/1/name: \"Up\" is declared twice"},
  };
  for (const Case& c : cases) {
    // The path is the same every round, so the database is reset to have the new text read.
    AssetDatabase::Reset();
    Write("anim/Bad.controller.json", c.text);
    const AnimatorController* controller = Controller("anim/Bad.controller.json");
    // These faults are found by Check and do not stop the load, so a controller must come back;
    // the ASSERT keeps a null from being dereferenced.
    ASSERT_NE(controller, nullptr) << c.text;
    EXPECT_EQ(controller->Check(), std::vector<std::string>{c.fault}) << c.text;
  }
  Write("anim/Good.controller.json", WithLayer(R"("transitions": [{"from": "Rest", "to": "Raised",
    "conditions": [{"parameter": "Up", "mode": "If"}]}])"));
  EXPECT_TRUE(Controller("anim/Good.controller.json")->Check().empty());
}

TEST_F(AnimatorControllerTest, AFaultyClipIsReportedThroughItsController) {
  // Replaces the clip that SetUp wrote, before anything loads it. The controller itself is sound,
  // so the one expected line names the clip's file.
  Write("anim/Rest.clip.json", R"({"type": "AnimationClip", "length": 0})");
  Write("anim/Bad.controller.json", WithLayer(""));
  EXPECT_EQ(Controller("anim/Bad.controller.json")->Check(),
            std::vector<std::string>{"anim/Rest.clip.json: /length: a clip lasts longer than 0 s"});
}

TEST_F(AnimatorControllerTest, AMissingClipFileStopsTheLoadWithTheReferringPlace) {
  Write("anim/Bad.controller.json", R"({"type": "AnimatorController", "layers": [{"name": "Base",
    "states": [{"name": "Rest", "clip": "anim/Gone.clip.json"}]}]})");
  ReadError fault;
  // Unlike the faults that Check lists, a missing file makes the load return null, and the error
  // points at the reference in the controller.
  EXPECT_EQ(AssetDatabase::Load("anim/Bad.controller.json", &fault), nullptr);
  EXPECT_EQ(fault.Text(),
            "anim/Bad.controller.json: /layers/0/states/0/clip: there is no asset file \"anim/Gone.clip.json\"");
}

TEST_F(AnimatorControllerTest, AnAnimatorLogsTheFaultsOnceAndPlaysTheSoundRest) {
  // Both transitions leave Rest on the same parameter, the faulty one first, so reaching Raised
  // shows that it is passed over. Duration 0 lets the change complete in the single frame run
  // below.
  Write("anim/Bad.controller.json", WithLayer(R"("transitions": [
    {"from": "Rest", "to": "Jump", "conditions": [{"parameter": "Up"}]},
    {"from": "Rest", "to": "Raised", "duration": 0, "conditions": [{"parameter": "Up"}]}])"));
  AnimatorController* controller = Controller("anim/Bad.controller.json");
  engine::Animator& first = Figure(controller);
  engine::Animator& second = Figure(controller);
  // Both animators have the controller by now and no frame has run, so the fault is logged when
  // the controller is set, and the second animator adds no line.
  EXPECT_EQ(
      log_.Lines(),
      (std::vector<engine::LogLine>{
          {LogLevel::Error, "anim/Bad.controller.json: /layers/0/transitions/0/to: no state is named \"Jump\""}}));
  for (engine::Animator* animator : {&first, &second}) animator->SetBool(engine::Animator::StringToHash("Up"), true);
  Frames(1);
  EXPECT_TRUE(first.GetCurrentStateInfo(0).IsName("Raised"));
  EXPECT_TRUE(second.GetCurrentStateInfo(0).IsName("Raised"));
}

// A figure's owner that, like a helper, sets its figure's layer weight in its creation hook,
// which runs before the hook of the animator on its child.
class Owner : public engine::Component {
 public:
  void OnCreate() override {
    engine::Animator* animator = sceneObject().GetComponentInChildren<engine::Animator>();
    animator->SetLayerWeight(1, 0.25f);
    // Recorded inside the hook, because a look after creation would not show whether the
    // controller was in place this early.
    startedIn = animator->GetCurrentStateInfo(0).shortNameHash;
  }
  static void Describe(engine::reflect::TypeBuilder<Owner>&) {}
  int startedIn = 0;
};

TEST_F(AnimatorControllerTest, TheControllerAFileSetsIsInPlaceBeforeAnyoneAsks) {
  // The prefab names the component by this string, so it is registered before Instantiate.
  engine::reflect::TypeRegistry::RegisterComponent<Owner>("Owner");
  Write("anim/Two.controller.json", R"({"type": "AnimatorController", "layers": [
    {"name": "Base", "states": [{"name": "Rest", "clip": "anim/Rest.clip.json"}]},
    {"name": "Upper", "weight": 1, "states": [{"name": "Raise", "clip": "anim/Raise.clip.json"}]}]})");
  Write("prefabs/Owned.prefab.json", R"({"root": {"name": "Owned", "components": {"Owner": {}},
    "children": [{"name": "Figure", "components": {"Animator": {"controller": "anim/Two.controller.json"}}}]}})");
  engine::SceneObject* owned = engine::Instantiate("Owned");
  ASSERT_NE(owned, nullptr);
  EXPECT_EQ(owned->GetComponent<Owner>()->startedIn, engine::Animator::StringToHash("Rest"));
  // The file gives the Upper layer weight 1, so reading 0.25 shows that the animator's own later
  // hook kept the owner's value.
  EXPECT_FLOAT_EQ(owned->GetComponentInChildren<engine::Animator>()->GetLayerWeight(1), 0.25f);
  EXPECT_TRUE(log_.Lines().empty());
}

}  // namespace
