/*
 * Drives a layered state machine from gameplay parameters and turns it into a skeleton pose, one
 * frame at a time. SetController copies the controller's parameters and start weights into this
 * animator, while states and transitions stay in the graph that animators share. Update advances
 * the layers, starts transitions from the current parameter values, feeds the skeleton and then
 * delivers the clip events that were passed. Code that reads parameters or layers calls Prepare
 * first, so a controller written straight into its field is applied in time. Layers pair with
 * graph layers by index, so one added in code past the graph's end is stored but not played.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <utility>

#include "platform/anim/AnimationEventReceiver.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/reflect/Type.h"
#include "platform/scene/Node.h"
#include "platform/scene/SceneObject.h"

namespace engine {

namespace {
// Brings a default to a value its kind can hold, though storage is double throughout: an Int
// default of 2.7 becomes 2, a Bool default of -3 becomes 1, and a Trigger becomes 0 whatever was
// given.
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

// The first match wins when names repeat; -1 means there is none.
int StateIndex(const AnimatorGraph::Layer& layer, std::string_view name) {
  for (std::size_t i = 0; i < layer.states.size(); ++i)
    if (layer.states[i].name == name) return static_cast<int>(i);
  return -1;
}

// Greater and Less are strict, so a value of 5 against a threshold of 5 passes neither. If and
// IfNot ignore the threshold.
bool Compare(AnimatorConditionMode mode, float value, float threshold) {
  switch (mode) {
    case AnimatorConditionMode::If:
      return value != 0.0f;
    case AnimatorConditionMode::IfNot:
      return value == 0.0f;
    case AnimatorConditionMode::Greater:
      return value > threshold;
    case AnimatorConditionMode::Less:
      return value < threshold;
    case AnimatorConditionMode::Equals:
      return value == threshold;
    case AnimatorConditionMode::NotEqual:
      return value != threshold;
  }
  return false;
}
}  // namespace

bool AnimatorStateInfo::IsName(std::string_view name) const {
  // Two zero hashes mean a layer without a state, or the empty info of a bad layer index. Without
  // this test a name that happened to hash to 0 would match them.
  if (shortNameHash == 0 && fullPathHash == 0) return false;
  const int hash = Animator::StringToHash(name);
  return hash == shortNameHash || hash == fullPathHash;
}

// Layer 0 exists even before a controller is set, so base layer calls work on an animator
// configured only in code.
Animator::Animator() { layers_.emplace_back(kBaseLayerName, 1.0f, std::string()); }

Animator::~Animator() { LeaveSystem(); }

void Animator::Describe(reflect::TypeBuilder<Animator>& type) {
  type.Field("controller", &Animator::controller_)
      .Field("applyRootMotion", &Animator::applyRootMotion_)
      .Field("speed", &Animator::speed_)
      .Field("layerWeights", &Animator::layerWeights_)
      .Operation(
          "SetTrigger", +[](Animator& animator, std::string name) { animator.SetTrigger(StringToHash(name)); })
      .Operation(
          "ResetTrigger", +[](Animator& animator, std::string name) { animator.ResetTrigger(StringToHash(name)); });
}

void Animator::OnCreate() { Prepare(); }

void Animator::Prepare() const {
  // Animators are never const objects; only the view of this one is.
  if (controller_ != applied_) const_cast<Animator*>(this)->SetController(controller_.get());
}

void Animator::OnEnable() { Current<AnimatorSystem>().Add(*this); }

void Animator::OnDisable() { LeaveSystem(); }

void Animator::LeaveSystem() {
  if (system_) system_->Remove(*this);
}

// Parameters and layers declared in code are dropped too, so they have to be declared again after
// this call.
void Animator::SetController(AnimatorController* controller) {
  controller_ = controller;
  // Must be set before the loops below: AddParameter calls Prepare, which would otherwise see a
  // difference and call back into here without end. EnterState also reads the graph through
  // applied_.
  applied_ = controller;
  parameters_.clear();
  parameterIndex_.clear();
  graphParameters_.clear();
  layers_.clear();
  skeleton_.Clear();
  if (controller) {
    // Gets one entry per controller parameter, even for a repeated name, so that positions stay
    // aligned with the indices conditions use. The names Move, Fall, Move give 0, 1, 0, because
    // AddParameter returns the first Move's id for the second.
    for (const AnimatorParameter& parameter : controller->parameters())
      graphParameters_.push_back(
          parameterIndex_.at(AddParameter(parameter.name, parameter.type, parameter.defaultValue)));
    const AnimatorGraph& graph = controller->graph();
    for (std::size_t i = 0; i < graph.layers().size(); ++i) {
      const AnimatorGraph::Layer& layer = graph.layers()[i];
      const auto weight = layerWeights_.find(layer.name);
      // The base layer ignores both sources of weight. For the others an entry in layerWeights_
      // beats the controller's value, and the result is clamped: 1.5 over a controller weight of
      // 0.3 starts at 1.
      const float start =
          i == 0 ? 1.0f : std::clamp(weight != layerWeights_.end() ? weight->second : layer.weight, 0.0f, 1.0f);
      layers_.emplace_back(
          layer.name, start,
          layer.defaultState >= 0 ? layer.states[static_cast<std::size_t>(layer.defaultState)].name : "");
      // The layer has to be in layers_ already, since EnterState looks it up by index.
      EnterState(static_cast<int>(i), layers_.back().defaultState);
    }
    // An entry that matches no layer has no effect above, so a misspelt name would go unnoticed
    // without this warning.
    for (const auto& entry : layerWeights_) {
      const std::string& layer = entry.first;
      if (std::none_of(layers_.begin(), layers_.end(), [&](const Layer& l) { return l.name == layer; }))
        Log::Warning("Animator on '" + name() + "': layerWeights names the layer '" + layer + "', which " +
                     controller->assetPath() + " lacks.");
    }
  }
  // Covers both no controller and a controller without layers, keeping the rule that layer 0
  // exists.
  if (layers_.empty()) layers_.emplace_back(kBaseLayerName, 1.0f, std::string());
}

int Animator::AddParameter(std::string_view name, AnimatorParameterType type, double defaultValue) {
  Prepare();
  const int id = StringToHash(name);
  // The first declaration keeps its type and default, whether the name is repeated or a different
  // one shares its hash. The returned id then addresses that first parameter.
  if (const auto found = parameterIndex_.find(id); found != parameterIndex_.end()) {
    const std::string& existing = parameters_[found->second].name;
    Log::Warning("Animator on '" + this->name() + "': parameter '" + std::string(name) +
                 (existing == name ? "' is declared twice; the first declaration stays."
                                   : "' has the same id as '" + existing + "' and is ignored."));
    return id;
  }
  const double start = ReadAs(type, defaultValue);
  // The size before the push is the index of the new element, so this line has to come first.
  parameterIndex_.emplace(id, parameters_.size());
  parameters_.push_back({std::string(name), type, start, start});
  return id;
}

void Animator::WarnOnce(std::unordered_set<int>& warned, int key, const std::string& text) const {
  // insert reports whether the key was new. SetController does not clear these sets, so a key
  // already warned about stays quiet under the next controller.
  if (warned.insert(key).second) Log::Warning("Animator on '" + name() + "': " + text);
}

// A missing id and a wrong kind share one warned set, so an id logs whichever fault it meets first
// and not the other.
const Animator::Parameter* Animator::Find(int id, AnimatorParameterType type) const {
  Prepare();
  const auto found = parameterIndex_.find(id);
  if (found == parameterIndex_.end()) {
    WarnOnce(warnedIds_, id, "parameter id " + std::to_string(id) + " does not exist.");
    return nullptr;
  }
  const Parameter& parameter = parameters_[found->second];
  if (parameter.type != type) {
    WarnOnce(warnedIds_, id,
             "parameter '" + parameter.name + "' is a " + AnimatorParameterTypeName(parameter.type) + ", not a " +
                 AnimatorParameterTypeName(type) + ".");
    return nullptr;
  }
  return &parameter;
}

Animator::Parameter* Animator::Find(int id, AnimatorParameterType type) {
  // as_const selects the const overload; without it this function would call itself.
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
  // Setting a trigger again before it is consumed changes nothing: two calls still allow one
  // transition.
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
  // A double holds every 32-bit integer exactly, so GetInteger returns the value unchanged.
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

// The returned index holds until SetController rebuilds the layers. The new layer starts without a
// state; SetDefaultState can give it one by name.
int Animator::AddLayer(std::string name, float defaultWeight) {
  Prepare();
  const float weight = std::clamp(defaultWeight, 0.0f, 1.0f);
  layers_.emplace_back(std::move(name), weight, std::string());
  return layerCount() - 1;
}

int Animator::layerCount() const {
  Prepare();
  return static_cast<int>(layers_.size());
}

// The result points into layers_, so it must not be kept across AddLayer or SetController.
const Animator::Layer* Animator::FindLayer(int layer) const {
  Prepare();
  if (layer >= 0 && layer < layerCount()) return &layers_[static_cast<std::size_t>(layer)];
  WarnOnce(warnedLayers_, layer,
           "layer index " + std::to_string(layer) + " is out of range (" + std::to_string(layerCount()) + " layers).");
  return nullptr;
}

Animator::Layer* Animator::FindLayer(int layer) { return const_cast<Layer*>(std::as_const(*this).FindLayer(layer)); }

void Animator::SetLayerWeight(int layer, float weight) {
  Layer* found = FindLayer(layer);
  // The lookup comes first, so a bad index is logged, while a weight for layer 0 is dropped
  // silently.
  if (found && layer != 0) found->weight = std::clamp(weight, 0.0f, 1.0f);
}

float Animator::GetLayerWeight(int layer) const {
  const Layer* found = FindLayer(layer);
  return found ? found->weight : 0.0f;
}

const AnimatorGraph* Animator::Graph() const {
  // Uses applied_ rather than controller_, so the graph is the one that layers_ and
  // graphParameters_ were built from.
  const AnimatorController* controller = applied_.get();
  return controller ? &controller->graph() : nullptr;
}

const AnimatorGraph::Layer* Animator::GraphLayer(int layer) const {
  const AnimatorGraph* graph = Graph();
  // The bound is the graph's layer count, not that of layers_. Callers take null to mean that the
  // layer has no playback and carries only a state name.
  if (!graph || layer < 0 || static_cast<std::size_t>(layer) >= graph->layers().size()) return nullptr;
  const AnimatorGraph::Layer& found = graph->layers()[static_cast<std::size_t>(layer)];
  return found.states.empty() ? nullptr : &found;
}

void Animator::EnterState(int layer, const std::string& state) {
  Layer& entered = layers_[static_cast<std::size_t>(layer)];
  if (const AnimatorGraph::Layer* graphLayer = GraphLayer(layer)) {
    const int index = StateIndex(*graphLayer, state);
    // A name the graph lacks, such as an empty one, falls back to the graph's default state.
    entered.playback.Enter(index >= 0 ? index : graphLayer->defaultState);
    SyncStateHashes(layer);
    return;
  }
  // Without a graph the state is only a name: layer "Carry" and state "Idle" give the hashes of
  // "Idle" and "Carry.Idle". No state gives 0, which IsName relies on.
  entered.shortNameHash = state.empty() ? 0 : StringToHash(state);
  entered.fullPathHash = state.empty() ? 0 : StringToHash(entered.name + "." + state);
}

void Animator::SyncStateHashes(int layer) {
  if (const AnimatorGraph::Layer* graphLayer = GraphLayer(layer))
    SyncStateHashes(layers_[static_cast<std::size_t>(layer)], *graphLayer);
}

void Animator::SyncStateHashes(Layer& layer, const AnimatorGraph::Layer& graphLayer) {
  // The hashes are a copy of what the playback's current state says, so they must be refreshed
  // whenever playback moves or enters a state.
  const AnimatorGraph::State& state = graphLayer.states[static_cast<std::size_t>(layer.playback.current().state)];
  layer.shortNameHash = state.shortNameHash;
  layer.fullPathHash = state.fullPathHash;
}

void Animator::SetDefaultState(int layer, std::string_view state) {
  Layer* found = FindLayer(layer);
  if (!found) return;
  const AnimatorGraph::Layer* graphLayer = GraphLayer(layer);
  // An unknown state is refused before anything changes, so the old default and the playback go
  // on. A layer without graph states accepts any name.
  if (graphLayer && StateIndex(*graphLayer, state) < 0) {
    Log::Warning("Animator on '" + name() + "': layer '" + found->name + "' has no state named '" + std::string(state) +
                 "'.");
    return;
  }
  found->defaultState = std::string(state);
  EnterState(layer, found->defaultState);
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
  const Layer* found = FindLayer(layer);
  if (!found) return {};
  AnimatorStateInfo info;
  info.fullPathHash = found->fullPathHash;
  info.shortNameHash = found->shortNameHash;
  if (const AnimatorGraph::Layer* graphLayer = GraphLayer(layer)) {
    const StatePlayback& playback = found->playback.current();
    const AnimatorGraph::State& state = graphLayer->states[static_cast<std::size_t>(playback.state)];
    // Playback time is in clip seconds, before speed is applied. A 2 second clip at speed 2 with
    // time 3 gives a normalized time of 1.5 and a length of 1 second; at speed 0 the unscaled
    // length is reported, which avoids dividing by zero.
    info.normalizedTime = static_cast<float>(playback.time / state.length());
    info.length = state.speed > 0.0f ? state.length() / state.speed : state.length();
  }
  return info;
}

bool Animator::IsInTransition(int layer) const {
  const Layer* found = FindLayer(layer);
  return found && found->playback.inTransition();
}

void Animator::Rebind() {
  Prepare();
  // This clears triggers as well, since ReadAs gave them a default of 0.
  for (Parameter& p : parameters_) p.value = p.defaultValue;
  for (int i = 0; i < layerCount(); ++i) {
    Layer& layer = layers_[static_cast<std::size_t>(i)];
    layer.weight = layer.defaultWeight;
    EnterState(i, layer.defaultState);
  }
  Bind();
  // Bind has to run first so that there are bones to write to. A disabled animator resets its
  // state but does not touch them.
  if (const AnimatorGraph* graph = Graph(); graph && enabled()) skeleton_.WriteBindPose(*graph);
}

void Animator::Bind() {
  std::vector<std::string> missing;
  skeleton_.Bind(node(), Graph(), missing);
  const AnimatorController* controller = applied_.get();
  for (const std::string& bone : missing)
    WarnOnce(
        warnedBones_, StringToHash(bone),
        "the bone '" + bone + "' that " + (controller ? controller->assetPath() : "") + " animates is not below it.");
}

Node* Animator::GetBoneTransform(HumanBone bone) {
  Prepare();
  // A miss searches once more before giving up, so the call works before the first Update.
  if (!skeleton_.HumanBoneNode(bone)) Bind();
  return skeleton_.HumanBoneNode(bone);
}

void Animator::Update(float deltaTime) {
  Prepare();
  const AnimatorGraph* graph = Graph();
  // Nothing consumes triggers in this case, so they stay set until ResetTrigger or Rebind.
  if (!graph) return;
  if (!skeleton_.bound()) Bind();
  // Clamped here too because the described field can be written without going through SetSpeed.
  const float step = deltaTime * std::max(speed_, 0.0f);
  passedEvents_.clear();
  skeleton_.BeginPose();
  const std::vector<AnimatorGraph::Layer>& graphLayers = graph->layers();
  for (std::size_t i = 0; i < layers_.size() && i < graphLayers.size(); ++i) {
    const AnimatorGraph::Layer& graphLayer = graphLayers[i];
    if (graphLayer.states.empty()) continue;
    Layer& layer = layers_[i];
    // A layer nobody sees sends no events.
    layer.playback.Advance(graphLayer, step, i == 0 || layer.weight > 0.0f ? &passedEvents_ : nullptr);
    // Runs after Advance so that exit times see this frame's progress. While a blend runs no other
    // transition is considered, and a trigger set meanwhile waits for its end.
    if (!layer.playback.inTransition()) ChooseTransition(layer, graphLayer);
    SyncStateHashes(layer, graphLayer);
    skeleton_.ApplyLayer(graphLayer, layer.playback, i == 0 ? 1.0f : layer.weight);
  }
  // The order matters: the motion is measured against the node's transform before Write changes
  // the bones. Events come last because a receiver may call SetController, which would empty
  // layers_ under the loop above.
  if (applyRootMotion_) ApplyRootMotion(*graph);
  skeleton_.Write(*graph, applyRootMotion_);
  SendEvents();
}

void Animator::PrefetchFields() const {
  // The range ends at systemIndex_, so a field that Update reads must be declared before it in the
  // class to be fetched here.
  const char* const end = reinterpret_cast<const char*>(&systemIndex_ + 1);
  for (const char* line = reinterpret_cast<const char*>(this); line < end; line += 64) __builtin_prefetch(line);
}

// Follows pointers held in the fields, so it pays off only after PrefetchFields has had time to
// work. Layers are fetched for writing, as Update advances them. A prefetch of an invalid address
// does not fault, so empty vectors need no check.
void Animator::PrefetchData() const {
  skeleton_.Prefetch();
  for (const Layer& layer : layers_) __builtin_prefetch(&layer.playback, 1);
  __builtin_prefetch(parameters_.data());
  __builtin_prefetch(graphParameters_.data());
}

void Animator::ChooseTransition(Layer& layer, const AnimatorGraph::Layer& graphLayer) {
  const int current = layer.playback.current().state;
  const AnimatorGraph::State& state = graphLayer.states[static_cast<std::size_t>(current)];
  // Transitions from any state go before the state's own, and within each list the first that
  // holds wins, so their order is their priority.
  for (const AnimatorGraph::Transition& transition : graphLayer.anyStateTransitions) {
    // Without this, a bool that stays true would restart the state it leads to again and again.
    if (transition.to == current && !transition.canTransitionToSelf) continue;
    if (Holds(transition, layer.playback, state)) return Take(transition, layer);
  }
  for (const AnimatorGraph::Transition& transition : state.transitions)
    if (Holds(transition, layer.playback, state)) return Take(transition, layer);
}

bool Animator::Holds(const AnimatorGraph::Transition& transition, const LayerPlayback& playback,
                     const AnimatorGraph::State& state) const {
  if (transition.hasExitTime && !playback.ExitTimeReached(state, transition.exitTime)) return false;
  // An empty condition list holds, so a transition with only an exit time fires once that is
  // reached, and one with neither fires at the first chance.
  return std::all_of(
      transition.conditions.begin(), transition.conditions.end(), [&](const AnimatorGraph::Condition& condition) {
        // The condition's index counts controller parameters and is mapped to storage here. With
        // Move, Fall, Move declared, index 2 reads slot 0.
        const Parameter& parameter = parameters_[graphParameters_[static_cast<std::size_t>(condition.parameter)]];
        return Compare(condition.mode, static_cast<float>(parameter.value), condition.threshold);
      });
}

void Animator::Take(const AnimatorGraph::Transition& transition, Layer& layer) {
  // Only triggers this transition tests are consumed; others stay set for a later transition, and
  // bools keep their value.
  for (const AnimatorGraph::Condition& condition : transition.conditions) {
    Parameter& parameter = parameters_[graphParameters_[static_cast<std::size_t>(condition.parameter)]];
    if (parameter.type == AnimatorParameterType::Trigger) parameter.value = 0.0;
  }
  layer.playback.StartTransition(transition.to, transition.duration);
}

void Animator::ApplyRootMotion(const AnimatorGraph& graph) {
  const AnimatorGraph::Layer* base = GraphLayer(0);
  Node* frame = skeleton_.RootBoneParent(graph);
  if (!base || !frame) return;
  // Only the base layer moves the object. The motion is in the space of the root bone's parent,
  // hence the conversion to world space below.
  const Vec3 motion = skeleton_.RootMotion(graph, *base, layers_[0].playback);
  if (motion == Vec3(0.0f)) return;
  // Measured before the move: the hips' parent may be this node or below it.
  const Vec3 worldMotion = frame->TransformVector(motion);
  node().SetPosition(node().position() + worldMotion);
}

void Animator::SendEvents() {
  // A receiver may destroy this animator's object; its components stay in memory until the end
  // of the frame, so the walk only stops.
  for (std::size_t i = 0; i < passedEvents_.size() && IsAlive(); ++i) {
    // Copied because a receiver that calls Update clears the list during this walk.
    const PassedEvent passed = passedEvents_[i];
    const AnimationClip* clip = passed.clip.get();
    // The event is read only after its clip is known to be still there.
    if (!clip) continue;
    bool taken = false;
    const SceneObject& object = sceneObject();
    // Walks by index and reads the size again each time, since a receiver may add components.
    // There is no break: later receivers get the event even when an earlier one took it.
    for (std::size_t c = 0; c < object.components().size(); ++c) {
      Component* component = object.components()[c].get();
      auto* receiver = component->IsAlive() ? dynamic_cast<AnimationEventReceiver*>(component) : nullptr;
      if (receiver && receiver->OnAnimationEvent(passed.event->function, passed.event->argument)) taken = true;
    }
    const int key = StringToHash(passed.event->function);
    // Checked here as well so that the message is not built again for an event already reported.
    if (!taken && !warnedEvents_.count(key))
      WarnOnce(warnedEvents_, key,
               "nothing on it takes the event '" + passed.event->function + "' of " + clip->assetPath() + ".");
  }
}

}  // namespace engine
