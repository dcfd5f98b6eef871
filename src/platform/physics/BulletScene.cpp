#include "platform/physics/BulletScene.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>
#include <utility>

#include "platform/core/Time.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/Layers.h"
#include "platform/physics/PhysicsAllocator.h"
#include "platform/physics/QueryRunner.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ShapeBuilder.h"
#include "platform/physics/SimulationWorld.h"
#include "platform/physics/SplitBroadphase.h"
#include "platform/scene/SceneObject.h"

namespace engine::detail {

namespace {

const ObjectInfo* InfoOf(const btBroadphaseProxy* proxy) {
  return static_cast<const ObjectInfo*>(static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
}

// The pairs the simulation looks at: not two parts of one body, not two static colliders (a
// static trigger included), not two solids of which neither moves on its own, and only layers
// the matrix lets collide.
bool ShouldPair(const ObjectInfo& a, const ObjectInfo& b) {
  if (a.body && a.body == b.body) return false;
  if (!a.body && !b.body) return false;
  if (!a.trigger && !b.trigger && !a.dynamic && !b.dynamic) return false;
  return (a.collides & b.layers) != 0 && (b.collides & a.layers) != 0;
}

// Proxies carry their object's layers as the filter group and the layers it collides with as the
// mask, so that most pairs the broadphase meets are turned down without reaching the objects.
int FilterBits(std::uint32_t layers) { return static_cast<int>(layers); }
bool LayersMeet(const btBroadphaseProxy& a, const btBroadphaseProxy& b) {
  return (a.m_collisionFilterGroup & b.m_collisionFilterMask) != 0 &&
         (b.m_collisionFilterGroup & a.m_collisionFilterMask) != 0;
}
void SetProxyFilter(btCollisionObject* object, const ObjectInfo& info) {
  if (btBroadphaseProxy* proxy = object ? object->getBroadphaseHandle() : nullptr) {
    proxy->m_collisionFilterGroup = FilterBits(info.layers);
    proxy->m_collisionFilterMask = FilterBits(info.collides);
  }
}

// Dynamic bodies and triggers start pairs; static colliders and kinematic solids only answer them.
bool StartsPairs(const btCollisionObject& object) {
  const auto* info = static_cast<const ObjectInfo*>(object.getUserPointer());
  return !info || info->trigger || info->dynamic;
}

struct PairFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* first, btBroadphaseProxy* second) const override {
    if (!LayersMeet(*first, *second)) return false;
    const ObjectInfo* a = InfoOf(first);
    const ObjectInfo* b = InfoOf(second);
    return a && b && ShouldPair(*a, *b);
  }
};

bool SameMatrix(const Mat4& a, const Mat4& b) { return std::memcmp(&a, &b, sizeof(Mat4)) == 0; }

int LayerOf(const Component& component) { return component.sceneObject().layer() & (Layers::kCount - 1); }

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

// Bullet scales velocities by (1 - damping) ^ dt; the drag of a body asks for 1 / (1 + drag × dt)
// per step.
float DampingFor(float drag) {
  if (!(drag > 0.0f)) return 0.0f;
  const float dt = Time::kPhysicsStep;
  return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

btVector3 FreeAxes(RigidbodyConstraints constraints, RigidbodyConstraints x, RigidbodyConstraints y,
                   RigidbodyConstraints z) {
  return btVector3(HasAny(constraints, x) ? 0.0f : 1.0f, HasAny(constraints, y) ? 0.0f : 1.0f,
                   HasAny(constraints, z) ? 0.0f : 1.0f);
}

// A rotation whose X axis is `twist` and whose Z axis is `swing` made square to it.
Quat JointFrame(const Vec3& twist, const Vec3& swing) {
  Vec3 x = Normalized(twist);
  if (x == Vec3(0.0f)) x = axis::right;
  Vec3 z = Normalized(swing - x * glm::dot(swing, x));
  if (z == Vec3(0.0f)) z = Normalized(glm::cross(x, std::fabs(x.y) < 0.9f ? axis::up : axis::right));
  const Vec3 y = glm::cross(z, x);
  return NormalizedQuat(glm::quat_cast(glm::mat3(x, y, z)));
}

Vec3 Unscaled(const Vec3& v, const Vec3& scale) {
  Vec3 local(0.0f);
  for (int i = 0; i < 3; ++i) local[i] = scale[i] != 0.0f ? v[i] / scale[i] : 0.0f;
  return local;
}

bool OnNode(const ColliderRecord& record, const BodyRecord& body) {
  return &record.collider->sceneObject() == &body.rigidbody->sceneObject();
}

template <class T>
void EraseOnce(std::vector<T*>& list, T* item) {
  const auto found = std::find(list.begin(), list.end(), item);
  if (found != list.end()) list.erase(found);
}

// A fresh record that keeps the room its lists had.
void Reset(ColliderRecord& record) { record = ColliderRecord(); }
void Reset(JointRecord& record) { record = JointRecord(); }
void Reset(BodyRecord& record) {
  std::vector<ColliderRecord*> solids = std::move(record.solids);
  std::vector<ColliderRecord*> triggers = std::move(record.triggers);
  std::vector<JointRecord*> joints = std::move(record.joints);
  record = BodyRecord();
  solids.clear();
  triggers.clear();
  joints.clear();
  record.solids = std::move(solids);
  record.triggers = std::move(triggers);
  record.joints = std::move(joints);
}

}  // namespace

template <class T>
T& BulletScene::Owned<T>::Add() {
  if (spare.empty()) {
    records.push_back(std::make_unique<T>());
  } else {
    records.push_back(std::move(spare.back()));
    spare.pop_back();
  }
  records.back()->slot = records.size() - 1;
  return *records.back();
}

template <class T>
void BulletScene::Owned<T>::Remove(T& record, bool eventsRunning) {
  const std::size_t slot = record.slot;
  std::unique_ptr<T> taken = std::move(records[slot]);
  if (slot + 1 != records.size()) {
    records[slot] = std::move(records.back());
    records[slot]->slot = slot;
  }
  records.pop_back();
  if (eventsRunning) {
    buried.push_back(std::move(taken));
    return;
  }
  Reset(*taken);
  spare.push_back(std::move(taken));
}

template <class T>
void BulletScene::Owned<T>::Unbury() {
  for (std::unique_ptr<T>& record : buried) {
    Reset(*record);
    spare.push_back(std::move(record));
  }
  buried.clear();
}

// Counts each body's broadphase pairs, and places a kinematic body whose pose lags behind as soon
// as it pairs with something, since the pair is looked at in this very step.
struct BulletScene::PairCounter final : btOverlappingPairCallback {
  explicit PairCounter(BulletScene& scene) : scene(scene) {}
  btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override {
    for (btBroadphaseProxy* proxy : {a, b})
      if (BodyRecord* body = BodyOf(*proxy)) {
        ++body->pairs;
        scene.Place(*body);
      }
    return nullptr;
  }
  void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher*) override {
    for (btBroadphaseProxy* proxy : {a, b})
      if (BodyRecord* body = BodyOf(*proxy)) --body->pairs;
    return nullptr;
  }
  void removeOverlappingPairsContainingProxy(btBroadphaseProxy*, btDispatcher*) override {}
  // The record of the body whose own object the proxy is (not one of its triggers).
  static BodyRecord* BodyOf(const btBroadphaseProxy& proxy) {
    const auto* object = static_cast<const btCollisionObject*>(proxy.m_clientObject);
    const auto* info = object ? static_cast<const ObjectInfo*>(object->getUserPointer()) : nullptr;
    BodyRecord* body = info ? info->body : nullptr;
    return body && body->rb.get() == object ? body : nullptr;
  }
  BulletScene& scene;
};

