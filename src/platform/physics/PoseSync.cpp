#include "platform/physics/PoseSync.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstring>
#include <tuple>

#include "platform/physics/BulletMath.h"
#include "platform/physics/BulletScene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PairFilter.h"
#include "platform/physics/QueryRunner.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SimulationWorld.h"
#include "platform/physics/SplitBroadphase.h"
#include "platform/scene/SceneObject.h"

namespace engine::detail {

namespace {

bool SameMatrix(const Mat4& a, const Mat4& b) { return std::memcmp(&a, &b, sizeof(Mat4)) == 0; }

// Inline forms of the conversions for the loops that run over every body each step.
inline Pose PoseOf(const btTransform& t) {
  const btVector3& p = t.getOrigin();
  const btQuaternion q = t.getRotation();
  return Pose{Vec3(p.x(), p.y(), p.z()), Quat(q.w(), q.x(), q.y(), q.z())};
}

inline btTransform TransformOf(const Pose& pose) {
  const Quat& q = pose.rotation;
  return btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(pose.position.x, pose.position.y, pose.position.z));
}

// A kinematic body works out its box from its pose and its record alone, and the broadphase hears
// of the move only once the box leaves the leaf that held it: a bone that moves a little at every
// step costs the broadphase (and the memory of its shape and proxy) only now and then. A body
// without colliders has no box to keep: its empty shape meets nothing.
void WorkedOutBox(const BodyRecord& record, const btTransform& pose, Vec3& low, Vec3& high) {
  const btMatrix3x3 turn = pose.getBasis().absolute();
  const btVector3 half = ToBullet(record.boxHalf);
  const btVector3 centre = pose(ToBullet(record.boxCentre));
  const btVector3 extent(turn[0].dot(half), turn[1].dot(half), turn[2].dot(half));
  low = FromBullet(centre - extent);
  high = FromBullet(centre + extent);
}

}  // namespace

PoseSync::PoseSync(BulletScene& scene, SimulationWorld& world, QueryRunner& queries, const PhysicsSettings& settings)
    : scene_(scene), world_(world), queries_(queries), settings_(settings) {}

// ---- Membership ------------------------------------------------------------------------------

void PoseSync::Enter(BodyRecord& record) {
  record.parent = record.node->parent();
  RememberNode(record);
  record.leafKnown = false;
  Wake(record);
  record.awake = true;
  if (!record.listed) {
    record.listed = true;
    bodies_.push_back(&record);
    unplaced_.reserve(bodies_.capacity());  // grown here and with the list, not in a step
  }
  reorder_ = true;
}

void PoseSync::Leave(BodyRecord& record) {
  if (record.listedUnplaced) {
    EraseOnce(unplaced_, &record);
    record.listedUnplaced = false;
  }
  record.unplaced = false;
  listsDirty_ = true;
  reorder_ = true;  // bodies below it lose their parent body
}

void PoseSync::Forget(BodyRecord& record) {
  EraseOnce(bodies_, &record);
  EraseOnce(moving_, &record);
}

void PoseSync::Forget(ColliderRecord& record) { EraseOnce(tracked_, &record); }

void PoseSync::SetTracked(ColliderRecord& record, bool tracked) {
  record.tracked = tracked;
  if (tracked && !record.listed) {
    record.listed = true;
    tracked_.push_back(&record);
  } else if (!tracked && record.listed) {
    listsDirty_ = true;
  }
}

void PoseSync::QueueMove(BodyRecord& record) {
  if (std::find(moving_.begin(), moving_.end(), &record) == moving_.end()) moving_.push_back(&record);
}

void PoseSync::Wake(BodyRecord& record) {
  record.rb->activate(true);  // kinematic bodies wake only when forced
  record.wokenAt = clock_;
  record.resting = false;
}

// ---- Nodes into the simulation ---------------------------------------------------------------

// A moved object's box is updated at once, while the object is at hand, except for an awake
// dynamic body within a step: the step's box pass updates it after the move anyway.
void PoseSync::UpdateBox(btCollisionObject& object) {
  if (stepping_ && btRigidBody::upcast(&object) && !object.isStaticOrKinematicObject() && object.isActive()) return;
  world_.updateSingleAabb(&object);
}

bool PoseSync::BoxInLeaf(const BodyRecord& record, const btTransform& pose) const {
  if (!record.boxed) return true;
  if (!record.leafKnown) return false;
  Vec3 low, high;
  WorkedOutBox(record, pose, low, high);
  return glm::all(glm::greaterThanEqual(low, record.leafMin)) && glm::all(glm::lessThanEqual(high, record.leafMax));
}

