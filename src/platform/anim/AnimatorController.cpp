/*
 * Ties the controller's file format to its structs by registering key names and enum spellings
 * with the reflection layer, then resolves the loaded data into a graph for playback. Check builds
 * a temporary graph just to collect faults, while graph() builds one on first use, logs its faults
 * and keeps it.
 */
#include "platform/anim/AnimatorController.h"

#include "platform/anim/AnimatorGraph.h"
#include "platform/core/Log.h"
#include "platform/reflect/Type.h"

namespace engine::reflect {
// AnimatorParameterTypeName searches this table too, so a new kind needs a row here and a larger
// array size, or it prints as "?".
template <>
struct EnumNames<AnimatorParameterType> {
  static constexpr std::array<std::pair<const char*, AnimatorParameterType>, 4> values{
      {{"Float", AnimatorParameterType::Float},
       {"Int", AnimatorParameterType::Int},
       {"Bool", AnimatorParameterType::Bool},
       {"Trigger", AnimatorParameterType::Trigger}}};
};
// These spellings are the "mode" values in controller files, so changing one breaks files that use
// it. A new mode also needs a case in the animator's Compare, which otherwise returns false.
template <>
struct EnumNames<AnimatorConditionMode> {
  static constexpr std::array<std::pair<const char*, AnimatorConditionMode>, 6> values{
      {{"If", AnimatorConditionMode::If},
       {"IfNot", AnimatorConditionMode::IfNot},
       {"Greater", AnimatorConditionMode::Greater},
       {"Less", AnimatorConditionMode::Less},
       {"Equals", AnimatorConditionMode::Equals},
       {"NotEqual", AnimatorConditionMode::NotEqual}}};
};
}  // namespace engine::reflect

namespace engine {

// Returns a string literal from the table, so the pointer stays valid for the whole run.
const char* AnimatorParameterTypeName(AnimatorParameterType type) {
  for (const auto& [name, value] : reflect::EnumNames<AnimatorParameterType>::values)
    if (value == type) return name;
  return "?";
}

void AnimatorParameter::Describe(reflect::TypeBuilder<AnimatorParameter>& type) {
  // The strings are the keys in the file: a member can be renamed freely, a key cannot.
  type.Field("name", &AnimatorParameter::name)
      .Field("type", &AnimatorParameter::type)
      .Field("default", &AnimatorParameter::defaultValue);
}

void AnimatorCondition::Describe(reflect::TypeBuilder<AnimatorCondition>& type) {
  type.Field("parameter", &AnimatorCondition::parameter)
      .Field("mode", &AnimatorCondition::mode)
      .Field("threshold", &AnimatorCondition::threshold);
}

void AnimatorTransition::Describe(reflect::TypeBuilder<AnimatorTransition>& type) {
  type.Field("from", &AnimatorTransition::from)
      .Field("to", &AnimatorTransition::to)
      .Field("conditions", &AnimatorTransition::conditions)
      .Field("duration", &AnimatorTransition::duration, {0, 60})
      .Field("hasExitTime", &AnimatorTransition::hasExitTime)
      .Field("exitTime", &AnimatorTransition::exitTime)
      .Field("canTransitionToSelf", &AnimatorTransition::canTransitionToSelf);
}

void AnimatorState::Describe(reflect::TypeBuilder<AnimatorState>& type) {
  type.Field("name", &AnimatorState::name)
      .Field("clip", &AnimatorState::clip)
      .Field("speed", &AnimatorState::speed)
      .Field("loop", &AnimatorState::loop);
}

void AnimatorLayer::Describe(reflect::TypeBuilder<AnimatorLayer>& type) {
  type.Field("name", &AnimatorLayer::name)
      .Field("weight", &AnimatorLayer::weight)
      .Field("mask", &AnimatorLayer::mask)
      .Field("additive", &AnimatorLayer::additive)
      .Field("defaultState", &AnimatorLayer::defaultState)
      .Field("states", &AnimatorLayer::states)
      .Field("transitions", &AnimatorLayer::transitions);
}

AnimatorController::AnimatorController() = default;
// Defined here because destroying the unique_ptr needs the complete AnimatorGraph, which the
// header only declares.
AnimatorController::~AnimatorController() = default;

void AnimatorController::Describe(reflect::TypeBuilder<AnimatorController>& type) {
  type.Field("parameters", &AnimatorController::parameters_).Field("layers", &AnimatorController::layers_);
}

std::vector<std::string> AnimatorController::Check() const {
  std::vector<std::string> faults;
  // The built graph is discarded and graph_ is left alone, so checking neither logs nor affects
  // playback.
  AnimatorGraph::Build(*this, faults);
  return faults;
}

const AnimatorGraph& AnimatorController::graph() const {
  // Later calls return the same graph, so changes to the parameters or layers after the first call
  // are not picked up. The reference lives as long as the controller.
  if (!graph_) {
    std::vector<std::string> faults;
    // Build has to return a graph even when it reports faults, because the result is dereferenced
    // below either way.
    graph_ = AnimatorGraph::Build(*this, faults);
    for (const std::string& fault : faults) Log::Error(fault);
  }
  return *graph_;
}

}  // namespace engine
