/*
 * Keeps each node's local pose and derives its world pose on demand. Setters change local values
 * and raise a global epoch; the next world read climbs to the root through Refresh and recomputes
 * the nodes whose own pose or parent version changed. World-space setters convert into the
 * parent's frame and end in the local setters. Parent and child links are raw pointers kept in
 * step by Detach and SetParent, which also reports a move to the scene so that activity follows
 * the hierarchy.
 */
#include "platform/scene/Node.h"

#include <algorithm>
#include <cassert>

#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace engine {

// Only the link from the parent is removed here; children keep their pointer to this node.
// Scene::SweepDestroyed clears both directions before it frees swept nodes.
Node::~Node() { Detach(); }

namespace {
// parent * local for two matrices whose last row is (0, 0, 0, 1), as the full product sums it.
Mat4 ComposeAffine(const Mat4& parent, const Mat4& local) {
  Mat4 world;
  // The first three columns have a last component of 0, so the parent's translation drops out of
  // them; the fourth has 1 there and takes it once.
  for (int column = 0; column < 3; ++column)
    world[column] = parent[0] * local[column][0] + parent[1] * local[column][1] + parent[2] * local[column][2];
  world[3] = parent[0] * local[3][0] + parent[1] * local[3][1] + parent[2] * local[3][2] + parent[3];
  return world;
}
}  // namespace

void Node::Refresh() const {
  bool stale = localChanged_;
  if (parent_) {
    parent_->UpdateWorld();
    // If the parent's version went from 4 to 5 while this node last saw 4, it recomputes and
    // raises its own version, which makes its children stale in turn.
    stale = stale || parent_->worldVersion_ != parentVersionSeen_;
  }
  if (stale) RecomputeWorld();
  // Stored even when nothing was stale, so further reads cost one comparison until some node
  // changes.
  checkedEpoch_ = changeEpoch_;
}

// The parent's world pose is up to date.
void Node::RecomputeWorld() const {
  // Translation * rotation * scale, written out.
  Mat4 local = glm::mat4_cast(localRotation_);
  // Scaling the columns of the rotation equals multiplying by a scale matrix on the right: scale
  // applies first, then rotation.
  local[0] *= localScale_.x;
  local[1] *= localScale_.y;
  local[2] *= localScale_.z;
  local[3] = Vec4(localPosition_, 1.0f);
  if (parent_) {
    localToWorld_ = ComposeAffine(parent_->localToWorld_, local);
    worldRotation_ = NormalizedQuat(parent_->worldRotation_ * localRotation_);
    worldScale_ = parent_->worldScale_ * localScale_;
    parentVersionSeen_ = parent_->worldVersion_;
  } else {
    localToWorld_ = local;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  localChanged_ = false;
  ++worldVersion_;
}

// Setting a value the node already has keeps every cached world pose valid.
void Node::SetLocalPosition(const Vec3& p) {
  if (p == localPosition_) return;
  localPosition_ = p;
  MarkChanged();
}
void Node::SetLocalRotation(const Quat& r) {
  // Normalized before the comparison, so a longer or shorter multiple of the current rotation does
  // not count as a change.
  const Quat normalized = NormalizedQuat(r);
  if (normalized == localRotation_) return;
  localRotation_ = normalized;
  MarkChanged();
}
void Node::SetLocalScale(const Vec3& s) {
  if (s == localScale_) return;
  localScale_ = s;
  MarkChanged();
}
Vec3 Node::localEulerAngles() const { return EulerAngles(localRotation_); }
void Node::SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(Euler(degrees)); }

Mat4 Node::worldToLocal() const { return glm::inverse(localToWorld()); }

void Node::SetPosition(const Vec3& p) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }
// World rotation is parent * local, so the inverse of the parent's goes on the left.
void Node::SetRotation(const Quat& r) { SetLocalRotation(parent_ ? Inverse(parent_->rotation()) * r : r); }
void Node::SetPositionAndRotation(const Vec3& p, const Quat& r) {
  // Both conversions read only the parent's pose, so setting the rotation next leaves the position
  // as set.
  SetPosition(p);
  SetRotation(r);
}
Vec3 Node::eulerAngles() const { return EulerAngles(rotation()); }
void Node::SetEulerAngles(const Vec3& degrees) { SetRotation(Euler(degrees)); }

Vec3 Node::forward() const { return rotation() * axis::forward; }
Vec3 Node::right() const { return rotation() * axis::right; }
Vec3 Node::up() const { return rotation() * axis::up; }

