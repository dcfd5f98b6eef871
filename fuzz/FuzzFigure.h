/*
 * Builds a small skeleton in a world of its own and steps an animator through 20 frames with the
 * caller's controller, feeding it parameter values that vary by frame and by parameter index.
 * Halfway through, the animator is rebound, so playback is also exercised across a restart of its
 * bindings. Nothing is returned or checked: a run counts as good when it gets to the end. The
 * world is local to the call, so no scene object carries over to the next input.
 */
#pragma once
// A humanoid figure built in code, its animator playing a controller for a few seconds while its
// parameters change, as a character's would in play.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/anim/AnimationEventReceiver.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/HumanBone.h"
#include "platform/app/World.h"
#include "platform/scene/Component.h"

namespace fuzz {

// Takes every clip event, so that events passed are not logged as unheard.
struct EventSink : engine::Component, engine::AnimationEventReceiver {
  bool OnAnimationEvent(std::string_view, int) override { return true; }
};

// The animator keeps a pointer to the controller, which must therefore stay loaded until this
// returns and the world is gone.
inline void PlayFigure(engine::AnimatorController& controller) {
  using engine::HumanBone;
  constexpr float kFrame = 1.0f / 30.0f;
  constexpr int kFrames = 20;

  engine::World world;
  engine::Scene& scene = world.scene();
  engine::SceneObject& figure = scene.CreateObject("Figure");
  figure.AddComponent<EventSink>();
  engine::Node* nodes[engine::kHumanBoneCount] = {};
  const auto add = [&](HumanBone bone, HumanBone parent, engine::Vec3 offset) {
    // A bone named as its own parent is the root and goes under the figure itself. For the others
    // the parent must have been added already, or its entry here is still null.
    engine::Node* under = bone == parent ? &figure.node() : nodes[static_cast<int>(parent)];
    engine::Node& node = scene.CreateObject(std::string(engine::HumanBoneName(bone)), under).node();
    node.SetLocalPosition(offset);
    nodes[static_cast<int>(bone)] = &node;
  };
  // Offsets are relative to the parent, so heights add up: hips 1.0, spine 1.2, chest 1.4, head
  // 1.7. Parents come before children.
  add(HumanBone::Hips, HumanBone::Hips, {0.0f, 1.0f, 0.0f});
  add(HumanBone::Spine, HumanBone::Hips, {0.0f, 0.2f, 0.0f});
  add(HumanBone::Chest, HumanBone::Spine, {0.0f, 0.2f, 0.0f});
  add(HumanBone::Head, HumanBone::Chest, {0.0f, 0.3f, 0.0f});
  add(HumanBone::LeftUpperArm, HumanBone::Chest, {-0.2f, 0.2f, 0.0f});
  add(HumanBone::LeftLowerArm, HumanBone::LeftUpperArm, {0.0f, -0.3f, 0.0f});
  add(HumanBone::LeftHand, HumanBone::LeftLowerArm, {0.0f, -0.3f, 0.0f});
  add(HumanBone::RightUpperArm, HumanBone::Chest, {0.2f, 0.2f, 0.0f});
  add(HumanBone::RightLowerArm, HumanBone::RightUpperArm, {0.0f, -0.3f, 0.0f});
  add(HumanBone::RightHand, HumanBone::RightLowerArm, {0.0f, -0.3f, 0.0f});
  add(HumanBone::LeftUpperLeg, HumanBone::Hips, {-0.1f, -0.1f, 0.0f});
  add(HumanBone::LeftLowerLeg, HumanBone::LeftUpperLeg, {0.0f, -0.45f, 0.0f});
  add(HumanBone::RightUpperLeg, HumanBone::Hips, {0.1f, -0.1f, 0.0f});
  add(HumanBone::RightLowerLeg, HumanBone::RightUpperLeg, {0.0f, -0.45f, 0.0f});

  engine::Animator& animator = figure.AddComponent<engine::Animator>();
  animator.SetApplyRootMotion(true);
  animator.SetController(&controller);
  for (int frame = 0; frame < kFrames; ++frame) {
    // Every parameter changes now and then, each on a beat of its own.
    for (std::size_t p = 0; p < controller.parameters().size(); ++p) {
      const engine::AnimatorParameter& parameter = controller.parameters()[p];
      const int id = engine::Animator::StringToHash(parameter.name);
      // Parameter p switches every p + 2 frames, starting off: the first is on in frames 2 and 3,
      // the second in frames 3 to 5. The 2 also keeps the divisor above zero.
      const bool on = (frame / static_cast<int>(p + 2)) % 2 == 1;
      switch (parameter.type) {
        case engine::AnimatorParameterType::Bool:
          animator.SetBool(id, on);
          break;
        case engine::AnimatorParameterType::Trigger:
          if (on) animator.SetTrigger(id);
          break;
        case engine::AnimatorParameterType::Int:
          // Both signs are used, so conditions can be crossed either way: for the first parameter
          // frame 5 gives -5 and frame 6 gives 6.
          animator.SetInteger(id, on ? frame : -frame);
          break;
        case engine::AnimatorParameterType::Float:
          animator.SetFloat(id, on ? 0.5f * frame : -0.25f * frame);
          break;
      }
    }
    // Falls in frame 10, after that frame's parameters are set and before the step, so the rebind
    // meets a controller in mid-play.
    if (frame == kFrames / 2) animator.Rebind();
    world.StepFrames(1, kFrame);
  }
}

}  // namespace fuzz