// The body is placed already.
void PoseSync::RefreshBox(BodyRecord& record, const btTransform& pose) {
  btRigidBody& rb = *record.rb;
  world_.updateSingleAabb(&rb);
  const btBroadphaseProxy* proxy = rb.getBroadphaseHandle();
  if (!proxy) return;
  Vec3 low, high;
  WorkedOutBox(record, pose, low, high);
  // Whatever Bullet's own box holds beyond the worked-out one widens it from here on.
  const Vec3 beyond = glm::max(low - FromBullet(proxy->m_aabbMin), FromBullet(proxy->m_aabbMax) - high);
  const float widen = std::max({beyond.x, beyond.y, beyond.z, 0.0f});
  if (widen > 0.0f) {
    record.boxHalf += Vec3(widen);
    return;  // the leaf is read once the box is known to hold Bullet's
  }
  const btDbvtVolume& leaf = SplitBroadphase::LeafOf(*proxy);
  record.leafMin = FromBullet(leaf.Mins());
  record.leafMax = FromBullet(leaf.Maxs());
  record.leafKnown = true;
}

void PoseSync::Sync() {
  if (listsDirty_) {
    listsDirty_ = false;
    std::erase_if(bodies_, [](BodyRecord* record) {
      if (record->inWorld) return false;
      record->listed = false;
      return true;
    });
    std::erase_if(tracked_, [](ColliderRecord* record) {
      if (record->tracked) return false;
      record->listed = false;
      return true;
    });
  }
  if (reorder_) OrderBodies();
  layersChanged_ = SceneObject::layerChanges() != seenLayerChanges_;
  seenLayerChanges_ = SceneObject::layerChanges();
  // The records and nodes of thousands of bones do not stay in the caches from one step to the
  // next: each is asked for a few bodies ahead, the record first, then its node.
  constexpr std::size_t kRecordAhead = 16, kNodeAhead = 8;
  const std::size_t count = bodies_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (i + kRecordAhead < count) {
      const char* ahead = reinterpret_cast<const char*>(bodies_[i + kRecordAhead]);
      for (std::size_t line = 0; line < 4; ++line) __builtin_prefetch(ahead + 64 * line);
    }
    if (i + kNodeAhead < count) __builtin_prefetch(bodies_[i + kNodeAhead]->node);
    SyncBody(*bodies_[i]);
  }
  for (ColliderRecord* record : tracked_) SyncTracked(*record);
}

// Parents come first, so a parent body's verdict is in before its children ask for it.
void PoseSync::SyncBody(BodyRecord& record) {
  if (!record.inWorld) return;
  if (layersChanged_) CheckLayer(record);
  record.moved = NodeMoved(record);
  if (!record.moved) {
    if (record.kinematic && !record.resting) LetRest(record);
    return;
  }
  const Node& node = *record.node;
  if (node.parent() != record.parent) {
    record.parent = node.parent();
    reorder_ = true;
  }
  const bool sameScale = RememberNode(record);
  if (!sameScale && node.lossyScale() != record.scale) {
    for (ColliderRecord* part : record.solids) scene_.ShapeChanged(*part);
    scene_.MarkDirty(record);
    return;
  }
  btRigidBody& rb = *record.rb;
  const btTransform pose = BodyPose(record);
  if (!record.kinematic) {
    rb.setWorldTransform(pose);
    rb.setInterpolationWorldTransform(pose);
    rb.activate(true);
    UpdateBox(rb);
    return;
  }
  KeepAwake(record);
  // A kinematic body that nothing in Bullet looks at just now (no pair, no joint being solved, its
  // box still inside its leaf) is placed later, when something does.
  const bool inLeaf = BoxInLeaf(record, pose);
  if (record.pairs == 0 && record.solvedJoints == 0 && inLeaf) {
    record.unplaced = true;
    if (!record.listedUnplaced) {
      record.listedUnplaced = true;
      unplaced_.push_back(&record);
    }
    return;
  }
  PlaceKinematic(record, pose);
  if (!inLeaf) RefreshBox(record, pose);
}

// The body's pose in the simulation: the node's world pose moved to the centre of mass.
btTransform PoseSync::BodyPose(const BodyRecord& record) {
  return TransformOf(record.comAtNode ? record.world : Compose(record.world, record.com));
}

// Only stores into the body, which the processor need not wait for: a kinematic body placed by the
// sync keeps no velocity, so Bullet's pose of the step before is of no use to it (a MovePosition
// sets it).
void PoseSync::PlaceKinematic(BodyRecord& record, const btTransform& pose) {
  record.rb->getWorldTransform() = pose;
  record.unplaced = false;
}

void PoseSync::Place(BodyRecord& record) {
  if (!record.unplaced) return;
  if (record.inWorld) PlaceKinematic(record, BodyPose(record));
  record.unplaced = false;
}

// Before a query every body is where its node is.
void PoseSync::PlaceAll() {
  for (BodyRecord* record : unplaced_) {
    Place(*record);
    record->listedUnplaced = false;
  }
  unplaced_.clear();
}

