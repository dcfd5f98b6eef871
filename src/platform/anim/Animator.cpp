#include "platform/anim/Animator.h"

#include <algorithm>
#include <utility>

#include "platform/core/Log.h"
#include "platform/reflect/Type.h"

namespace engine {

namespace {
const char* KindName(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Float:
      return "Float";
    case AnimatorParameterType::Int:
      return "Int";
    case AnimatorParameterType::Bool:
      return "Bool";
    case AnimatorParameterType::Trigger:
      return "Trigger";
  }
  return "?";
}

double ReadAs(AnimatorParameterType type, double value) {
  switch (type) {
    case AnimatorParameterType::Float:
      return static_cast<float>(value);
    case AnimatorParameterType::Int:
      return static_cast<int>(value);
    case AnimatorParameterType::Bool:
      return value != 0.0 ? 1.0 : 0.0;
    case AnimatorParameterType::Trigger:
      return 0.0;
  }
  return 0.0;
}
}  // namespace

bool AnimatorStateInfo::IsName(std::string_view name) const {
  if (shortNameHash == 0 && fullPathHash == 0) return false;
  const int hash = Animator::StringToHash(name);
  return hash == shortNameHash || hash == fullPathHash;
}

Animator::Animator() { layers_.push_back({kBaseLayerName, 1.0f, 1.0f, {}}); }

int Animator::AddParameter(std::string_view name, AnimatorParameterType type, double defaultValue) {
  const int id = StringToHash(name);
  if (const auto found = parameterIndex_.find(id); found != parameterIndex_.end()) {
    const std::string& existing = parameters_[found->second].name;
    Log::Warning("Animator on '" + this->name() + "': parameter '" + std::string(name) +
                 (existing == name ? "' is declared twice; the first declaration stays."
                                   : "' has the same id as '" + existing + "' and is ignored."));
    return id;
  }
  const double start = ReadAs(type, defaultValue);
  parameterIndex_.emplace(id, parameters_.size());
  parameters_.push_back({std::string(name), type, start, start});
  return id;
}

void Animator::WarnOnce(std::unordered_set<int>& warned, int key, const std::string& text) const {
  if (warned.insert(key).second) Log::Warning("Animator on '" + name() + "': " + text);
}

const Animator::Parameter* Animator::Find(int id, AnimatorParameterType type) const {
  const auto found = parameterIndex_.find(id);
  if (found == parameterIndex_.end()) {
    WarnOnce(warnedIds_, id, "parameter id " + std::to_string(id) + " does not exist.");
    return nullptr;
  }
  const Parameter& parameter = parameters_[found->second];
  if (parameter.type != type) {
    WarnOnce(warnedIds_, id,
             "parameter '" + parameter.name + "' is a " + KindName(parameter.type) + ", not a " + KindName(type) + ".");
    return nullptr;
  }
  return &parameter;
}

Animator::Parameter* Animator::Find(int id, AnimatorParameterType type) {
  return const_cast<Parameter*>(std::as_const(*this).Find(id, type));
}

void Animator::SetBool(int id, bool value) {
  if (Parameter* p = Find(id, AnimatorParameterType::Bool)) p->value = value ? 1.0 : 0.0;
}
bool Animator::GetBool(int id) const {
  const Parameter* p = Find(id, AnimatorParameterType::Bool);
  return p && p->value != 0.0;
}

void Animator::SetTrigger(int id) {
  if (Parameter* p = Find(id, AnimatorParameterType::Trigger)) p->value = 1.0;
}
void Animator::ResetTrigger(int id) {
  if (Parameter* p = Find(id, AnimatorParameterType::Trigger)) p->value = 0.0;
}
bool Animator::GetTrigger(int id) const {
  const Parameter* p = Find(id, AnimatorParameterType::Trigger);
  return p && p->value != 0.0;
}

void Animator::SetInteger(int id, int value) {
  if (Parameter* p = Find(id, AnimatorParameterType::Int)) p->value = value;
}
int Animator::GetInteger(int id) const {
  const Parameter* p = Find(id, AnimatorParameterType::Int);
  return p ? static_cast<int>(p->value) : 0;
}

void Animator::SetFloat(int id, float value) {
  if (Parameter* p = Find(id, AnimatorParameterType::Float)) p->value = value;
}
float Animator::GetFloat(int id) const {
  const Parameter* p = Find(id, AnimatorParameterType::Float);
  return p ? static_cast<float>(p->value) : 0.0f;
}

int Animator::AddLayer(std::string name, float defaultWeight) {
  const float weight = std::clamp(defaultWeight, 0.0f, 1.0f);
  layers_.push_back({std::move(name), weight, weight, {}});
  return layerCount() - 1;
}

const Animator::Layer* Animator::FindLayer(int layer) const {
  if (layer >= 0 && layer < layerCount()) return &layers_[static_cast<std::size_t>(layer)];
  WarnOnce(warnedLayers_, layer,
           "layer index " + std::to_string(layer) + " is out of range (" + std::to_string(layerCount()) + " layers).");
  return nullptr;
}

Animator::Layer* Animator::FindLayer(int layer) { return const_cast<Layer*>(std::as_const(*this).FindLayer(layer)); }

void Animator::SetLayerWeight(int layer, float weight) {
  Layer* found = FindLayer(layer);
  if (found && layer != 0) found->weight = std::clamp(weight, 0.0f, 1.0f);
}

float Animator::GetLayerWeight(int layer) const {
  const Layer* found = FindLayer(layer);
  return found ? found->weight : 0.0f;
}

void Animator::EnterState(Layer& layer, const std::string& state) {
  layer.shortNameHash = state.empty() ? 0 : StringToHash(state);
  layer.fullPathHash = state.empty() ? 0 : StringToHash(layer.name + "." + state);
}

void Animator::SetDefaultState(int layer, std::string_view state) {
  Layer* found = FindLayer(layer);
  if (!found) return;
  found->defaultState = std::string(state);
  EnterState(*found, found->defaultState);
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
  const Layer* found = FindLayer(layer);
  if (!found) return {};
  AnimatorStateInfo info;
  info.fullPathHash = found->fullPathHash;
  info.shortNameHash = found->shortNameHash;
  return info;
}

void Animator::Rebind() {
  for (Parameter& p : parameters_) p.value = p.defaultValue;
  for (Layer& layer : layers_) {
    layer.weight = layer.defaultWeight;
    EnterState(layer, layer.defaultState);
  }
}

// The controller (parameters, layers, states) is declared in code until the animation module
// reads clips and controllers from files; bindings may set parameters by name.
void Animator::Describe(reflect::TypeBuilder<Animator>& type) {
  type.Operation("SetTrigger", +[](Animator& animator, std::string name) { animator.SetTrigger(StringToHash(name)); })
      .Operation("ResetTrigger",
                 +[](Animator& animator, std::string name) { animator.ResetTrigger(StringToHash(name)); });
}

}  // namespace engine
