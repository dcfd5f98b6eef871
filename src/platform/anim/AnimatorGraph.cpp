/*
 * Turns a controller's named data into the indexed tables that playback reads. Builder first
 * numbers the parameters, then gathers the bones of all usable clips, and then resolves each
 * layer: its mask, its states, and last its transitions, which refer to states and parameters by
 * name. A fault does not stop the walk; it goes into the caller's list and the walk continues with
 * what remains. The lookup maps live in Builder and go with it, leaving only the graph.
 */
#include "platform/anim/AnimatorGraph.h"

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/HumanBone.h"

namespace engine {

namespace {
std::string Index(const std::string& path, std::size_t index) { return path + "/" + std::to_string(index); }

// A Trigger passes with If but not with IfNot, and a Bool never passes with a comparison.
// BuildTransition refuses a transition when one of its conditions fails this test.
bool Fits(AnimatorConditionMode mode, AnimatorParameterType type) {
  switch (mode) {
    case AnimatorConditionMode::If:
      return type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
    case AnimatorConditionMode::IfNot:
      return type == AnimatorParameterType::Bool;
    case AnimatorConditionMode::Greater:
    case AnimatorConditionMode::Less:
    case AnimatorConditionMode::Equals:
    case AnimatorConditionMode::NotEqual:
      return type == AnimatorParameterType::Int || type == AnimatorParameterType::Float;
  }
  return false;
}

const char* FitText(AnimatorConditionMode mode) {
  switch (mode) {
    case AnimatorConditionMode::If:
      return "If tests a Bool or a Trigger";
    case AnimatorConditionMode::IfNot:
      return "IfNot tests a Bool";
    default:
      return "a comparison tests an Int or a Float";
  }
}
}  // namespace

// One walk over the controller that resolves names to indices and words every fault it meets.
class AnimatorGraph::Builder {
 public:
  Builder(const AnimatorController& controller, std::vector<std::string>& faults, AnimatorGraph& graph)
      : controller_(controller), faults_(faults), graph_(graph) {}

  // The order matters: conditions look their names up in the parameter map, and masks and curve
  // tables are sized by the complete bone table, so both must be filled before the first layer is
  // built.
  void Run() {
    IndexParameters();
    if (controller_.layers().empty()) Fault("/layers", "a controller needs at least one layer");
    CollectBones();
    std::vector<std::string> layerNames;
    for (std::size_t i = 0; i < controller_.layers().size(); ++i) {
      const AnimatorLayer& layer = controller_.layers()[i];
      const std::string path = Index("/layers", i);
      if (layer.name.empty()) Fault(path + "/name", "a layer needs a name");
      if (std::find(layerNames.begin(), layerNames.end(), layer.name) != layerNames.end())
        Fault(path + "/name", "\"" + layer.name + "\" names two layers");
      layerNames.push_back(layer.name);
      // A layer with a bad name is still built, so layer i of the graph is layer i of the
      // controller.
      graph_.layers_.push_back(BuildLayer(layer, path, i == 0));
    }
  }

 private:
  void Fault(const std::string& path, const std::string& what) {
    const std::string& file = controller_.assetPath();
    faults_.push_back((file.empty() ? std::string("(controller made in code)") : file) + ": " + path + ": " + what);
  }

  void IndexParameters() {
    for (std::size_t i = 0; i < controller_.parameters().size(); ++i) {
      const std::string& name = controller_.parameters()[i].name;
      const std::string path = Index("/parameters", i) + "/name";
      if (name.empty()) {
        Fault(path, "a parameter needs a name");
      } else if (!parameters_.emplace(name, static_cast<int>(i)).second) {
        // emplace keeps the earlier entry, so a repeated name stands for its first declaration.
        // Skipped entries still count: in Move, Move, Fall, the last gets index 2, its place in
        // the controller's list.
        Fault(path, "\"" + name + "\" is declared twice");
      }
    }
  }

  // Whether a state may play `clip`: a faulty clip is left out, its faults reported once.
  bool Usable(const AnimationClip* clip) {
    if (!clip) return false;
    // Inserted as true to claim the entry; `first` tells whether the clip is new. Later calls,
    // from CollectBones or BuildState, find the stored verdict, so a clip shared by several states
    // is checked once.
    const auto [found, first] = usable_.emplace(clip, true);
    if (first) {
      const std::vector<std::string> faults = clip->Check();
      faults_.insert(faults_.end(), faults.begin(), faults.end());
      found->second = faults.empty();
    }
    return found->second;
  }

