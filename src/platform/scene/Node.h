#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

class SceneObject;

enum class Space { World, Self };

// The pose of a scene object in its parent's frame, with the world pose cached and
// recomputed only after a change to the node or one of its ancestors. A change marks only the
// node itself; a read finds out whether anything above changed by comparing versions upwards,
// and not even that when nothing anywhere changed since the node was last read.
class alignas(64) Node {
 public:
  explicit Node(SceneObject& owner) : owner_(&owner) {}
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  ~Node();

  SceneObject& sceneObject() const { return *owner_; }

  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  void SetLocalPosition(const Vec3& position);
  void SetLocalRotation(const Quat& rotation);
  void SetLocalScale(const Vec3& scale);
  Vec3 localEulerAngles() const;
  void SetLocalEulerAngles(const Vec3& degrees);

  Vec3 position() const { return Vec3(localToWorld()[3]); }
  Quat rotation() const {
    UpdateWorld();
    return worldRotation_;
  }
  void SetPosition(const Vec3& position);
  void SetRotation(const Quat& rotation);
  void SetPositionAndRotation(const Vec3& position, const Quat& rotation);
  Vec3 eulerAngles() const;
  void SetEulerAngles(const Vec3& degrees);
  // World scale, ignoring any shear a rotated, non-uniformly scaled parent introduces.
  Vec3 lossyScale() const {
    UpdateWorld();
    return worldScale_;
  }

  Vec3 forward() const;
  Vec3 right() const;
  Vec3 up() const;

  const Mat4& localToWorld() const {
    UpdateWorld();
    return localToWorld_;
  }
  Mat4 worldToLocal() const;
  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 TransformDirection(const Vec3& local) const;  // rotation only
  Vec3 InverseTransformDirection(const Vec3& world) const;
  Vec3 TransformVector(const Vec3& local) const;  // rotation and scale

  void Translate(const Vec3& delta, Space space = Space::Self);
  void Rotate(const Vec3& eulerDegrees, Space space = Space::Self);
  void LookAt(const Vec3& target, const Vec3& worldUp = axis::up);

  Node* parent() const { return parent_; }
  Node& root();
  // Re-parents this node (nullptr makes it a root). With `keepWorldPose` the world pose is
  // unchanged; otherwise the local pose is kept and the world pose follows the new parent.
  void SetParent(Node* parent, bool keepWorldPose = true);
  bool IsChildOf(const Node& ancestor) const;  // true for the node itself too

  int childCount() const { return static_cast<int>(children_.size()); }
  Node* GetChild(int index) const;
  const std::vector<Node*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // Child by name, or a path of names separated by '/'.
  Node* Find(std::string_view path) const;

 private:
  friend class Scene;
  // The local pose or the parent changed.
  void MarkChanged() {
    localChanged_ = true;
    ++changeEpoch_;
  }
  void UpdateWorld() const {
    if (checkedEpoch_ != changeEpoch_) Refresh();
  }
  void Refresh() const;
  void RecomputeWorld() const;
  void Detach();

  // Counts changes to any node's local pose or parent.
  static inline std::uint64_t changeEpoch_ = 1;

  // The local pose and the parent share the node's first cache line: animation writes them and
  // the physics sync compares them for every bone at every step.
  Node* parent_ = nullptr;
  Vec3 localPosition_{0.0f};
  Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 localScale_{1.0f};
  mutable bool localChanged_ = true;
  SceneObject* owner_;
  std::vector<Node*> children_;
  mutable std::uint64_t checkedEpoch_ = 0;       // the cache was known good in this epoch
  mutable std::uint64_t worldVersion_ = 0;       // counts recomputations of the world pose
  mutable std::uint64_t parentVersionSeen_ = 0;  // the parent's worldVersion_ it was computed from

  mutable Mat4 localToWorld_{1.0f};
  mutable Quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable Vec3 worldScale_{1.0f};
};

}  // namespace engine
