#pragma once
// Controller files, assets/anim/<Name>.controller.json (JSON, comments allowed):
//   {"type": "AnimatorController",
//    "parameters": [{"name": "Move", "type": "Bool", "default": 0}, ...],
//    "layers": [{"name": "Base", "weight": 1, "mask": [], "additive": false, "defaultState": "Idle",
//                "states": [{"name": "Idle", "clip": "anim/Idle.clip.json", "speed": 1}, ...],
//                "transitions": [{"from": "AnyState", "to": "Fall", "duration": 0.1,
//                                 "conditions": [{"parameter": "Fall", "mode": "If"}]}, ...]}, ...]}
// Parameter types are Float, Int, Bool and Trigger; a bool's default is 0 or 1. The first layer
// is the base layer (its weight is always 1); each later one is laid over those below by its
// weight, on the bones its mask names (every bone when the mask is empty). A state without a clip
// leaves the bones to the layers below. A state's "loop", when given, overrides its clip's.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/Ref.h"
#include "platform/scene/Asset.h"

namespace engine::reflect {
template <class T>
class TypeBuilder;
}  // namespace engine::reflect

namespace engine {

class AnimatorGraph;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
const char* AnimatorParameterTypeName(AnimatorParameterType type);  // "Float", "Int", "Bool", "Trigger"

// If: a bool is true or a trigger is set. IfNot: a bool is false. The others compare an int or
// float parameter with the threshold.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  double defaultValue = 0.0;

  static void Describe(reflect::TypeBuilder<AnimatorParameter>& type);
};

struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0.0f;

  static void Describe(reflect::TypeBuilder<AnimatorCondition>& type);
};

// Taken when every condition holds (and, with an exit time, once the state has played that far:
// `exitTime` is in loops of the state, 0.9 being 90 % through); the triggers it tests are then
// cleared. Over `duration` seconds the pose blends from the state left to the state entered.
struct AnimatorTransition {
  std::string from;  // a state of the layer, or AnimatorController::kAnyState
  std::string to;
  std::vector<AnimatorCondition> conditions;
  float duration = 0.1f;
  bool hasExitTime = false;
  float exitTime = 1.0f;
  // Whether a transition from any state may restart the state it leads to.
  bool canTransitionToSelf = false;

  static void Describe(reflect::TypeBuilder<AnimatorTransition>& type);
};

struct AnimatorState {
  std::string name;
  Ref<AnimationClip> clip;
  float speed = 1.0f;
  std::optional<bool> loop;

  static void Describe(reflect::TypeBuilder<AnimatorState>& type);
};

struct AnimatorLayer {
  std::string name;
  float weight = 1.0f;
  std::vector<std::string> mask;  // bone names; empty drives every bone
  // An additive layer adds its clips' change from their first keys to the pose below.
  bool additive = false;
  std::string defaultState;  // empty: the first state
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;

  static void Describe(reflect::TypeBuilder<AnimatorLayer>& type);
};

// The parameters, layers, states and transitions an animator plays, shared by every animator
// that uses it.
class AnimatorController : public Asset {
 public:
  static constexpr std::string_view kAnyState = "AnyState";

  AnimatorController();
  ~AnimatorController() override;

  static void Describe(reflect::TypeBuilder<AnimatorController>& type);

  const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
  const std::vector<AnimatorLayer>& layers() const { return layers_; }

  // What is wrong with the controller and its clips, each as "file: /json/path: what"; empty
  // when nothing is.
  std::vector<std::string> Check() const;
  // The controller resolved for playback, made on first use, when its faults are logged (once);
  // what they spoil (a transition to a state that does not exist, a faulty clip) is left out.
  const AnimatorGraph& graph() const;

 private:
  std::vector<AnimatorParameter> parameters_;
  std::vector<AnimatorLayer> layers_;
  mutable std::unique_ptr<AnimatorGraph> graph_;
};

}  // namespace engine