Vec3 Node::TransformPoint(const Vec3& local) const { return Vec3(localToWorld() * Vec4(local, 1.0f)); }
Vec3 Node::InverseTransformPoint(const Vec3& world) const { return Vec3(worldToLocal() * Vec4(world, 1.0f)); }
Vec3 Node::TransformDirection(const Vec3& local) const { return rotation() * local; }
Vec3 Node::InverseTransformDirection(const Vec3& world) const { return Inverse(rotation()) * world; }
// The 0 in the fourth component drops the translation.
Vec3 Node::TransformVector(const Vec3& local) const { return Vec3(localToWorld() * Vec4(local, 0.0f)); }

void Node::Translate(const Vec3& delta, Space space) {
  SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Node::Rotate(const Vec3& eulerDegrees, Space space) {
  const Quat turn = Euler(eulerDegrees);
  if (space == Space::Self) {
    // A turn on the right acts about the node's own axes; on the left, as below, about the
    // world's.
    SetLocalRotation(localRotation_ * turn);
  } else {
    SetRotation(turn * rotation());
  }
}

void Node::LookAt(const Vec3& target, const Vec3& worldUp) {
  const Vec3 direction = target - position();
  // A target closer than about 1e-6 units gives no usable direction; the rotation stays as it is.
  if (SqrMagnitude(direction) < 1e-12f) return;
  SetRotation(LookRotation(direction, worldUp));
}

Node& Node::root() {
  Node* n = this;
  while (n->parent_) n = n->parent_;
  return *n;
}

bool Node::IsChildOf(const Node& ancestor) const {
  for (const Node* n = this; n; n = n->parent_)
    if (n == &ancestor) return true;
  return false;
}

// Does not mark the node as changed: a caller that keeps using the node must do so, as SetParent
// does.
void Node::Detach() {
  if (!parent_) return;
  std::erase(parent_->children_, this);
  parent_ = nullptr;
}

void Node::SetParent(Node* newParent, bool keepWorldPose) {
  if (newParent == parent_) return;
  assert(!newParent || !newParent->IsChildOf(*this));
  if (newParent && newParent->IsChildOf(*this)) return;  // would make a cycle
  // The world pose must be read before Detach, while the old parent it depends on is still linked.
  const Vec3 worldPosition = position();
  const Quat worldRotation = rotation();
  const Vec3 worldScale = lossyScale();
  Detach();
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  if (keepWorldPose) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPosition) : worldPosition;
    localRotation_ = parent_ ? NormalizedQuat(Inverse(parent_->rotation()) * worldRotation) : worldRotation;
    const Vec3 parentScale = parent_ ? parent_->lossyScale() : Vec3(1.0f);
    // A world scale of 6 under a parent scale of 2 gives a local 3. An axis the parent flattens to
    // 0 gets 0 instead of a division by zero.
    localScale_ = Vec3(parentScale.x != 0.0f ? worldScale.x / parentScale.x : 0.0f,
                       parentScale.y != 0.0f ? worldScale.y / parentScale.y : 0.0f,
                       parentScale.z != 0.0f ? worldScale.z / parentScale.z : 0.0f);
  }
  // Needed even when the local pose is unchanged: parentVersionSeen_ came from the old parent and
  // could happen to equal the new one's version.
  MarkChanged();
  // Comes last because it may run component hooks, which should see finished links and pose.
  owner_->scene().OnActivityMaybeChanged(*owner_);
}

Node* Node::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

int Node::GetSiblingIndex() const {
  if (!parent_) return 0;
  const auto& siblings = parent_->children_;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Node::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  std::erase(siblings, this);
  // Clamped after the removal, so the index counts the other siblings. Moving A to 2 in A, B, C
  // leaves B, C and inserts at the end: B, C, A. SetAsLastSibling passes 3, which becomes 2.
  index = std::clamp(index, 0, static_cast<int>(siblings.size()));
  siblings.insert(siblings.begin() + index, this);
}

void Node::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

// Walks one name per turn: "arm/hand" finds the child arm, then hand below it. An empty path
// returns this node. Among children of equal name the first is taken, with no return to the others
// if the rest of the path fails there.
Node* Node::Find(std::string_view path) const {
  const Node* current = this;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const Node* next = nullptr;
    for (Node* child : current->children_)
      if (child->sceneObject().name() == name) {
        next = child;
        break;
      }
    if (!next) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Node*>(current);
}

}  // namespace engine