BulletScene::BulletScene(const PhysicsSettings& settings) : settings_(settings) {
  PhysicsAllocator::Install();
  configuration_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(configuration_.get());
  broadphase_ = std::make_unique<SplitBroadphase>(StartsPairs);
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<SimulationWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), configuration_.get());
  filter_ = std::make_unique<PairFilter>();
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
  pairCounter_ = std::make_unique<PairCounter>(*this);
  world_->getPairCache()->setInternalGhostPairCallback(pairCounter_.get());
  // Static colliders change their boxes only when the sync moves them.
  world_->setForceUpdateAllAabbs(false);
  contacts_ = std::make_unique<ContactTracker>();
  queries_ = std::make_unique<QueryRunner>(*world_);
  ApplySettings(settings);
}

// Bullet's world touches every object it still holds when it goes, so everything leaves it first;
// the components that outlive the simulation forget their records.
BulletScene::~BulletScene() {
  for (auto& joint : joints_.records) {
    UnlinkJoint(*joint);
    if (joint->joint) joint->joint->record_ = nullptr;
  }
  for (auto& body : bodyRecords_.records) {
    RemoveBodyFromWorld(*body);
    if (body->rigidbody) body->rigidbody->record_ = nullptr;
  }
  for (auto& collider : colliders_.records) {
    RemoveObject(*collider);
    if (collider->collider) collider->collider->record_ = nullptr;
  }
  world_->getPairCache()->setInternalGhostPairCallback(nullptr);
  world_.reset();
}

std::size_t BulletScene::colliderCount() const {
  return static_cast<std::size_t>(
      std::count_if(colliders_.records.begin(), colliders_.records.end(), [](const auto& r) { return r->enabled; }));
}

std::size_t BulletScene::bodyCount() const {
  return static_cast<std::size_t>(std::count_if(bodyRecords_.records.begin(), bodyRecords_.records.end(),
                                                [](const auto& r) { return r->enabled; }));
}

void BulletScene::ApplySettings(const PhysicsSettings& settings) {
  if (settings.collides != settings_.collides) filtersDirty_ = true;
  settings_ = settings;
  world_->setGravity(ToBullet(settings_.gravity));
  world_->getSolverInfo().m_numIterations = std::max(1, settings_.solverIterations);
  for (auto& body : bodyRecords_.records)
    if (body->rb) ApplyBodySettings(*body);
}

