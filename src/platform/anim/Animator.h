#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/anim/AnimatorHash.h"
#include "platform/anim/AnimatorSkeleton.h"
#include "platform/anim/HumanBone.h"
#include "platform/anim/LayerPlayback.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace engine::reflect {
template <class T>
class TypeBuilder;
}  // namespace engine::reflect

namespace engine {

class AnimatorSystem;

class Node;

// What an animator layer is playing. Hashes are Animator::StringToHash of the state's name
// (short) and of "<layer>.<state>" (full path); both are 0 on a layer without states.
struct AnimatorStateInfo {
  int fullPathHash = 0;
  int shortNameHash = 0;
  float normalizedTime = 0.0f;  // whole loops before the point, the fraction after
  float length = 0.0f;          // seconds of one loop
  // True for the state's short name or its full path.
  bool IsName(std::string_view name) const;
};

// Plays a controller on the bones below its object. Gameplay sets parameters by hashed id;
// once per frame, after the navigation agents and before the late hooks, the animator moves its
// states on, takes the transitions whose conditions now hold, blends layer over layer and writes
// the pose into the bones. A disabled animator leaves the bones alone. Without a controller it is a
// store of the parameters and layers declared in code.
//
// A fault in the gameplay side (an id the controller lacks, the wrong kind, a layer that does
// not exist) is logged once per id or layer index and otherwise ignored, so a frame loop does
// not flood the log.
class Animator : public Component {
 public:
  static constexpr const char* kBaseLayerName = "Base";

  static constexpr int StringToHash(std::string_view name) { return AnimatorHash(name); }

  Animator();
  ~Animator() override;

  // The fields a level designer sets: "controller" (an asset path), "applyRootMotion", "speed"
  // and "layerWeights", start weights by layer name over the controller's ({"Carry": 0} for a
  // figure that never carries); and the operations bindings may call.
  static void Describe(reflect::TypeBuilder<Animator>& type);

  // Replaces the parameters and layers with the controller's (nullptr: none), every layer in
  // its default state; the bones are found again on the next update.
  void SetController(AnimatorController* controller);
  AnimatorController* controller() const { return controller_.get(); }

  // Declares a parameter; `defaultValue` is read as the parameter's kind (non-zero is true,
  // triggers always start cleared). Returns its id.
  int AddParameter(std::string_view name, AnimatorParameterType type, double defaultValue = 0.0);

  void SetBool(int id, bool value);
  bool GetBool(int id) const;
  // A trigger stays set until the state machine consumes it or ResetTrigger clears it.
  void SetTrigger(int id);
  void ResetTrigger(int id);
  bool GetTrigger(int id) const;
  void SetInteger(int id, int value);
  int GetInteger(int id) const;
  void SetFloat(int id, float value);
  float GetFloat(int id) const;

  // Layer 0 is the base layer; its weight is always 1. Weights are clamped to [0, 1].
  int AddLayer(std::string name, float defaultWeight);
  int layerCount() const;
  void SetLayerWeight(int layer, float weight);
  float GetLayerWeight(int layer) const;

  // The state a layer starts in (and returns to on Rebind); setting it restarts the layer there.
  void SetDefaultState(int layer, std::string_view state);
  // During a transition, the state being left.
  AnimatorStateInfo GetCurrentStateInfo(int layer) const;
  bool IsInTransition(int layer) const;

  // Back to the controller's start: parameter defaults, triggers cleared, default layer
  // weights, every layer in its default state, and (when enabled) the bones in their bind pose,
  // the pose they had when the animator found them.
  void Rebind();

  // The node of a human bone below the object (found by its name), or null.
  Node* GetBoneTransform(HumanBone bone);

  // With root motion the hips' horizontal motion in the clips moves the animator's object, and
  // the hips keep their horizontal place on it.
  bool applyRootMotion() const { return applyRootMotion_; }
  void SetApplyRootMotion(bool apply) { applyRootMotion_ = apply; }
  // How fast the animator's time runs, 1 being the game's (scaled) time; not below 0.
  float speed() const { return speed_; }
  void SetSpeed(float speed) { speed_ = speed < 0.0f ? 0.0f : speed; }

  // One frame of `deltaTime` seconds: playback, transitions, the pose, root motion, then the
  // events passed. The animation phase of the frame calls this for every enabled animator.
  void Update(float deltaTime);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AnimatorSystem;
  void LeaveSystem();

  struct Parameter {
    std::string name;
    AnimatorParameterType type;
    double defaultValue;
    double value;
  };
  struct Layer {
    Layer(std::string layerName, float startWeight, std::string startState)
        : name(std::move(layerName)),
          defaultWeight(startWeight),
          weight(startWeight),
          defaultState(std::move(startState)) {}

    std::string name;
    float defaultWeight;
    float weight;
    std::string defaultState;
    int fullPathHash = 0;
    int shortNameHash = 0;
    LayerPlayback playback;  // of a layer of the controller's graph that has states
  };

  // Takes the controller a file set (the field is written directly) before anything reads the
  // parameters or layers, so gameplay that runs its creation hook before this one's finds them.
  void Prepare() const;
  // The parameter `id` if it exists and is of kind `type`; otherwise logs (once) and null.
  Parameter* Find(int id, AnimatorParameterType type);
  const Parameter* Find(int id, AnimatorParameterType type) const;
  Layer* FindLayer(int layer);
  const Layer* FindLayer(int layer) const;
  void WarnOnce(std::unordered_set<int>& warned, int key, const std::string& text) const;

  // The graph of the controller, or null (none, or it was unloaded).
  const AnimatorGraph* Graph() const;
  // The controller's layer `layer` when it has states, or null.
  const AnimatorGraph::Layer* GraphLayer(int layer) const;
  void EnterState(int layer, const std::string& state);
  void SyncStateHashes(int layer);
  static void SyncStateHashes(Layer& layer, const AnimatorGraph::Layer& graphLayer);
  void Bind();

  void ChooseTransition(Layer& layer, const AnimatorGraph::Layer& graphLayer);
  bool Holds(const AnimatorGraph::Transition& transition, const LayerPlayback& playback,
             const AnimatorGraph::State& state) const;
  void Take(const AnimatorGraph::Transition& transition, Layer& layer);
  void ApplyRootMotion(const AnimatorGraph& graph);
  void SendEvents();

  // Ask for what an Update reads, so that it comes into the caches while the animators before
  // are updated: the animator's own fields first, then, once those are in, its layers,
  // parameters and bones.
  void PrefetchFields() const;
  void PrefetchData() const;

  // What every frame's update reads comes first, next to each other.
  Ref<AnimatorController> controller_;
  Ref<AnimatorController> applied_;  // the controller whose parameters and layers these are
  float speed_ = 1.0f;
  bool applyRootMotion_ = false;
  AnimatorSkeleton skeleton_;
  std::vector<Layer> layers_;
  std::vector<Parameter> parameters_;         // declaration order
  std::vector<std::size_t> graphParameters_;  // index in parameters_ of each controller parameter
  std::vector<PassedEvent> passedEvents_;
  std::size_t systemIndex_ = static_cast<std::size_t>(-1);
  AnimatorSystem* system_ = nullptr;  // the one it is enabled in

  std::unordered_map<int, std::size_t> parameterIndex_;
  std::map<std::string, float> layerWeights_;  // default weights by layer name, over the controller's
  mutable std::unordered_set<int> warnedIds_;
  mutable std::unordered_set<int> warnedLayers_;
  std::unordered_set<int> warnedBones_;
  std::unordered_set<int> warnedEvents_;
};

}  // namespace engine