// A kinematic body falls asleep once nobody has woken it for Bullet's deactivation time; one that
// the sync moves is woken often enough for that never to happen.
void PoseSync::KeepAwake(BodyRecord& record) {
  constexpr double kWakeEvery = 0.5;
  if (!record.resting && clock_ - record.wokenAt < kWakeEvery) return;
  Wake(record);
}

void PoseSync::LetRest(BodyRecord& record) {
  const double sleepsAfter = SimulationWorld::SleepsAfter();
  if (sleepsAfter <= 0.0 || clock_ - record.wokenAt <= sleepsAfter) return;
  record.rb->setActivationState(ISLAND_SLEEPING);  // unless its sleep is switched off
  record.resting = true;
}

bool PoseSync::NodeMoved(const BodyRecord& record) const {
  const Node& node = *record.node;
  if (node.parent() != record.parent || node.localPosition() != record.localPosition ||
      node.localRotation() != record.localRotation || node.localScale() != record.localScale)
    return true;
  if (record.parentBody) return record.parentBody->moved;
  return record.parent && !SameMatrix(record.parent->localToWorld(), record.parentMatrix);
}

// A top-level node's world pose is its local one. Below a parent body of unit scale, the world
// pose is the parent body's carried on by the node's local pose, and the scale stays what it was
// unless the node's own changed: a figure's bones find theirs without the world matrices of their
// nodes, which the animation has just made stale. Tells whether the node's world scale is known
// to be unchanged.
bool PoseSync::RememberNode(BodyRecord& record) {
  const Node& node = *record.node;
  const bool sameLocalScale = node.localScale() == record.localScale;
  record.localPosition = node.localPosition();
  record.localRotation = node.localRotation();
  record.localScale = node.localScale();
  if (!node.parent()) {
    record.world = Pose{record.localPosition, record.localRotation};
    return sameLocalScale;
  }
  const BodyRecord* above = record.parentBody;
  if (above && above->inWorld && !above->dirty && above->unitScale && node.parent() == above->node) {
    record.world = Compose(above->world, Pose{record.localPosition, record.localRotation});
    return sameLocalScale;
  }
  record.world = NodePose(node);
  if (record.parent && !record.parentBody) record.parentMatrix = record.parent->localToWorld();
  return false;
}

// The layer of the body's own object, which its parts on that object share; parts on other
// objects are tracked and checked there.
void PoseSync::CheckLayer(BodyRecord& record) {
  const int layer = LayerOf(record.node->sceneObject());
  if (layer == record.layer) return;
  record.layer = layer;
  for (ColliderRecord* part : record.solids)
    if (!part->tracked) part->layer = layer;
  RefreshInfo(record, settings_.collides);
  world_.refreshBroadphaseProxy(record.rb.get());
}

void PoseSync::SyncTracked(ColliderRecord& record) {
  if (!record.tracked || !record.collider) return;
  const Collider& collider = *record.collider;
  const Node& node = collider.node();
  if (layersChanged_ && LayerOf(collider.sceneObject()) != record.layer) {
    record.layer = LayerOf(collider.sceneObject());
    if (record.object && record.inWorld) {
      RefreshInfo(record, settings_.collides);
      world_.refreshBroadphaseProxy(record.object.get());
    } else if (record.body && record.body->inWorld) {
      RefreshInfo(*record.body, settings_.collides);
      world_.refreshBroadphaseProxy(record.body->rb.get());
    }
  }
  const Mat4& matrix = node.localToWorld();
  if (SameMatrix(matrix, record.synced)) return;
  record.synced = matrix;
  if (node.lossyScale() != record.shape.scale || !record.inWorld) {
    scene_.ShapeChanged(record);  // a part of a body that moved on its own rebuilds the body as well
    return;
  }
  btCollisionObject& object = *record.object;
  if (!record.body) queries_.WakeBodiesAround(object);
  object.setWorldTransform(ToBullet(ShapePose(node, collider.center())));
  UpdateBox(object);
  if (!record.body) queries_.WakeBodiesAround(object);
}