// ---- Registration ----------------------------------------------------------------------------

void BulletScene::Enable(Collider& collider) {
  ColliderRecord* record = collider.record_;
  if (!record) {
    record = &colliders_.Add();
    record->scene = this;
    record->collider = &collider;
    record->order = collider.creationOrder();
    collider.record_ = record;
  }
  if (record->enabled) return;
  record->enabled = true;
  ++enabledCount_;
  MarkDirty(*record);
}

void BulletScene::Disable(ColliderRecord& record) {
  if (!record.enabled) return;
  record.enabled = false;
  --enabledCount_;
  RemoveObject(record);
  DetachFromBody(record);
  SetTracked(record, false);
  contacts_->Remove(record, true);
}

void BulletScene::Forget(ColliderRecord& record) {
  if (record.enabled) {
    // The component is half destroyed: it leaves without telling anyone.
    record.enabled = false;
    --enabledCount_;
    RemoveObject(record);
    DetachFromBody(record);
    contacts_->Remove(record, false);
  }
  EraseOnce(dirtyColliders_, &record);
  EraseOnce(tracked_, &record);
  record.collider = nullptr;
  colliders_.Remove(record, contacts_->dispatching());
}

void BulletScene::ShapeChanged(ColliderRecord& record) {
  record.shapeDirty = true;
  if (record.enabled) MarkDirty(record);
}

void BulletScene::MarkDirty(ColliderRecord& record) {
  if (record.dirty) return;
  record.dirty = true;
  dirtyColliders_.push_back(&record);
}

void BulletScene::Enable(Rigidbody& body) {
  BodyRecord* record = body.record_;
  if (!record) {
    record = &bodyRecords_.Add();
    record->scene = this;
    record->rigidbody = &body;
    record->node = &body.node();
    // Room for the usual single solid part from the start, so that a body whose collider comes
    // on during play (a ragdoll's limb knocked down) takes it without allocating.
    record->solids.reserve(1);
    body.record_ = record;
  }
  if (record->enabled) return;
  record->enabled = true;
  ++enabledCount_;
  MarkDirty(*record);
  MarkSubtreeColliders(body.node());
}

void BulletScene::Disable(BodyRecord& record) {
  if (!record.enabled) return;
  record.enabled = false;
  --enabledCount_;
  RemoveBodyFromWorld(record);
  // Its colliders find another body or become static at the next flush.
  for (std::vector<ColliderRecord*>* parts : {&record.solids, &record.triggers}) {
    for (ColliderRecord* part : *parts) {
      part->body = nullptr;
      MarkDirty(*part);
    }
    parts->clear();
  }
  UpdateFollowers(record);
  for (JointRecord* joint : record.joints) {
    UnlinkJoint(*joint);
    MarkDirty(*joint);
  }
}

void BulletScene::Forget(BodyRecord& record) {
  Disable(record);
  while (!record.joints.empty()) ReleaseJoint(*record.joints.back());
  EraseOnce(dirtyBodies_, &record);
  EraseOnce(bodies_, &record);
  EraseOnce(moving_, &record);
  record.rigidbody = nullptr;
  bodyRecords_.Remove(record, contacts_->dispatching());
}

void BulletScene::MarkDirty(BodyRecord& record) {
  if (record.dirty || !record.enabled) return;
  record.dirty = true;
  dirtyBodies_.push_back(&record);
}

void BulletScene::QueueMove(BodyRecord& record) {
  if (std::find(moving_.begin(), moving_.end(), &record) == moving_.end()) moving_.push_back(&record);
}

void BulletScene::Enable(CharacterJoint& joint) {
  JointRecord* record = joint.record_;
  if (!record) {
    record = &joints_.Add();
    record->scene = this;
    record->joint = &joint;
    joint.record_ = record;
  }
  if (record->enabled) return;
  record->enabled = true;
  MarkDirty(*record);
}

void BulletScene::Disable(JointRecord& record) {
  record.enabled = false;
  UnlinkJoint(record);
  EraseOnce(waitingJoints_, &record);
  record.waiting = false;
}

void BulletScene::Forget(JointRecord& record) {
  Disable(record);
  ReleaseJoint(record);
  EraseOnce(dirtyJoints_, &record);
  record.joint = nullptr;
  joints_.Remove(record, contacts_->dispatching());
}

void BulletScene::MarkDirty(JointRecord& record) {
  if (record.dirty) return;
  record.dirty = true;
  dirtyJoints_.push_back(&record);
}

void BulletScene::MarkSubtreeColliders(const Node& node) {
  for (const auto& component : node.sceneObject().components())
    if (auto* collider = dynamic_cast<Collider*>(component.get());
        collider && collider->record_ && collider->record_->enabled)
      MarkDirty(*collider->record_);
  for (const Node* child : node.children()) MarkSubtreeColliders(*child);
}

