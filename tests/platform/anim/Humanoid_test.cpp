// The shipped humanoid: its prefab, controller and clips, read from the game's own assets/.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/app/EngineTypes.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/Instantiate.h"
#include "platform/render/MeshRenderer.h"
#include "support/WorldFixture.h"

using engine::Animator;
using engine::HumanBone;
using engine::Node;
using engine::SceneObject;

namespace {

// Each test starts and ends with a reset asset database, so a prefab, clip or controller loaded by
// one test is not carried into the next.
class HumanoidTest : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    ::unsetenv("BASTION_ASSET_DIR");
    // The variable is removed before the reset, so that a folder named in the caller's shell does
    // not stand in for the game's own assets/.
    engine::reflect::AssetDatabase::Reset();
    engine::reflect::RegisterEngineTypes();
  }
  void TearDown() override {
    engine::reflect::AssetDatabase::Reset();
    WorldFixture::TearDown();
  }

  // Uses EXPECT because ASSERT returns from a void function, and this one returns a reference. The
  // prefab name goes into the message, since the colour test calls this once per variant.
  Animator& Humanoid(const char* prefab = "characters/Humanoid") {
    SceneObject* figure = engine::Instantiate(prefab);
    EXPECT_NE(figure, nullptr) << prefab;
    Animator* animator = figure ? figure->GetComponent<Animator>() : nullptr;
    EXPECT_NE(animator, nullptr) << prefab;
    return *animator;
  }

  // Searches depth first, starting with the root itself, and returns the first node of that name;
  // with duplicate names the earlier branch wins. The result is null when the name is nowhere
  // below.
  static Node* Below(Node& root, const std::string& name) {
    if (root.sceneObject().name() == name) return &root;
    for (Node* child : root.children())
      if (Node* found = Below(*child, name)) return found;
    return nullptr;
  }
};

// Clips and layer masks refer to bones by name, so a node renamed in the prefab breaks them
// without any compile error. This test follows every such name from the controller down to a real
// node.
TEST_F(HumanoidTest, TheControllerItsClipsAndThePrefabFitTogether) {
  Animator& animator = Humanoid();
  ASSERT_NE(animator.controller(), nullptr);
  // Comparing with an empty list, not just its size, makes a failure print the problems found.
  EXPECT_EQ(animator.controller()->Check(), std::vector<std::string>{});
  for (const engine::AnimatorLayer& layer : animator.controller()->layers()) {
    for (const engine::AnimatorState& state : layer.states) {
      EXPECT_NE(state.clip.get(), nullptr) << layer.name << "." << state.name;
      // The missing clip is already recorded; skipping it lets the remaining states be checked
      // too.
      if (!state.clip) continue;
      for (const auto& [bone, curve] : state.clip->bones())
        EXPECT_NE(Below(animator.node(), bone), nullptr) << state.clip->assetPath() << " keys " << bone;
    }
    for (const std::string& bone : layer.mask) EXPECT_NE(Below(animator.node(), bone), nullptr) << layer.name;
  }
  // The enum and the name table must stay in the same order: the bone fetched by index i has to
  // carry name i. ASSERT guards the dereference on the line after.
  for (std::size_t i = 0; i < engine::kHumanBoneCount; ++i) {
    Node* bone = animator.GetBoneTransform(static_cast<HumanBone>(i));
    ASSERT_NE(bone, nullptr) << engine::kHumanBoneNames[i];
    EXPECT_EQ(bone->sceneObject().name(), engine::kHumanBoneNames[i]);
  }
  Node* hips = animator.GetBoneTransform(HumanBone::Hips);
  EXPECT_EQ(hips->parent(), &animator.node()) << "the hips sit right below the animator's node";
  // Between 0.95 and 1.05 passes.
  EXPECT_NEAR(hips->position().y, 1.0f, 0.05f);
  EXPECT_EQ(animator.layerCount(), 3);
  EXPECT_FLOAT_EQ(animator.GetLayerWeight(1), 1.0f) << "carrying";
  EXPECT_FLOAT_EQ(animator.GetLayerWeight(2), 0.0f) << "riding";
  Frames(3);
  EXPECT_TRUE(log_.Lines().empty());
}

