#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/scene/Component.h"

namespace engine::reflect {
template <class T>
class TypeBuilder;
}  // namespace engine::reflect

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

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

// The parameter store and layers of an animated character. The controller declares the
// parameters and layers; gameplay sets parameters by hashed id every frame. A fault in the
// gameplay side (an id the controller lacks, the wrong kind, a layer that does not exist) is
// logged once per id or layer index and otherwise ignored, so a frame loop does not flood the log.
class Animator : public Component {
 public:
  static constexpr const char* kBaseLayerName = "Base";

  // FNV-1a of the name: stable across runs and builds, so ids may be stored and compared.
  static constexpr int StringToHash(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (const char c : name) {
      hash ^= static_cast<unsigned char>(c);
      hash *= 16777619u;
    }
    return static_cast<int>(hash);
  }

  Animator();

  // The fields a level designer sets, and the operations bindings may call.
  static void Describe(reflect::TypeBuilder<Animator>& type);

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
  int layerCount() const { return static_cast<int>(layers_.size()); }
  void SetLayerWeight(int layer, float weight);
  float GetLayerWeight(int layer) const;

  // The state a layer starts in (and returns to on Rebind); setting it restarts the layer there.
  void SetDefaultState(int layer, std::string_view state);
  AnimatorStateInfo GetCurrentStateInfo(int layer) const;

  // Back to the controller's start: parameter defaults, triggers cleared, default layer
  // weights, every layer in its default state.
  void Rebind();

 private:
  struct Parameter {
    std::string name;
    AnimatorParameterType type;
    double defaultValue;
    double value;
  };
  struct Layer {
    std::string name;
    float defaultWeight;
    float weight;
    std::string defaultState;
    int fullPathHash = 0;
    int shortNameHash = 0;
  };

  // The parameter `id` if it exists and is of kind `type`; otherwise logs (once) and null.
  Parameter* Find(int id, AnimatorParameterType type);
  const Parameter* Find(int id, AnimatorParameterType type) const;
  Layer* FindLayer(int layer);
  const Layer* FindLayer(int layer) const;
  void WarnOnce(std::unordered_set<int>& warned, int key, const std::string& text) const;
  static void EnterState(Layer& layer, const std::string& state);

  std::vector<Parameter> parameters_;  // declaration order
  std::unordered_map<int, std::size_t> parameterIndex_;
  std::vector<Layer> layers_;
  mutable std::unordered_set<int> warnedIds_;
  mutable std::unordered_set<int> warnedLayers_;
};

}  // namespace engine