BodyRecord* BulletScene::FindBody(const Collider& collider) const {
  for (const Node* n = &collider.node(); n; n = n->parent())
    for (const auto& component : n->sceneObject().components())
      if (auto* body = dynamic_cast<Rigidbody*>(component.get()); body && body->record_ && body->record_->enabled)
        return body->record_;
  return nullptr;
}

// ---- Structure -------------------------------------------------------------------------------

void BulletScene::Flush() {
  if (filtersDirty_) RefreshFilters();
  while (!dirtyColliders_.empty() || !dirtyBodies_.empty()) {
    std::swap(flushColliders_, dirtyColliders_);
    for (ColliderRecord* record : flushColliders_) {
      record->dirty = false;
      ResolveCollider(*record);
    }
    flushColliders_.clear();
    std::swap(flushBodies_, dirtyBodies_);
    for (BodyRecord* record : flushBodies_) {
      record->dirty = false;
      RebuildBody(*record);
    }
    flushBodies_.clear();
  }
  if (bodiesArrived_) {
    bodiesArrived_ = false;
    for (JointRecord* joint : waitingJoints_) {
      joint->waiting = false;
      MarkDirty(*joint);
    }
    waitingJoints_.clear();
  }
  while (!dirtyJoints_.empty()) {
    JointRecord* joint = dirtyJoints_.back();
    dirtyJoints_.pop_back();
    joint->dirty = false;
    RebuildJoint(*joint);
  }
}

// Takes the collider out of whatever it was part of, then puts it where it belongs now: into the
// nearest body as a solid part, or into the world as an object of its own (static colliders and
// triggers). Mesh colliders never join a body.
void BulletScene::ResolveCollider(ColliderRecord& record) {
  if (!record.enabled || !record.collider) return;
  Collider& collider = *record.collider;
  const Node& node = collider.node();
  RemoveObject(record);
  DetachFromBody(record);
  const Vec3 scale = node.lossyScale();
  if (record.shapeDirty || !record.shape.shape || scale != record.shape.scale) {
    record.shape = BuildShape(collider, scale);
    record.shapeDirty = false;
  }
  record.layer = LayerOf(collider);
  record.synced = node.localToWorld();
  BodyRecord* body = collider.shapeType() == ColliderShape::Mesh ? nullptr : FindBody(collider);
  record.body = body;
  if (body && !collider.isTrigger()) {
    const auto place = std::find_if(body->solids.begin(), body->solids.end(),
                                    [&](const ColliderRecord* other) { return other->order > record.order; });
    body->solids.insert(place, &record);
    MarkDirty(*body);
    SetTracked(record, !OnNode(record, *body));
    return;
  }
  PlaceObject(record);
  SetTracked(record, true);
  if (body) {
    body->triggers.push_back(&record);
    UpdateFollowers(*body);
  }
}