// Each row drives the parameters as the game does and names the state the figure ends in.
TEST_F(HumanoidTest, EveryStateIsReachedFromIdleByTheParametersTheGameSets) {
  struct Case {
    const char* state;
    std::function<void(Animator&)> drive;
  };
  // Returns a setter for the table below. It keeps only the pointer, which is fine for string
  // literals because they last as long as the program.
  const auto set = [](const char* name) {
    return [name](Animator& a) { a.SetBool(Animator::StringToHash(name), true); };
  };
  const auto fire = [](const char* name) {
    return [name](Animator& a) { a.SetTrigger(Animator::StringToHash(name)); };
  };
  const Case cases[] = {
      {"Idle", [](Animator&) {}},
      {"Move", set("Move")},
      {"Fall", set("Fall")},
      {"Hang", set("Hang")},
      {"Climb", fire("Climb")},
      {"Jump", set("Jump")},
      {"Dance", set("Dance")},
      {"Throw", set("Throw")},
      {"Wave", set("Wave")},
      {"Sit", set("Sit")},
      {"CannonFire",
       [&](Animator& a) {
         set("Sit")(a);
         // The bool and the trigger are both given before the first frame, so the 0.4 s below must
         // cover whatever transitions lead from Idle to the cannon state.
         fire("CannonFire")(a);
       }},
      {"CannonKnock",
       [&](Animator& a) {
         set("Sit")(a);
         fire("CannonKnock")(a);
       }},
  };
  Animator& animator = Humanoid();
  for (const Case& c : cases) {
    // All rows share one animator and rely on Rebind to drop the previous row's state and
    // parameters; a Move left true could otherwise decide the next row's result.
    animator.Rebind();
    c.drive(animator);
    Seconds(0.4f);
    EXPECT_TRUE(animator.GetCurrentStateInfo(0).IsName(c.state)) << c.state;
  }
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(HumanoidTest, TheGameLeavesEachStateTheWayItEnters) {
  Animator& animator = Humanoid();
  // Naming the list keeps its backing array alive for the loop. Wave is absent because it outlasts
  // its bool and is timed separately below.
  const auto bools = {"Move", "Fall", "Hang", "Jump", "Dance", "Throw", "Sit"};
  for (const char* name : bools) {
    animator.SetBool(Animator::StringToHash(name), true);
    // There is no Rebind here: each state has to be left through its own transition, or the next
    // name would not start from Idle.
    Seconds(0.5f);
    animator.SetBool(Animator::StringToHash(name), false);
    Seconds(0.5f);
    EXPECT_TRUE(animator.GetCurrentStateInfo(0).IsName("Idle")) << "after " << name;
  }
  // Wave is set for 0.2 s only; the wave plays to its end (1.2 s) and the figure idles again.
  animator.SetBool(Animator::StringToHash("Wave"), true);
  Seconds(0.2f);
  animator.SetBool(Animator::StringToHash("Wave"), false);
  // 0.2 + 0.8 = 1.0 s, still inside the 1.2 s wave though the bool is long false; the next 0.6 s
  // reach 1.6 s, past its end.
  Seconds(0.8f);
  EXPECT_TRUE(animator.GetCurrentStateInfo(0).IsName("Wave"));
  Seconds(0.6f);
  EXPECT_TRUE(animator.GetCurrentStateInfo(0).IsName("Idle"));
}

TEST_F(HumanoidTest, TheRunSwingsArmsAndLegsInOpposition) {
  Animator& animator = Humanoid();
  animator.SetLayerWeight(1, 0.0f);  // the carrying pose would hold the arms still
  animator.SetBool(Animator::StringToHash("Move"), true);
  Seconds(0.5f);
  Node* leftLeg = animator.GetBoneTransform(HumanBone::LeftUpperLeg);
  Node* rightLeg = animator.GetBoneTransform(HumanBone::RightUpperLeg);
  Node* leftArm = animator.GetBoneTransform(HumanBone::LeftUpperArm);
  // How far forward (+z) a limb hanging from the bone reaches.
  const auto reach = [](Node* bone) { return (bone->rotation() * engine::Vec3(0, -1, 0)).z; };
  int strides = 0;
  // The frame advances in the loop header, so a skipped pose still moves the run on.
  for (int frame = 0; frame < 36; ++frame, Frames(1)) {
    // Near the vertical the sign says little, as the limbs cross there. The reach is the sine of
    // the swing, so 0.3 leaves out angles below about 17 degrees.
    if (std::abs(reach(leftLeg)) < 0.3f) continue;
    ++strides;
    // Opposite signs give a negative product: 0.5 forward times 0.4 backward is -0.2.
    EXPECT_LT(reach(leftLeg) * reach(rightLeg), 0.0f) << "frame " << frame;
    EXPECT_LT(reach(leftLeg) * reach(leftArm), 0.0f) << "frame " << frame;
  }
  // Without this, a figure that never moves would skip every frame and pass.
  EXPECT_GT(strides, 0);
}

TEST_F(HumanoidTest, ColourVariantsChangeTheShirtOnly) {
  for (const char* colour : {"Red", "Green", "Yellow", "Purple"}) {
    // The joined name is a temporary that lives until the call returns. Earlier variants stay in
    // the world, but each search starts at its own animator's node.
    Animator& animator = Humanoid((std::string("characters/Humanoid") + colour).c_str());
    const auto material = [&](const char* mesh) {
      const engine::MeshRenderer* renderer =
          Below(animator.node(), mesh)->sceneObject().GetComponent<engine::MeshRenderer>();
      return renderer->sharedMaterial()->assetPath();
    };
    // Red, for instance, must give ShirtRed.asset.json on chest and forearm, while the head keeps
    // the shared skin.
    EXPECT_EQ(material("ChestMesh"), std::string("prefabs/characters/materials/Shirt") + colour + ".asset.json");
    EXPECT_EQ(material("RightLowerArmMesh"),
              std::string("prefabs/characters/materials/Shirt") + colour + ".asset.json");
    EXPECT_EQ(material("HeadMesh"), "prefabs/characters/materials/Skin.asset.json");
    EXPECT_NE(animator.controller(), nullptr);
  }
}

}  // namespace