  // Numbers the bones in the order they are first met, across all layers, so that one index means
  // the same bone in each state's curves and each layer's driven list.
  void CollectBones() {
    for (const AnimatorLayer& layer : controller_.layers())
      for (const AnimatorState& state : layer.states) {
        const AnimationClip* clip = state.clip.get();
        if (!Usable(clip)) continue;
        for (const auto& [bone, curve] : clip->bones()) {
          // The size before the push is the new bone's index. With Hips and Spine already at 0 and
          // 1, a later Spine finds 1 and a new Head gets 2; the three vectors must grow together
          // to stay in step.
          const auto [found, added] = boneIndex_.emplace(bone, static_cast<int>(graph_.bones_.size()));
          if (added) {
            graph_.bones_.push_back(bone);
            graph_.rotates_.push_back(false);
            graph_.moves_.push_back(false);
          }
          const auto index = static_cast<std::size_t>(found->second);
          graph_.rotates_[index] = graph_.rotates_[index] || !curve.rotations.empty();
          graph_.moves_[index] = graph_.moves_[index] || !curve.positions.empty();
        }
      }
    if (const auto hips = boneIndex_.find(std::string(HumanBoneName(HumanBone::Hips))); hips != boneIndex_.end())
      graph_.rootBone_ = hips->second;
  }

  Layer BuildLayer(const AnimatorLayer& data, const std::string& path, bool base) {
    // The base layer's weight is fixed at 1 whatever the file says, though the line below still
    // reports a value out of range. In a later layer, 1.5 is reported and becomes 1.
    Layer layer{data.name, base ? 1.0f : std::clamp(data.weight, 0.0f, 1.0f), data.additive, -1, {}, {}, {}};
    if (!(data.weight >= 0.0f && data.weight <= 1.0f)) Fault(path + "/weight", "a weight lies within [0, 1]");
    std::vector<bool> drives(graph_.bones_.size(), data.mask.empty());
    for (std::size_t i = 0; i < data.mask.size(); ++i) {
      if (data.mask[i].empty()) Fault(Index(path + "/mask", i), "a mask names bones");
      // A mask may name a bone that no usable clip animates; it has no index and nothing to pose,
      // so it is passed over without a fault.
      if (const auto found = boneIndex_.find(data.mask[i]); found != boneIndex_.end())
        drives[static_cast<std::size_t>(found->second)] = true;
    }
    // Filled in ascending order, which AnimatorSkeleton::ApplyLayer needs in order to stop at the
    // first index beyond its bones.
    for (std::size_t bone = 0; bone < drives.size(); ++bone)
      if (drives[bone]) layer.driven.push_back(static_cast<int>(bone));
    std::unordered_map<std::string, int> stateIndex;
    // A refused state takes no place in stateIndex or layer.states, so an index is also the
    // position in the list: Idle, a nameless state and Run give Idle 0 and Run 1.
    for (std::size_t i = 0; i < data.states.size(); ++i)
      if (auto state = BuildState(data, i, Index(path + "/states", i), stateIndex)) layer.states.push_back(*state);
    // The first state stands in when no default is named or the named one does not exist; without
    // states the -1 remains.
    if (!layer.states.empty()) layer.defaultState = 0;
    if (!data.defaultState.empty()) {
      if (const auto found = stateIndex.find(data.defaultState); found != stateIndex.end()) {
        layer.defaultState = found->second;
      } else {
        Fault(path + "/defaultState", "no state is named \"" + data.defaultState + "\"");
      }
    }
    // Transitions wait until all states are numbered, since they may lead to a state listed later.
    for (std::size_t i = 0; i < data.transitions.size(); ++i) {
      const AnimatorTransition& transition = data.transitions[i];
      const std::string at = Index(path + "/transitions", i);
      std::optional<Transition> built = BuildTransition(transition, at, stateIndex);
      if (!built) continue;
      if (transition.from == AnimatorController::kAnyState) {
        layer.anyStateTransitions.push_back(std::move(*built));
      } else if (const auto from = stateIndex.find(transition.from); from != stateIndex.end()) {
        layer.states[static_cast<std::size_t>(from->second)].transitions.push_back(std::move(*built));
      } else {
        Fault(at + "/from", "no state is named \"" + transition.from + "\"");
      }
    }
    return layer;
  }