void BulletScene::PlaceObject(ColliderRecord& record) {
  const Collider& collider = *record.collider;
  if (!record.object) record.object = std::make_unique<btCollisionObject>();
  btCollisionObject& object = *record.object;
  object.setCollisionShape(record.shape.shape.get());
  int flags = record.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (collider.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  object.setCollisionFlags(flags);
  object.setWorldTransform(ToBullet(ShapePose(collider.node(), collider.center())));
  // A static object rests so that sleeping bodies on it cost nothing; a body's trigger stays
  // awake to keep reporting while the body sleeps.
  object.forceActivationState(record.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  RefreshInfo(record);
  object.setUserPointer(&record.info);
  world_->addCollisionObject(&object, FilterBits(record.info.layers), FilterBits(record.info.collides));
  record.inWorld = true;
  if (!record.body) WakeAround(record);
}

void BulletScene::RemoveObject(ColliderRecord& record) {
  if (!record.inWorld) return;
  if (!record.body) WakeAround(record);
  world_->removeCollisionObject(record.object.get());
  record.inWorld = false;
}

// A solid part leaves its body's shape, so the body leaves the world until it is rebuilt: Bullet
// must never see a shape of a part that is gone.
void BulletScene::DetachFromBody(ColliderRecord& record) {
  BodyRecord* body = record.body;
  if (!body) return;
  record.body = nullptr;
  if (std::find(body->solids.begin(), body->solids.end(), &record) != body->solids.end()) {
    EraseOnce(body->solids, &record);
    RemoveBodyFromWorld(*body);
    MarkDirty(*body);
  } else {
    EraseOnce(body->triggers, &record);
    UpdateFollowers(*body);
  }
}

void BulletScene::SetTracked(ColliderRecord& record, bool tracked) {
  record.tracked = tracked;
  if (tracked && !record.listed) {
    record.listed = true;
    tracked_.push_back(&record);
  } else if (!tracked && record.listed) {
    listsDirty_ = true;
  }
}

void BulletScene::RebuildBody(BodyRecord& record) {
  RemoveBodyFromWorld(record);
  if (!record.enabled || !record.rigidbody) return;
  const Rigidbody& body = *record.rigidbody;
  const Node& node = *record.node;
  const float mass = std::max(body.mass(), 1e-7f);
  record.scale = node.lossyScale();
  record.unitScale = record.scale == Vec3(1.0f);
  record.layer = LayerOf(body);
  UpdateFollowers(record);
  btCollisionShape* shape = nullptr;
  btVector3 inertia(0.0f, 0.0f, 0.0f);
  record.com = Pose{};
  record.compound = BuiltShape();
  record.boxed = !record.solids.empty();
  if (!record.boxed) {
    if (!record.empty) record.empty = std::make_unique<btEmptyShape>();
    shape = record.empty.get();
    inertia = btVector3(0.1f, 0.1f, 0.1f) * mass;  // a ball of half a metre
  } else if (record.solids.size() == 1 && OnNode(*record.solids.front(), record)) {
    const ColliderRecord& only = *record.solids.front();
    shape = only.shape.shape.get();
    record.com.position = record.scale * only.collider->center();
    shape->calculateLocalInertia(mass, inertia);
  } else {
    auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(record.solids.size()));
    const Pose toBody = Invert(NodePose(node));
    std::vector<btScalar>& masses = partMasses_;
    masses.clear();
    float volume = 0.0f;
    for (const ColliderRecord* part : record.solids) {
      const Collider& collider = *part->collider;
      compound->addChildShape(ToBullet(Compose(toBody, ShapePose(collider.node(), collider.center()))),
                              part->shape.shape.get());
      masses.push_back(ShapeVolume(collider, part->shape.scale));
      volume += masses.back();
    }
    for (btScalar& part : masses)
      part = volume > 0.0f ? mass * part / volume : mass / static_cast<float>(masses.size());
    btTransform principal;
    compound->calculatePrincipalAxisTransform(masses.data(), principal, inertia);
    const btTransform toPrincipal = principal.inverse();
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
      compound->updateChildTransform(i, toPrincipal * compound->getChildTransform(i), false);
    compound->recalculateLocalAabb();
    record.com = FromBullet(principal);
    shape = compound.get();
    record.compound.shape = std::move(compound);
  }
  record.comInverse = Invert(record.com);
  record.comAtNode = record.com.position == Vec3(0.0f) && record.com.rotation == IdentityQuat();

  const bool kinematic = body.isKinematic();
  if (!record.rb) {
    record.rb = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, shape, inertia));
    record.rb->setUserPointer(&record.info);
    record.kinematic = false;
  }
  btRigidBody& rb = *record.rb;
  rb.setCollisionShape(shape);
  int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (kinematic) {
    rb.setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  } else {
    rb.setMassProps(mass, inertia);
  }
  rb.setCollisionFlags(flags);  // after setMassProps, which marks a massless body static
  rb.updateInertiaTensor();
  if (kinematic != record.kinematic) {
    rb.setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
    rb.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    rb.clearForces();
    record.kinematic = kinematic;
  }
  ApplyBodySettings(record);
  MeasureBox(record);
  RefreshInfo(record);
  for (ColliderRecord* trigger : record.triggers) RefreshInfo(*trigger);
  const btTransform pose = ToBullet(Compose(NodePose(node), record.com));
  rb.setWorldTransform(pose);
  rb.setInterpolationWorldTransform(pose);
  record.parent = node.parent();
  RememberNode(record);
  AddBodyToWorld(record);
  for (JointRecord* joint : record.joints) MarkDirty(*joint);
}

namespace {
// Bullet sweeps a sphere inside the body along any step longer than the motion threshold and
// stops the body where the sphere first meets a solid. The sphere fits the body's thinnest side.
constexpr float kSweepThresholdShare = 0.5f;
constexpr float kSweptSphereShare = 0.9f;

void ApplySweep(btRigidBody& rb, bool continuous) {
  if (!continuous || !rb.getCollisionShape()) {
    rb.setCcdMotionThreshold(0.0f);
    rb.setCcdSweptSphereRadius(0.0f);
    return;
  }
  btVector3 low, high;
  rb.getCollisionShape()->getAabb(btTransform::getIdentity(), low, high);
  const btVector3 half = (high - low) * 0.5f;
  const float thinnest = std::min({half.x(), half.y(), half.z()});
  rb.setCcdMotionThreshold(thinnest * kSweepThresholdShare);
  rb.setCcdSweptSphereRadius(thinnest * kSweptSphereShare);
}

}  // namespace

void BulletScene::ApplyBodySettings(BodyRecord& record) {
  const Rigidbody& body = *record.rigidbody;
  btRigidBody& rb = *record.rb;
  rb.setDamping(DampingFor(body.drag()), DampingFor(body.angularDrag()));
  const RigidbodyConstraints frozen = body.constraints();
  const btVector3 linear = FreeAxes(frozen, RigidbodyConstraints::FreezePositionX,
                                    RigidbodyConstraints::FreezePositionY, RigidbodyConstraints::FreezePositionZ);
  const btVector3 angular = FreeAxes(frozen, RigidbodyConstraints::FreezeRotationX,
                                     RigidbodyConstraints::FreezeRotationY, RigidbodyConstraints::FreezeRotationZ);
  rb.setLinearFactor(linear);
  rb.setAngularFactor(angular);
  rb.setLinearVelocity(rb.getLinearVelocity() * linear);
  rb.setAngularVelocity(rb.getAngularVelocity() * angular);
  if (body.useGravity() && !body.isKinematic()) {
    rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(ToBullet(settings_.gravity));
  } else {
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(btVector3(0.0f, 0.0f, 0.0f));
  }
  rb.setSleepingThresholds(body.sleepLinear_, body.sleepAngular_);
  ApplySweep(rb, body.continuousCollision() && !body.isKinematic());
}

