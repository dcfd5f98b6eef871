/*
 * Checks the pose an animator writes into the bones each frame. Most tests play a controller of
 * three layers, a base, a masked layer and an additive one, whose upper weights start at 0, so a
 * test raises just the layers it needs, steps some frames and measures the bones' local rotations.
 * Others cover when the pose is written relative to the component hooks, when bones are left alone
 * (disabled animator, unkeyed, absent or destroyed bones), and how root motion moves travel from
 * the hips to the figure.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/anim/AnimFixture.h"
#include "platform/anim/Animator.h"

using engine::Animator;
using engine::Euler;
using engine::Quat;
using engine::Vec3;

namespace {

// Base: Rest (arm and leg down). Upper: Raise (arm out 90 degrees about z, leg forward 90 about
// x), masked to the arm. Sway: additive, the arm turning 40 degrees further over its second.
constexpr const char* kLayers = R"({"type": "AnimatorController",
  "parameters": [{"name": "Up", "type": "Bool"}],
  "layers": [
    {"name": "Base", "states": [{"name": "Rest", "clip": "anim/Rest.clip.json"}]},
    {"name": "Upper", "weight": 0, "mask": ["Arm"], "states": [{"name": "Raise", "clip": "anim/Raise.clip.json"}]},
    {"name": "Sway", "weight": 0, "additive": true, "states": [{"name": "Sway", "clip": "anim/Sway.clip.json"}]}]})";

// Raise keys the leg as well as the arm, so that a mask that failed to hold the leg back would be
// seen.
class AnimatorPoseTest : public anim_test::AnimFixture {
 protected:
  void SetUp() override {
    AnimFixture::SetUp();
    Write("anim/Rest.clip.json", R"({"type": "AnimationClip", "length": 1, "bones": {
      "Arm": {"rotations": [{"time": 0, "rotation": [0, 0, 0]}]},
      "Leg": {"rotations": [{"time": 0, "rotation": [0, 0, 0]}]}}})");
    Write("anim/Raise.clip.json", R"({"type": "AnimationClip", "length": 1, "bones": {
      "Arm": {"rotations": [{"time": 0, "rotation": [0, 0, 90]}]},
      "Leg": {"rotations": [{"time": 0, "rotation": [90, 0, 0]}]}}})");
    Write("anim/Sway.clip.json", R"({"type": "AnimationClip", "length": 1, "loop": false, "bones": {
      "Arm": {"rotations": [{"time": 0, "rotation": [0, 0, 10]}, {"time": 1, "rotation": [0, 0, 50]}]}}})");
    Write("anim/Layers.controller.json", kLayers);
  }

  // The size of the turn between the node's local rotation and `from`, without axis or direction:
  // -60 and 60 degrees read the same.
  static float Degrees(const engine::Node& node, const Quat& from = engine::IdentityQuat()) {
    return anim_test::DegreesBetween(node.localRotation(), from);
  }
};

// Rest has the arm at 0 and Raise at 90 degrees, so weight 0.5 gives 45. The leg has to stay at 0
// even at full weight, where Raise alone would turn it by 90.
TEST_F(AnimatorPoseTest, ALayerBlendsOverTheBaseByItsWeightOnTheBonesOfItsMask) {
  Animator& anim = Figure(Controller("anim/Layers.controller.json"));
  struct Case {
    float weight;
    float arm;  // degrees out
  };
  for (const Case c : {Case{0.0f, 0.0f}, Case{0.5f, 45.0f}, Case{1.0f, 90.0f}}) {
    // The new weight shows in the bones after the next frame, hence the step before measuring.
    anim.SetLayerWeight(1, c.weight);
    Frames(1);
    EXPECT_NEAR(Degrees(*arm_), c.arm, 0.01f) << "weight " << c.weight;
    EXPECT_NEAR(Degrees(*leg_), 0.0f, 0.01f) << "the leg is outside the mask; weight " << c.weight;
  }
}

// Sway goes from 10 to 50 degrees, and only the change of 40 counts, so half weight adds 20 to the
// 90 of Raise. Adding the full 50 would give 115 instead of 110. All turns are about z, so the
// angles simply add up.
TEST_F(AnimatorPoseTest, AnAdditiveLayerAddsItsChangeFromItsFirstKey) {
  Animator& anim = Figure(Controller("anim/Layers.controller.json"));
  anim.SetLayerWeight(1, 1.0f);
  anim.SetLayerWeight(2, 0.5f);
  Seconds(1.5f);  // Sway has reached its end: 40 degrees on from its first key
  EXPECT_NEAR(Degrees(*arm_), 90.0f + 20.0f, 0.01f);
}

TEST_F(AnimatorPoseTest, RebindPutsTheBonesBackInTheirBindPose) {
  const Quat bind = Euler(10, 0, 0);
  Animator& anim = Figure(Controller("anim/Layers.controller.json"));
  // Set after the controller but before the first frame: the bind pose has to include this
  // rotation, or Rebind() would return to another one.
  arm_->SetLocalRotation(bind);
  anim.SetLayerWeight(1, 1.0f);
  // No transition tests Up; it is set so that the rebind has a parameter to put back.
  anim.SetBool(Animator::StringToHash("Up"), true);
  Frames(2);
  ASSERT_NEAR(Degrees(*arm_), 90.0f, 0.01f);

  // No frame follows, so the checks below hold for Rebind() itself: it writes the bones at once,
  // returns the layer weight to the file's 0, clears the parameter and goes back to the first
  // state.
  anim.Rebind();
  EXPECT_NEAR(Degrees(*arm_, bind), 0.0f, 0.01f);
  EXPECT_NEAR(Degrees(*leg_), 0.0f, 0.01f);
  EXPECT_FLOAT_EQ(anim.GetLayerWeight(1), 0.0f);
  EXPECT_FALSE(anim.GetBool(Animator::StringToHash("Up")));
  EXPECT_TRUE(anim.GetCurrentStateInfo(0).IsName("Rest"));
}

TEST_F(AnimatorPoseTest, ADisabledAnimatorLeavesTheBonesAlone) {
  Animator& anim = Figure(Controller("anim/Layers.controller.json"));
  anim.SetLayerWeight(1, 1.0f);
  Frames(1);
  anim.SetEnabled(false);
  const Quat limp = Euler(0, 30, 0);
  arm_->SetLocalRotation(limp);
  Frames(5);
  EXPECT_NEAR(Degrees(*arm_, limp), 0.0f, 0.01f);
  // Rebind() normally writes the bind pose at once, but while the animator is disabled the bones
  // belong to whoever else moves them.
  anim.Rebind();
  EXPECT_NEAR(Degrees(*arm_, limp), 0.0f, 0.01f) << "not even on a rebind";

  anim.SetEnabled(true);
  // The weight is set again because a rebind returns it to the controller's 0.
  anim.SetLayerWeight(1, 1.0f);
  Frames(1);
  EXPECT_NEAR(Degrees(*arm_), 90.0f, 0.01f);
}

// Writes nonsense into the arm in its per-frame hook and reads it back in its late hook.
class ArmWatcher : public engine::Component {
 public:
  void OnUpdate() override { arm->SetLocalRotation(Euler(0, 0, -60)); }
  void OnLateUpdate() override { seen = arm->localRotation(); }
  // Has to be set before the first frame, as both hooks use it unchecked.
  engine::Node* arm = nullptr;
  Quat seen{1, 0, 0, 0};
};

// The pose must be written after OnUpdate() and before OnLateUpdate() of the same frame. The late
// hook then reads 90 degrees; a pose written earlier would have been replaced by the 60 of
// OnUpdate(), and one written later would not be there yet.
TEST_F(AnimatorPoseTest, LateHooksSeeThePoseOfTheirOwnFrame) {
  Animator& anim = Figure(Controller("anim/Layers.controller.json"));
  anim.SetLayerWeight(1, 1.0f);
  ArmWatcher& watcher = anim.sceneObject().AddComponent<ArmWatcher>();
  watcher.arm = arm_;
  Frames(1);
  EXPECT_NEAR(anim_test::DegreesBetween(watcher.seen, engine::IdentityQuat()), 90.0f, 0.01f);
}

// Tail is keyed but the figure has no such bone, which costs one warning and does not hold back
// the arm. The leg has no curve and the arm only a rotation curve, so the positions set here must
// survive both the frames and the rebind.
TEST_F(AnimatorPoseTest, BonesTheClipsDoNotKeyAreNeverWrittenAndMissingOnesAreReportedOnce) {
  Write("anim/Tail.clip.json", R"({"type": "AnimationClip", "length": 1, "bones": {
    "Arm": {"rotations": [{"time": 0, "rotation": [0, 0, 90]}]},
    "Tail": {"rotations": [{"time": 0, "rotation": [0, 0, 90]}]}}})");
  Write("anim/Tail.controller.json", R"({"type": "AnimatorController", "layers": [{"name": "Base",
    "states": [{"name": "Wag", "clip": "anim/Tail.clip.json"}]}]})");
  Animator& anim = Figure(Controller("anim/Tail.controller.json"));
  const Vec3 step{0.5f, 0.0f, 0.0f};
  leg_->SetLocalPosition(step);
  arm_->SetLocalPosition(step);
  Frames(3);
  anim.Rebind();
  Frames(1);
  EXPECT_EQ(leg_->localPosition(), step);
  EXPECT_EQ(arm_->localPosition(), step) << "the arm's rotation is keyed, its position is not";
  EXPECT_NEAR(Degrees(*arm_), 90.0f, 0.01f);
  EXPECT_EQ(log_.Lines(),
            (std::vector<engine::LogLine>{{engine::LogLevel::Warning,
                                           "Animator on 'Figure': the bone 'Tail' that anim/Tail.controller.json "
                                           "animates is not below it."}}));
  // Looking up a bone does not depend on the clips: the hips are found although nothing keys them,
  // and a bone the figure lacks gives null.
  EXPECT_EQ(anim.GetBoneTransform(engine::HumanBone::Hips), hips_);
  EXPECT_EQ(anim.GetBoneTransform(engine::HumanBone::Head), nullptr);
}

TEST_F(AnimatorPoseTest, ABoneDestroyedWhilePlayingIsLeftOutAndTheOthersKeepMoving) {
  Animator& anim = Figure(Controller("anim/Layers.controller.json"));
  anim.SetLayerWeight(1, 1.0f);
  Frames(1);
  // From the next frame on leg_ no longer points to a live node and must not be used.
  scene().Destroy(leg_->sceneObject());
  Frames(2);  // the leg is freed at the end of the first
  // Changing the weight after the leg is gone proves that the arm is still being posed: it moves
  // from 90 to 45 degrees rather than keeping its last value.
  anim.SetLayerWeight(1, 0.5f);
  Frames(1);
  EXPECT_NEAR(Degrees(*arm_), 45.0f, 0.01f);
}

TEST_F(AnimatorPoseTest, RootMotionMovesTheObjectByTheHipsHorizontalTravel) {
  // The hips stride a metre forward each second, and bob.
  Write("anim/Stride.clip.json", R"({"type": "AnimationClip", "length": 1, "bones": {
    "Hips": {"positions": [{"time": 0, "position": [0, 1, 0]}, {"time": 0.5, "position": [0, 0.9, 0.5]},
                           {"time": 1, "position": [0, 1, 1]}]}}})");
  Write("anim/Stride.controller.json", R"({"type": "AnimatorController", "layers": [{"name": "Base",
    "states": [{"name": "Walk", "clip": "anim/Stride.clip.json"}]}]})");
  struct Case {
    bool rootMotion;
    float yaw;
    Vec3 object;  // where the figure ends after 2.25 s
    Vec3 hips;    // the hips' local position then
  };
  // After 2.25 s the clip is at 0.25 s, halfway to the second key: y = 0.95 and z = 0.25. Without
  // root motion the hips show both and jump back at each loop. With it the figure has gone the
  // full 2.25 m, across two loop ends, and the hips keep just the bob. A yaw of 90 degrees turns
  // the travel from z to x.
  const Case cases[] = {
      {false, 0.0f, {0, 0, 0}, {0, 0.95f, 0.25f}},
      {true, 0.0f, {0, 0, 2.25f}, {0, 0.95f, 0}},
      {true, 90.0f, {2.25f, 0, 0}, {0, 0.95f, 0}},
  };
  for (const Case& c : cases) {
    Animator& anim = Figure(Controller("anim/Stride.controller.json"));
    anim.node().SetRotation(Euler(0, c.yaw, 0));
    anim.SetApplyRootMotion(c.rootMotion);
    Seconds(2.25f);
    // A frame is 1/60 m of travel: one frame of slack.
    EXPECT_NEAR(engine::Distance(anim.node().position(), c.object), 0.0f, 1.0f / 60.0f + 1e-4f)
        << (c.rootMotion ? "with" : "without") << " root motion, yaw " << c.yaw;
    EXPECT_NEAR(engine::Distance(hips_->localPosition(), c.hips), 0.0f, 1.0f / 60.0f + 1e-4f)
        << (c.rootMotion ? "with" : "without") << " root motion, yaw " << c.yaw;
    // Removes the figure, and steps a frame to complete that, before the next case builds its own
    // and repoints hips_.
    scene().Destroy(anim.sceneObject());
    Frames(1);
  }
}

}  // namespace
