#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Ref.h"

namespace engine {

// A controller resolved for playback: states and parameters by index, and one table of the
// bones its clips animate, so a frame looks nothing up by name. Parameter indices are those of
// the controller's list.
class AnimatorGraph {
 public:
  struct Condition {
    int parameter;
    AnimatorConditionMode mode;
    float threshold;
  };
  struct Transition {
    int to;
    std::vector<Condition> conditions;
    float duration;
    bool hasExitTime;
    float exitTime;
    bool canTransitionToSelf;
  };
  struct State {
    std::string name;
    int shortNameHash;
    int fullPathHash;
    Ref<AnimationClip> clip;  // empty for a state without a clip
    float speed;
    bool loop;
    std::vector<const BoneCurve*> curves;  // per bone of the table; null where the clip has none
    std::vector<Transition> transitions;   // from this state, in the file's order

    // Seconds of one loop at speed 1; a state without a clip lasts 1 s.
    float length() const {
      const AnimationClip* played = clip.get();
      return played ? played->length() : 1.0f;
    }
  };
  struct Layer {
    std::string name;
    float weight;
    bool additive;
    int defaultState;         // -1 for a layer without states
    std::vector<int> driven;  // the bones of the table its mask lets it pose, in table order
    std::vector<State> states;
    std::vector<Transition> anyStateTransitions;
  };

  // Resolves `controller`, appending its faults (as AnimatorController::Check words them) to
  // `faults` and leaving out what they spoil.
  static std::unique_ptr<AnimatorGraph> Build(const AnimatorController& controller, std::vector<std::string>& faults);

  const std::vector<Layer>& layers() const { return layers_; }
  // The bones some clip animates, and which of their channels some clip keys.
  const std::vector<std::string>& bones() const { return bones_; }
  bool rotates(int bone) const { return rotates_[static_cast<std::size_t>(bone)]; }
  bool moves(int bone) const { return moves_[static_cast<std::size_t>(bone)]; }
  // The bone whose horizontal motion is root motion (the hips), or -1.
  int rootBone() const { return rootBone_; }

 private:
  class Builder;

  std::vector<Layer> layers_;
  std::vector<std::string> bones_;
  std::vector<bool> rotates_;
  std::vector<bool> moves_;
  int rootBone_ = -1;
};

}  // namespace engine