void BulletScene::AddBodyToWorld(BodyRecord& record) {
  world_->addRigidBody(record.rb.get(), FilterBits(record.info.layers), FilterBits(record.info.collides));
  record.leafKnown = false;
  Wake(record);
  record.inWorld = true;
  record.awake = true;
  if (!record.listed) {
    record.listed = true;
    bodies_.push_back(&record);
    unplaced_.reserve(bodies_.size());  // grown here, not in a step
  }
  reorder_ = true;
  bodiesArrived_ = true;
}

void BulletScene::RemoveBodyFromWorld(BodyRecord& record) {
  if (!record.inWorld) return;
  if (record.listedUnplaced) {
    EraseOnce(unplaced_, &record);
    record.listedUnplaced = false;
  }
  record.unplaced = false;
  for (JointRecord* joint : record.joints) {
    UnlinkJoint(*joint);
    MarkDirty(*joint);
  }
  world_->removeRigidBody(record.rb.get());
  record.inWorld = false;
  listsDirty_ = true;
  reorder_ = true;  // bodies below it lose their parent body
}

void BulletScene::RefreshInfo(ColliderRecord& record) const {
  record.info.collider = &record;
  record.info.order = record.order;
  record.info.body = record.body;
  record.info.layers = Layers::Bit(record.layer);
  record.info.collides = settings_.collides[static_cast<std::size_t>(record.layer)];
  record.info.trigger = record.collider && record.collider->isTrigger();
  record.info.dynamic = record.body && !record.body->rigidbody->isKinematic();
  SetProxyFilter(record.object.get(), record.info);
}

// A body collides with the layers of all its solid parts. One without any (its colliders off, or
// only triggers, which travel on their own) pairs with nothing: it has nothing to touch with.
void BulletScene::RefreshInfo(BodyRecord& record) const {
  const bool single = record.solids.size() == 1 && !record.compound.shape;
  record.info.collider = single ? record.solids.front() : nullptr;
  record.info.order = single ? record.solids.front()->order : 0;
  record.info.body = &record;
  record.info.layers = 0;
  record.info.collides = 0;
  for (const ColliderRecord* part : record.solids) {
    record.info.layers |= Layers::Bit(part->layer);
    record.info.collides |= settings_.collides[static_cast<std::size_t>(part->layer)];
  }
  record.info.trigger = false;
  record.info.dynamic = !record.rigidbody->isKinematic();
  SetProxyFilter(record.rb.get(), record.info);
  record.leafKnown = false;  // a proxy refreshed after this is a new one
}

// The matrix changed: every object is filtered anew (Bullet keeps the pairs it already has).
void BulletScene::RefreshFilters() {
  filtersDirty_ = false;
  for (auto& record : colliders_.records)
    if (record->inWorld) {
      RefreshInfo(*record);
      world_->refreshBroadphaseProxy(record->object.get());
    }
  for (auto& record : bodyRecords_.records)
    if (record->inWorld) {
      RefreshInfo(*record);
      world_->refreshBroadphaseProxy(record->rb.get());
    }
}