// Parents before their children, and the bodies under one top-level object next to each other
// (a figure's bones together), so the sync walks one figure's nodes while they are at hand.
void PoseSync::OrderBodies() {
  reorder_ = false;
  families_.clear();
  for (std::size_t place = 0; place < bodies_.size(); ++place) {
    BodyRecord* record = bodies_[place];
    int depth = 0;
    const Node* top = record->node;
    for (const Node* n = record->node->parent(); n; n = n->parent()) {
      ++depth;
      top = n;
    }
    record->depth = depth;
    record->place = place;
    families_.emplace_back(top, place);
    BodyRecord* const before = record->parentBody;
    record->parentBody = nullptr;
    if (const Node* parent = record->node->parent())
      for (const auto& component : parent->sceneObject().components())
        if (auto* body = dynamic_cast<Rigidbody*>(component.get()); body && body->record_ && body->record_->inWorld)
          record->parentBody = body->record_;
    // Without its parent's body, a body watches the parent's matrix from here on.
    if (before && !record->parentBody && record->parent) record->parentMatrix = record->parent->localToWorld();
  }
  // A family is known by the place of its first body, so the order never depends on addresses.
  std::sort(families_.begin(), families_.end());
  std::size_t family = 0;
  for (std::size_t i = 0; i < families_.size(); ++i) {
    if (i == 0 || families_[i].first != families_[i - 1].first) family = families_[i].second;
    bodies_[families_[i].second]->family = family;
  }
  std::sort(bodies_.begin(), bodies_.end(), [](const BodyRecord* x, const BodyRecord* y) {
    return std::tie(x->family, x->depth, x->place) < std::tie(y->family, y->depth, y->place);
  });
}

// ---- The step ----------------------------------------------------------------------------------

void PoseSync::BeginStep(float dt) {
  clock_ += dt;
  stepping_ = true;
}

void PoseSync::ApplyMoves() {
  for (BodyRecord* record : moving_) {
    if (!record->inWorld) continue;
    Place(*record);
    btRigidBody& rb = *record->rb;
    const Pose current = Compose(FromBullet(rb.getWorldTransform()), record->comInverse);
    const Pose target{record->hasMovePosition ? record->movePosition : current.position,
                      record->hasMoveRotation ? record->moveRotation : current.rotation};
    const btTransform pose = ToBullet(Compose(target, record->com));
    // A kinematic body travels: Bullet takes its velocity from the pose now to the target.
    if (record->kinematic) {
      rb.setInterpolationWorldTransform(rb.getWorldTransform());
      world_.Travel(rb);
    } else {
      rb.setInterpolationWorldTransform(pose);
    }
    rb.setWorldTransform(pose);
    Wake(*record);
    if (!record->kinematic)
      UpdateBox(rb);
    else if (!BoxInLeaf(*record, pose))
      RefreshBox(*record, pose);
  }
  stepping_ = false;
}

// Dynamic bodies that moved (awake now or at the step before) and kinematic bodies that were
// moved write their pose into their nodes, parents first.
void PoseSync::WriteBack() {
  for (BodyRecord* record : bodies_) {
    if (!record->inWorld) continue;
    const btRigidBody& rb = *record->rb;
    if (record->kinematic) {
      if (record->hasMovePosition || record->hasMoveRotation)
        WriteNode(*record, Compose(FromBullet(rb.getWorldTransform()), record->comInverse));
      continue;
    }
    const bool active = rb.isActive();
    if (!active && !record->awake) continue;
    record->awake = active;
    const Pose pose = PoseOf(rb.getWorldTransform());
    WriteNode(*record, record->comAtNode ? pose : Compose(pose, record->comInverse));
  }
  for (BodyRecord* record : moving_) {
    record->hasMovePosition = false;
    record->hasMoveRotation = false;
  }
  moving_.clear();
}

// The node's local pose comes from the parent's world pose as the bodies know it: a parent body's
// (written just before, parents first) or the parent node's. A scaled parent takes the general
// path through its inverse matrix.
void PoseSync::WriteNode(BodyRecord& record, const Pose& pose) {
  Node& node = *record.node;
  const Node* parent = node.parent();
  if (!parent) {
    node.SetLocalPosition(pose.position);
    node.SetLocalRotation(pose.rotation);
  } else if (record.parentBody && record.parentBody->unitScale) {
    const Pose& above = record.parentBody->world;
    const Quat toParent = glm::conjugate(above.rotation);  // unit: the conjugate inverts it
    node.SetLocalPosition(toParent * (pose.position - above.position));
    node.SetLocalRotation(toParent * pose.rotation);  // normalised by the node
  } else if (parent->lossyScale() == Vec3(1.0f)) {
    const Quat toParent = Inverse(parent->rotation());
    node.SetLocalPosition(toParent * (pose.position - parent->position()));
    node.SetLocalRotation(toParent * pose.rotation);
  } else {
    node.SetPositionAndRotation(pose.position, pose.rotation);
  }
  record.localPosition = node.localPosition();
  record.localRotation = node.localRotation();
  record.world = pose;
  if (parent && !record.parentBody) record.parentMatrix = parent->localToWorld();
  if (!record.followers) return;
  for (ColliderRecord* trigger : record.triggers) SyncTracked(*trigger);
  for (ColliderRecord* part : record.solids)
    if (part->tracked) part->synced = part->collider->node().localToWorld();
}

}  // namespace engine::detail
