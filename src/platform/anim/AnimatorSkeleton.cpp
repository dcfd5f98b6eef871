/*
 * Poses scene nodes from the graph's clips. Bind matches nodes to the graph's bone table by name
 * and records their bind pose. For a frame, BeginPose resets a working pose to the bind pose,
 * ApplyLayer mixes one layer over it and so must run lowest layer first, and Write copies the
 * result to the nodes. These steps share bones_, whose indices are the graph's bone indices.
 * RootMotion works out the root bone's horizontal travel separately, and Write can then hold that
 * bone in place.
 */
#include "platform/anim/AnimatorSkeleton.h"

#include "platform/scene/Node.h"
#include "platform/scene/SceneObject.h"

namespace engine {

namespace {
// What a state's clip keys for a bone channel: the value itself for an override layer, its change
// from the first key for an additive one. False when the clip does not key the channel.
bool SampleRotation(const BoneCurve* curve, float time, bool additive, Quat& out) {
  // `out` is left alone on false, so the value Mix put there beforehand, the pose below or no
  // change, stands.
  if (!curve || curve->rotations.empty()) return false;
  const Quat value = curve->SampleRotation(time);
  // The inverse stands on the left to match Mix, which multiplies the change onto the right of the
  // pose: over a pose equal to the first key, full weight gives back `value`.
  out = additive ? Inverse(curve->rotations.front().rotation) * value : value;
  return true;
}

bool SamplePosition(const BoneCurve* curve, float time, bool additive, Vec3& out) {
  if (!curve || curve->positions.empty()) return false;
  const Vec3 value = curve->SamplePosition(time);
  out = additive ? value - curve->positions.front().position : value;
  return true;
}
}  // namespace

// Searches the nodes below `root`, not `root` itself. It can run again: bones that stay in the
// table keep their first recorded bind pose, so a rebind does not take an animated pose for it. A
// null graph still binds the human bones.
void AnimatorSkeleton::Bind(Node& root, const AnimatorGraph* graph, std::vector<std::string>& missing) {
  const std::size_t count = graph ? graph->bones().size() : 0;
  bones_.resize(count);
  lookedUpAt_ = 0;
  for (Bone& bone : bones_) bone.node = NodeRef();
  human_.fill(NodeRef());
  std::vector<Node*>& pending = bindQueue_;
  // Children are pushed in reverse so that they pop in order. The walk is thus depth first,
  // parents before children, and of several nodes with one name the first met wins.
  pending.assign(root.children().rbegin(), root.children().rend());
  while (!pending.empty()) {
    Node* node = pending.back();
    pending.pop_back();
    const std::string& name = node->sceneObject().name();
    for (std::size_t i = 0; i < count; ++i) {
      Bone& bone = bones_[i];
      if (bone.node || graph->bones()[i] != name) continue;
      bone.node = node;
      if (!bone.recorded) {
        bone.bindPosition = node->localPosition();
        bone.bindRotation = node->localRotation();
        bone.recorded = true;
      }
    }
    for (std::size_t i = 0; i < kHumanBoneCount; ++i)
      if (!human_[i] && kHumanBoneNames[i] == name) human_[i] = node;
    pending.insert(pending.end(), node->children().rbegin(), node->children().rend());
  }
  for (std::size_t i = 0; i < count; ++i) {
    Bone& bone = bones_[i];
    bone.rotates = graph->rotates(static_cast<int>(i));
    bone.moves = graph->moves(static_cast<int>(i));
    if (!bone.node) missing.push_back(graph->bones()[i]);
  }
  bound_ = true;
}

// Drops the recorded bind poses too, so the next Bind takes them from the nodes as they then
// stand.
void AnimatorSkeleton::Clear() {
  bones_.clear();
  lookedUpAt_ = 0;
  human_.fill(NodeRef());
  bound_ = false;
}

void AnimatorSkeleton::Prefetch() const {
  const char* const begin = reinterpret_cast<const char*>(bones_.data());
  const char* const end = reinterpret_cast<const char*>(bones_.data() + bones_.size());
  for (const char* line = begin; line < end; line += 64) __builtin_prefetch(line, 1);
}

// The bones' nodes are looked up again only once some object was lost since the last time. They
// are asked for here, so that they have come into the caches by the time the pose, sampled and
// mixed meanwhile, is written into them.
void AnimatorSkeleton::BeginPose() {
  const std::uint64_t losses = handles::Losses();
  const bool lookUp = losses != lookedUpAt_;
  lookedUpAt_ = losses;
  for (Bone& bone : bones_) {
    // posed is kept from frame to frame while no object is lost, which spares a handle lookup per
    // bone.
    if (lookUp) bone.posed = bone.node.get();
    if (bone.posed) __builtin_prefetch(bone.posed, 1);
    // Starting from the bind pose each time keeps additive changes from piling up frame after
    // frame.
    bone.position = bone.bindPosition;
    bone.rotation = bone.bindRotation;
  }
}

AnimatorSkeleton::Sampled AnimatorSkeleton::At(const AnimatorGraph::Layer& layer, const StatePlayback& playback) {
  const AnimatorGraph::State& state = layer.states[static_cast<std::size_t>(playback.state)];
  const AnimationClip* clip = state.clip.get();
  // Without a clip the last member is false, and Mix then keeps the pose below.
  return {&state, clip ? clip->LocalTime(playback.time, state.loop) : 0.0f, clip != nullptr};
}

void AnimatorSkeleton::ApplyLayer(const AnimatorGraph::Layer& layer, const LayerPlayback& playback, float weight) {
  if (weight <= 0.0f || layer.states.empty()) return;
  const Sampled from = At(layer, playback.current());
  const bool blending = playback.inTransition();
  const Sampled to = blending ? At(layer, playback.next()) : Sampled{};
  const float blend = playback.blend();
  for (const int driven : layer.driven) {
    const auto index = static_cast<std::size_t>(driven);
    if (index >= bones_.size()) break;
    Bone& bone = bones_[index];
    if (bone.posed) Mix(bone, index, from, blending ? &to : nullptr, blend, weight, layer.additive);
  }
}

void AnimatorSkeleton::Mix(Bone& bone, std::size_t index, const Sampled& from, const Sampled* to, float blend,
                           float weight, bool additive) {
  const auto curve = [index](const Sampled& sampled) -> const BoneCurve* {
    return sampled.playing ? sampled.state->curves[index] : nullptr;
  };
  if (bone.rotates) {
    // What the layer holds where a state keys nothing: the pose below (no change, if additive).
    const Quat below = additive ? IdentityQuat() : bone.rotation;
    Quat value = below;
    SampleRotation(curve(from), from.time, additive, value);
    if (to) {
      Quat entered = below;
      SampleRotation(curve(*to), to->time, additive, entered);
      value = Slerp(value, entered, blend);
    }
    if (additive) {
      // The weight scales the change: at 0.5, a turn of 40 degrees adds 20.
      bone.rotation = bone.rotation * Slerp(IdentityQuat(), value, weight);
    } else {
      bone.rotation = weight >= 1.0f ? value : Slerp(bone.rotation, value, weight);
    }
  }
  // Worked on one axis for an override layer: with 2 below, a current state keying 4 and a next
  // state keying nothing, blend 0.25 gives 3.5, and weight 0.5 then gives 2.75.
  if (bone.moves) {
    const Vec3 below = additive ? Vec3(0.0f) : bone.position;
    Vec3 value = below;
    SamplePosition(curve(from), from.time, additive, value);
    if (to) {
      Vec3 entered = below;
      SamplePosition(curve(*to), to->time, additive, entered);
      value = Lerp(value, entered, blend);
    }
    bone.position = additive ? bone.position + value * weight : Lerp(bone.position, value, weight);
  }
}

Vec3 AnimatorSkeleton::RootMotion(const AnimatorGraph& graph, const AnimatorGraph::Layer& base,
                                  const LayerPlayback& playback) const {
  const int root = graph.rootBone();
  if (root < 0 || base.states.empty()) return Vec3(0.0f);
  const auto travelled = [&](const StatePlayback& played) {
    const AnimatorGraph::State& state = base.states[static_cast<std::size_t>(played.state)];
    const AnimationClip* clip = state.clip.get();
    const BoneCurve* curve = clip ? state.curves[static_cast<std::size_t>(root)] : nullptr;
    // A state that does not key the root bone's position counts as no travel, so a blend fades the
    // motion: 0.04 against 0 at blend 0.25 gives 0.03.
    if (!curve || curve->positions.empty()) return Vec3(0.0f);
    return clip->PositionTravelled(*curve, played.previousTime, played.time, state.loop);
  };
  Vec3 motion = travelled(playback.current());
  if (playback.inTransition()) motion = Lerp(motion, travelled(playback.next()), playback.blend());
  // Height is dropped because Write leaves it on the bone and pins only x and z.
  return {motion.x, 0.0f, motion.z};
}

void AnimatorSkeleton::Write(const AnimatorGraph& graph, bool rootMotion) const {
  for (std::size_t i = 0; i < bones_.size(); ++i) {
    const Bone& bone = bones_[i];
    Node* node = bone.posed;
    if (!node) continue;
    if (bone.rotates) node->SetLocalRotation(bone.rotation);
    if (!bone.moves) continue;
    Vec3 position = bone.position;
    // The horizontal travel is RootMotion's to report, so holding x and z at the bind pose keeps
    // it from showing in the bone as well.
    if (rootMotion && static_cast<int>(i) == graph.rootBone()) {
      position.x = bone.bindPosition.x;
      position.z = bone.bindPosition.z;
    }
    node->SetLocalPosition(position);
  }
}

// Looks the nodes up afresh rather than using posed, so it does not depend on BeginPose having
// run.
void AnimatorSkeleton::WriteBindPose(const AnimatorGraph& graph) const {
  for (std::size_t i = 0; i < bones_.size(); ++i) {
    Node* node = bones_[i].node.get();
    if (!node) continue;
    const int index = static_cast<int>(i);
    if (graph.rotates(index)) node->SetLocalRotation(bones_[i].bindRotation);
    if (graph.moves(index)) node->SetLocalPosition(bones_[i].bindPosition);
  }
}

Node* AnimatorSkeleton::RootBoneParent(const AnimatorGraph& graph) const {
  const int root = graph.rootBone();
  // The size check covers a graph with more bones than are bound, as after Clear.
  if (root < 0 || static_cast<std::size_t>(root) >= bones_.size()) return nullptr;
  Node* node = bones_[static_cast<std::size_t>(root)].node.get();
  return node ? node->parent() : nullptr;
}

}  // namespace engine