// The joint's frames are fixed when it first links: the anchor and axes in the own node's frame,
// and the same place in the connected node's frame (or the world's).
void BulletScene::RebuildJoint(JointRecord& record) {
  UnlinkJoint(record);
  if (!record.enabled || !record.joint) return;
  CharacterJoint& joint = *record.joint;
  Rigidbody* own = joint.sceneObject().GetComponent<Rigidbody>();
  Rigidbody* connected = joint.connectedBody();
  BodyRecord* a = own ? own->record_ : nullptr;
  BodyRecord* b = connected ? connected->record_ : nullptr;
  // A reference that was set but reads empty names a destroyed body: the joint holds nothing.
  const bool toBody = !(joint.connectedBody_ == Ref<Rigidbody>());
  if (!a || !a->inWorld || (toBody && (!b || !b->inWorld))) {
    if (!record.waiting) {
      record.waiting = true;
      waitingJoints_.push_back(&record);
    }
    return;
  }
  const Node& ownNode = own->node();
  const Pose ownPose = NodePose(ownNode);
  const Pose anchor{ownNode.lossyScale() * joint.anchor(), JointFrame(joint.axis(), joint.swingAxis())};
  const Pose otherPose = connected ? NodePose(connected->node()) : Pose{};
  const Vec3 otherScale = connected ? connected->node().lossyScale() : Vec3(1.0f);
  if (!joint.connectedRecorded_) {
    const Pose inOther = Compose(Invert(otherPose), Compose(ownPose, anchor));
    joint.connectedAnchor_ = Unscaled(inOther.position, otherScale);
    joint.connectedRotation_ = inOther.rotation;
    joint.connectedRecorded_ = true;
  }
  const Pose otherAnchor{otherScale * joint.connectedAnchor_, joint.connectedRotation_};
  const btTransform frameA = ToBullet(Compose(a->comInverse, anchor));
  const btTransform frameB = ToBullet(b ? Compose(b->comInverse, otherAnchor) : otherAnchor);
  // A body's centre of mass moves with its colliders, so the frames are set again even when the
  // constraint between the same two bodies is kept.
  if (!record.constraint || record.a != a || record.b != b) {
    ReleaseJoint(record);
    btRigidBody& other = b ? *b->rb : btTypedConstraint::getFixedBody();
    record.constraint = std::make_unique<btConeTwistConstraint>(*a->rb, other, frameA, frameB);
    record.a = a;
    record.b = b;
    a->joints.push_back(&record);
    if (b) b->joints.push_back(&record);
  }
  auto& cone = static_cast<btConeTwistConstraint&>(*record.constraint);
  cone.setFrames(frameA, frameB);
  constexpr float toRadians = 3.14159265358979f / 180.0f;
  cone.setLimit(joint.swing1Limit() * toRadians, joint.swing2Limit() * toRadians, joint.twistLimit() * toRadians);
  record.linked = true;
  record.solved = !a->kinematic || (b && !b->kinematic);
  if (!record.solved) return;
  for (BodyRecord* body : {a, b})
    if (body) {
      Place(*body);
      ++body->solvedJoints;
    }
  world_->addConstraint(&cone, true);
}

void BulletScene::UnlinkJoint(JointRecord& record) {
  if (!record.linked) return;
  if (record.solved) {
    world_->removeConstraint(record.constraint.get());
    for (BodyRecord* body : {record.a, record.b})
      if (body) --body->solvedJoints;
  }
  record.linked = false;
  record.solved = false;
}

void BulletScene::ReleaseJoint(JointRecord& record) {
  UnlinkJoint(record);
  record.constraint.reset();
  if (record.a) EraseOnce(record.a->joints, &record);
  if (record.b) EraseOnce(record.b->joints, &record);
  record.a = nullptr;
  record.b = nullptr;
}

// ---- Poses -----------------------------------------------------------------------------------

void BulletScene::Prepare() {
  SyncPoses();
  Flush();
  if (!stepping_) PlaceAll();
}

// A moved object's box is updated at once, while the object is at hand, except for an awake
// dynamic body within a step: the step's box pass updates it after the move anyway.
void BulletScene::UpdateBox(btCollisionObject& object) {
  if (stepping_ && btRigidBody::upcast(&object) && !object.isStaticOrKinematicObject() && object.isActive()) return;
  world_->updateSingleAabb(&object);
}

// A kinematic body works out its box from its pose and its record alone, and the broadphase hears
// of the move only once the box leaves the leaf that held it: a bone that moves a little at every
// step costs the broadphase (and the memory of its shape and proxy) only now and then. A body
// without colliders has no box to keep: its empty shape meets nothing.
namespace {
void WorkedOutBox(const BodyRecord& record, const btTransform& pose, Vec3& low, Vec3& high) {
  const btMatrix3x3 turn = pose.getBasis().absolute();
  const btVector3 half = ToBullet(record.boxHalf);
  const btVector3 centre = pose(ToBullet(record.boxCentre));
  const btVector3 extent(turn[0].dot(half), turn[1].dot(half), turn[2].dot(half));
  low = FromBullet(centre - extent);
  high = FromBullet(centre + extent);
}
}  // namespace

bool BulletScene::BoxInLeaf(const BodyRecord& record, const btTransform& pose) const {
  if (!record.boxed) return true;
  if (!record.leafKnown) return false;
  Vec3 low, high;
  WorkedOutBox(record, pose, low, high);
  return glm::all(glm::greaterThanEqual(low, record.leafMin)) && glm::all(glm::lessThanEqual(high, record.leafMax));
}

