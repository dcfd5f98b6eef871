#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/anim/AnimatorGraph.h"
#include "platform/anim/HumanBone.h"
#include "platform/anim/LayerPlayback.h"
#include "platform/core/Math.h"
#include "platform/scene/NodeRef.h"

namespace engine {

// The nodes an animator poses: the bones of its graph's table and the human bones, found by
// name below its object, with the pose each bone had when it was first found (the bind pose).
// A frame's pose is built in place from the bind pose, layer over layer, then written into the
// nodes, channel by channel: only the rotations and positions some clip of the graph keys.
class AnimatorSkeleton {
 public:
  // Finds the bones below `root` (depth first, the first of a name wins). Bones found before
  // keep their bind pose; `missing` gets the names of the graph's bones not found.
  void Bind(Node& root, const AnimatorGraph* graph, std::vector<std::string>& missing);
  // Forgets every bone and bind pose (the graph changed).
  void Clear();
  bool bound() const { return bound_; }

  Node* HumanBoneNode(HumanBone bone) const { return human_[static_cast<std::size_t>(bone)].get(); }

  // Asks for the bones' records, which every pose reads.
  void Prefetch() const;
  void BeginPose();
  // Lays `playback`'s pose over the pose so far by `weight`, on the bones `layer` drives.
  void ApplyLayer(const AnimatorGraph::Layer& layer, const LayerPlayback& playback, float weight);
  // How far the root bone's keyed position moved this frame in the base layer, along its
  // parent's horizontal plane (y is 0).
  Vec3 RootMotion(const AnimatorGraph& graph, const AnimatorGraph::Layer& base, const LayerPlayback& playback) const;
  // Writes the pose begun by the last BeginPose into the nodes. With `rootMotion` the root bone
  // keeps its bind pose's horizontal place: its motion went to the animator's object instead.
  void Write(const AnimatorGraph& graph, bool rootMotion) const;
  // Writes the bind pose into the nodes.
  void WriteBindPose(const AnimatorGraph& graph) const;
  // The parent of the root bone, whose frame RootMotion is in; null without a root bone.
  Node* RootBoneParent(const AnimatorGraph& graph) const;

 private:
  struct Bone {
    NodeRef node;
    Vec3 bindPosition{0.0f};
    Quat bindRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool recorded = false;
    bool rotates = false;  // some clip of the graph keys the channel
    bool moves = false;
    Node* posed = nullptr;  // the node as last looked up; null once it is gone
    Vec3 position{0.0f};    // the pose being built
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  };
  struct Sampled {
    const AnimatorGraph::State* state = nullptr;
    float time = 0.0f;     // within the clip
    bool playing = false;  // the state has a clip
  };

  static Sampled At(const AnimatorGraph::Layer& layer, const StatePlayback& playback);
  static void Mix(Bone& bone, std::size_t index, const Sampled& from, const Sampled* to, float blend, float weight,
                  bool additive);

  std::vector<Bone> bones_;  // in the order of the graph's table
  std::uint64_t lookedUpAt_ = 0;  // handles::Losses() when the bones' nodes were last looked up
  bool bound_ = false;
  std::array<NodeRef, kHumanBoneCount> human_;
  std::vector<Node*> bindQueue_;  // kept, so that binding again allocates nothing
};

}  // namespace engine