  std::optional<State> BuildState(const AnimatorLayer& layer, std::size_t i, const std::string& path,
                                  std::unordered_map<std::string, int>& stateIndex) {
    const AnimatorState& data = layer.states[i];
    if (data.name.empty() || data.name == AnimatorController::kAnyState) {
      Fault(path + "/name", data.name.empty() ? "a state needs a name" : "AnyState is not a state's name");
      return std::nullopt;
    }
    if (!stateIndex.emplace(data.name, static_cast<int>(stateIndex.size())).second) {
      Fault(path + "/name", "\"" + data.name + "\" names two states");
      return std::nullopt;
    }
    if (!(data.speed >= 0.0f)) Fault(path + "/speed", "a state plays forwards: a speed of 0 or more");
    AnimationClip* clip = Usable(data.clip.get()) ? data.clip.get() : nullptr;
    // The full path joins layer and state, as in "Base.Idle". A negative speed becomes 0, and the
    // loop setting is the state's own if given, else the clip's, else false.
    State state{data.name,
                Animator::StringToHash(data.name),
                Animator::StringToHash(layer.name + "." + data.name),
                clip,
                std::max(data.speed, 0.0f),
                data.loop.value_or(clip && clip->loop()),
                std::vector<const BoneCurve*>(graph_.bones_.size(), nullptr),
                {}};
    if (clip)
      for (std::size_t bone = 0; bone < graph_.bones_.size(); ++bone)
        state.curves[bone] = clip->FindCurve(graph_.bones_[bone]);
    return state;
  }

  // An unknown target ends the work at once; other faults only clear `sound`, so that one pass
  // reports them all before the transition is refused.
  std::optional<Transition> BuildTransition(const AnimatorTransition& data, const std::string& path,
                                            const std::unordered_map<std::string, int>& stateIndex) {
    const auto to = stateIndex.find(data.to);
    if (to == stateIndex.end()) {
      Fault(path + "/to", "no state is named \"" + data.to + "\"");
      return std::nullopt;
    }
    Transition transition{to->second, {}, data.duration, data.hasExitTime, data.exitTime, data.canTransitionToSelf};
    bool sound = true;
    // Written as a negation so that NaN, for which the comparison is false, is refused too.
    if (!(data.duration >= 0.0f)) sound = Refuse(path + "/duration", "a blend lasts 0 s or more");
    if (data.hasExitTime && !(data.exitTime >= 0.0f)) sound = Refuse(path + "/exitTime", "an exit time is 0 or more");
    if (!data.hasExitTime && data.conditions.empty())
      sound = Refuse(path, "a transition needs a condition or an exit time, or it is taken every frame");
    for (std::size_t i = 0; i < data.conditions.size(); ++i) {
      const AnimatorCondition& condition = data.conditions[i];
      const std::string at = Index(path + "/conditions", i);
      const auto parameter = parameters_.find(condition.parameter);
      if (parameter == parameters_.end()) {
        sound = Refuse(at + "/parameter", "no parameter is named \"" + condition.parameter + "\"");
        continue;
      }
      const AnimatorParameterType type = controller_.parameters()[static_cast<std::size_t>(parameter->second)].type;
      if (!Fits(condition.mode, type)) {
        sound = Refuse(at + "/mode", std::string(FitText(condition.mode)) + "; \"" + condition.parameter + "\" is a " +
                                         AnimatorParameterTypeName(type));
        continue;
      }
      transition.conditions.push_back({parameter->second, condition.mode, condition.threshold});
    }
    if (!sound) return std::nullopt;
    return transition;
  }

  bool Refuse(const std::string& path, const std::string& what) {
    Fault(path, what);
    return false;
  }

  const AnimatorController& controller_;
  std::vector<std::string>& faults_;
  AnimatorGraph& graph_;
  std::unordered_map<std::string, int> parameters_;
  std::unordered_map<std::string, int> boneIndex_;
  std::map<const AnimationClip*, bool> usable_;
};

// The result is never null: a controller without layers gives a graph with none, plus a fault.
std::unique_ptr<AnimatorGraph> AnimatorGraph::Build(const AnimatorController& controller,
                                                    std::vector<std::string>& faults) {
  auto graph = std::make_unique<AnimatorGraph>();
  Builder(controller, faults, *graph).Run();
  return graph;
}

}  // namespace engine