// The body is placed already.
void BulletScene::RefreshBox(BodyRecord& record, const btTransform& pose) {
  btRigidBody& rb = *record.rb;
  world_->updateSingleAabb(&rb);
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

// The shape's box in the body's frame, with the contact margin Bullet adds to every box.
void BulletScene::MeasureBox(BodyRecord& record) {
  btVector3 low, high;
  record.rb->getCollisionShape()->getAabb(btTransform::getIdentity(), low, high);
  record.boxCentre = FromBullet((low + high) * 0.5f);
  record.boxHalf = FromBullet((high - low) * 0.5f) + Vec3(gContactBreakingThreshold);
  record.leafKnown = false;
}

void BulletScene::SyncPoses() {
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
void BulletScene::SyncBody(BodyRecord& record) {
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
    for (ColliderRecord* part : record.solids) ShapeChanged(*part);
    MarkDirty(record);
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
btTransform BulletScene::BodyPose(const BodyRecord& record) {
  return TransformOf(record.comAtNode ? record.world : Compose(record.world, record.com));
}

// Only stores into the body, which the processor need not wait for: a kinematic body placed by the
// sync keeps no velocity, so Bullet's pose of the step before is of no use to it (a MovePosition
// sets it).
void BulletScene::PlaceKinematic(BodyRecord& record, const btTransform& pose) {
  record.rb->getWorldTransform() = pose;
  record.unplaced = false;
}

void BulletScene::Place(BodyRecord& record) {
  if (!record.unplaced) return;
  if (record.inWorld)
    PlaceKinematic(record, BodyPose(record));
  record.unplaced = false;
}

// Before a query every body is where its node is.
void BulletScene::PlaceAll() {
  for (BodyRecord* record : unplaced_) {
    Place(*record);
    record->listedUnplaced = false;
  }
  unplaced_.clear();
}

// A kinematic body falls asleep once nobody has woken it for Bullet's deactivation time; one that
// the sync moves is woken often enough for that never to happen.
void BulletScene::KeepAwake(BodyRecord& record) {
  constexpr double kWakeEvery = 0.5;
  if (!record.resting && clock_ - record.wokenAt < kWakeEvery) return;
  Wake(record);
}

void BulletScene::Wake(BodyRecord& record) {
  record.rb->activate(true);  // kinematic bodies wake only when forced
  record.wokenAt = clock_;
  record.resting = false;
}

void BulletScene::LetRest(BodyRecord& record) {
  const double sleepsAfter = SimulationWorld::SleepsAfter();
  if (sleepsAfter <= 0.0 || clock_ - record.wokenAt <= sleepsAfter) return;
  record.rb->setActivationState(ISLAND_SLEEPING);  // unless its sleep is switched off
  record.resting = true;
}

bool BulletScene::NodeMoved(const BodyRecord& record) const {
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
bool BulletScene::RememberNode(BodyRecord& record) {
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
void BulletScene::CheckLayer(BodyRecord& record) {
  const int layer = record.node->sceneObject().layer() & (Layers::kCount - 1);
  if (layer == record.layer) return;
  record.layer = layer;
  for (ColliderRecord* part : record.solids)
    if (!part->tracked) part->layer = layer;
  RefreshInfo(record);
  world_->refreshBroadphaseProxy(record.rb.get());
}

void BulletScene::UpdateFollowers(BodyRecord& record) {
  record.followers = !record.triggers.empty() || std::any_of(record.solids.begin(), record.solids.end(),
                                                             [](const ColliderRecord* part) { return part->tracked; });
}

void BulletScene::SyncTracked(ColliderRecord& record) {
  if (!record.tracked || !record.collider) return;
  const Collider& collider = *record.collider;
  const Node& node = collider.node();
  if (layersChanged_ && LayerOf(collider) != record.layer) {
    record.layer = LayerOf(collider);
    if (record.object && record.inWorld) {
      RefreshInfo(record);
      world_->refreshBroadphaseProxy(record.object.get());
    } else if (record.body && record.body->inWorld) {
      RefreshInfo(*record.body);
      world_->refreshBroadphaseProxy(record.body->rb.get());
    }
  }
  const Mat4& matrix = node.localToWorld();
  if (SameMatrix(matrix, record.synced)) return;
  record.synced = matrix;
  if (node.lossyScale() != record.shape.scale || !record.inWorld) {
    ShapeChanged(record);  // a part of a body that moved on its own rebuilds the body as well
    return;
  }
  btCollisionObject& object = *record.object;
  if (!record.body) WakeAround(record);
  object.setWorldTransform(ToBullet(ShapePose(node, collider.center())));
  UpdateBox(object);
  if (!record.body) WakeAround(record);
}

// A stable sort by depth through kept buffers: the bodies are counted per depth, then each goes
// to its depth's next place.
// Parents before their children, and the bodies under one top-level object next to each other
// (a figure's bones together), so the sync walks one figure's nodes while they are at hand.
void BulletScene::OrderBodies() {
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

void BulletScene::WakeAround(const ColliderRecord& record) {
  const btBroadphaseProxy* proxy = record.object ? record.object->getBroadphaseHandle() : nullptr;
  if (proxy) queries_->WakeBodiesIn(proxy->m_aabbMin, proxy->m_aabbMax);
}

// ---- The step --------------------------------------------------------------------------------

void BulletScene::ApplyMoves() {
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
      world_->Travel(rb);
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
}

void BulletScene::Step(float dt) {
  clock_ += dt;
  stepping_ = true;
  Prepare();
  ApplyMoves();
  stepping_ = false;
  world_->stepSimulation(dt, 0, dt);
  WriteBack();
  contacts_->Collect();
  contacts_->Dispatch();
  colliders_.Unbury();
  bodyRecords_.Unbury();
  joints_.Unbury();
}

// Dynamic bodies that moved (awake now or at the step before) and kinematic bodies that were
// moved write their pose into their nodes, parents first.
void BulletScene::WriteBack() {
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
void BulletScene::WriteNode(BodyRecord& record, const Pose& pose) {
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
