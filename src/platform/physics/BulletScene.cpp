/*
 * Runs a Bullet world on behalf of colliders, rigid bodies and joints, each tied to a record that
 * outlasts disabling. Enabling or changing a component mostly just queues its record; Flush later
 * resolves colliders first, then rebuilds the bodies they touched, then links joints. Disabling
 * takes objects out of Bullet at once. A collider ends up as a solid part in the shape of the
 * nearest enabled body, or as a collision object of its own. Step wraps this in a fixed order:
 * sync, flush, simulate, write back, then dispatch events.
 */
#include "platform/physics/BulletScene.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <utility>

#include "platform/physics/BulletMath.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/PairFilter.h"
#include "platform/physics/PhysicsAllocator.h"
#include "platform/physics/QueryRunner.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ShapeBuilder.h"
#include "platform/physics/SimulationWorld.h"
#include "platform/physics/SplitBroadphase.h"
#include "platform/scene/SceneObject.h"

namespace engine::detail {

namespace {

// Whether the body has triggers or parts on other nodes, which move with it.
void UpdateFollowers(BodyRecord& record) {
  record.followers = !record.triggers.empty() || std::any_of(record.solids.begin(), record.solids.end(),
                                                             [](const ColliderRecord* part) { return part->tracked; });
}

}  // namespace

// The member is declared ahead of configuration_, so this runs before the constructor allocates
// anything from Bullet.
BulletScene::AllocatorInstalled::AllocatorInstalled() { PhysicsAllocator::Install(); }

BulletScene::BulletScene(const PhysicsSettings& settings)
    : settings_(settings),
      configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<SplitBroadphase>(StartsPairs)),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(
          std::make_unique<SimulationWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), configuration_.get())),
      filter_(std::make_unique<PairFilter>()),
      pairCounter_(std::make_unique<PairCounter>()),
      contacts_(std::make_unique<ContactTracker>()),
      queries_(std::make_unique<QueryRunner>(*world_)),
      poses_(*this, *world_, *queries_, settings_),
      joints_(*world_) {
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
  world_->getPairCache()->setInternalGhostPairCallback(pairCounter_.get());
  // Static colliders change their boxes only when the sync moves them.
  world_->setForceUpdateAllAabbs(false);
  // settings_ already equals the argument here, so no filter refresh is queued; the call is for
  // passing gravity and the iteration count to the world.
  ApplySettings(settings);
}

// Bullet's world touches every object it still holds when it goes, so everything leaves it first;
// the components that outlive the simulation forget their records.
BulletScene::~BulletScene() {
  // Joints go first because a Bullet constraint refers to its bodies, then bodies, then the
  // separate collider objects. Clearing each record_ keeps a surviving component from reaching
  // into a scene that is gone.
  for (auto& joint : jointRecords_.records) {
    joints_.Unlink(*joint);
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
  // Left to member order, the world would go only after the filter, the pair counter and the
  // records with their shapes. Ended here, it still finds those, as well as its dispatcher,
  // broadphase and solver.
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
  // Compared before settings_ is overwritten, since afterwards the two would be equal.
  if (settings.collides != settings_.collides) filtersDirty_ = true;
  settings_ = settings;
  world_->setGravity(ToBullet(settings_.gravity));
  world_->getSolverInfo().m_numIterations = std::max(1, settings_.solverIterations);
  // Bodies not built yet have no Bullet side; they pick the settings up in their first Build.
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
  // A repeated call ends here, which keeps enabledCount_ equal to the number of enabled colliders
  // and bodies.
  if (record->enabled) return;
  record->enabled = true;
  ++enabledCount_;
  MarkDirty(*record);
}

void BulletScene::Disable(ColliderRecord& record) {
  if (!record.enabled) return;
  record.enabled = false;
  --enabledCount_;
  // Must come before DetachFromBody, which clears record.body: RemoveObject reads it to tell a
  // static object, whose neighbours are woken, from a body's trigger.
  RemoveObject(record);
  DetachFromBody(record);
  poses_.SetTracked(record, false);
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
  // A record may still be queued from an earlier change; left in the list, it would be a dangling
  // pointer at the next flush.
  EraseOnce(dirtyColliders_, &record);
  poses_.Forget(record);
  record.collider = nullptr;
  colliders_.Remove(record, contacts_->dispatching());
}

void BulletScene::ShapeChanged(ColliderRecord& record) {
  // Set even while disabled, so that a resize in that state still leads to a new shape once the
  // collider is enabled again.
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
  // Colliders at or below this node may have been static or part of a body higher up; resolving
  // them again lets them find this one.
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
  // RemoveBodyFromWorld returns early for a body that is not in the world, so its joints are
  // loosened here in that case too.
  joints_.Loosen(record);
}

void BulletScene::Forget(BodyRecord& record) {
  // Comes first so that the colliders let go of the record and are queued to find another body
  // before it is removed.
  Disable(record);
  joints_.ReleaseAll(record);
  EraseOnce(dirtyBodies_, &record);
  poses_.Forget(record);
  record.rigidbody = nullptr;
  bodyRecords_.Remove(record, contacts_->dispatching());
}

void BulletScene::MarkDirty(BodyRecord& record) {
  // Disabled bodies are not queued, so Enable has to set the enabled flag before it marks the
  // record.
  if (record.dirty || !record.enabled) return;
  record.dirty = true;
  dirtyBodies_.push_back(&record);
}

void BulletScene::Enable(CharacterJoint& joint) {
  JointRecord* record = joint.record_;
  if (!record) {
    record = &jointRecords_.Add();
    record->scene = this;
    record->joint = &joint;
    joint.record_ = record;
  }
  // Joints are left out of enabledCount_, so a scene holding nothing but joints still counts as
  // empty.
  if (record->enabled) return;
  record->enabled = true;
  joints_.MarkDirty(*record);
}

void BulletScene::Forget(JointRecord& record) {
  joints_.Forget(record);
  record.joint = nullptr;
  jointRecords_.Remove(record, contacts_->dispatching());
}

void BulletScene::MarkSubtreeColliders(const Node& node) {
  for (const auto& component : node.sceneObject().components())
    if (auto* collider = dynamic_cast<Collider*>(component.get());
        collider && collider->record_ && collider->record_->enabled)
      MarkDirty(*collider->record_);
  for (const Node* child : node.children()) MarkSubtreeColliders(*child);
}

BodyRecord* BulletScene::FindBody(const Collider& collider) const {
  // The search starts at the collider's own node and climbs, so the nearest enabled body wins. A
  // disabled body is passed over in favour of one further up; null means the collider stands
  // alone.
  for (const Node* n = &collider.node(); n; n = n->parent())
    for (const auto& component : n->sceneObject().components())
      if (auto* body = dynamic_cast<Rigidbody*>(component.get()); body && body->record_ && body->record_->enabled)
        return body->record_;
  return nullptr;
}

// ---- Structure -------------------------------------------------------------------------------

void BulletScene::Flush() {
  if (filtersDirty_) RefreshFilters();
  // Resolving colliders marks bodies, so colliders go first: three parts joining one body cost a
  // single rebuild. The loop repeats until neither list has anything left.
  while (!dirtyColliders_.empty() || !dirtyBodies_.empty()) {
    // The swap leaves an empty list for marks made during the pass, so the list being walked does
    // not grow. Clearing dirty before each record is handled lets it be queued again.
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
  joints_.Flush();
}

// Takes the collider out of whatever it was part of, then puts it where it belongs now: into the
// nearest body as a solid part, or into the world as an object of its own (static colliders and
// triggers). Mesh colliders never join a body.
void BulletScene::ResolveCollider(ColliderRecord& record) {
  // A record disabled after it was marked is still in the list and is dropped here.
  if (!record.enabled || !record.collider) return;
  Collider& collider = *record.collider;
  const Node& node = collider.node();
  RemoveObject(record);
  DetachFromBody(record);
  const Vec3 scale = node.lossyScale();
  // A shape is kept when only the place, layer or body changed. By now the collider's object and
  // the body it belonged to are out of the world, so the old shape can be replaced.
  if (record.shapeDirty || !record.shape.shape || scale != record.shape.scale) {
    record.shape = BuildShape(collider, scale);
    record.shapeDirty = false;
  }
  record.layer = LayerOf(collider.sceneObject());
  record.synced = node.localToWorld();
  BodyRecord* body = collider.shapeType() == ColliderShape::Mesh ? nullptr : FindBody(collider);
  record.body = body;
  if (body && !collider.isTrigger()) {
    // Parts are kept in creation order whatever order they are resolved in: with 2, 5 and 9
    // present, 7 goes in before 9. The compound's children follow the same order.
    const auto place = std::find_if(body->solids.begin(), body->solids.end(),
                                    [&](const ColliderRecord* other) { return other->order > record.order; });
    body->solids.insert(place, &record);
    MarkDirty(*body);
    // A part on the body's own node moves with the body and needs no tracking; one on a child node
    // can move relative to it. The followers flag is left to RebuildBody, which the mark above
    // brings about.
    poses_.SetTracked(record, !OnBodyNode(record, *body));
    return;
  }
  PlaceObject(record);
  poses_.SetTracked(record, true);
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
  // A body's trigger moves along with it, so it is kinematic; everything else placed here is
  // static.
  int flags = record.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (collider.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  object.setCollisionFlags(flags);
  object.setWorldTransform(ToBullet(ShapePose(collider.node(), collider.center())));
  // A static object rests so that sleeping bodies on it cost nothing; a body's trigger stays
  // awake to keep reporting while the body sleeps.
  object.forceActivationState(record.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  // Fills in the layers and collision mask that addCollisionObject reads just below, so it cannot
  // move after that call.
  RefreshInfo(record, settings_.collides);
  object.setUserPointer(&record.info);
  world_->addCollisionObject(&object, FilterBits(record.info.layers), FilterBits(record.info.collides));
  record.inWorld = true;
  if (!record.body) queries_->WakeBodiesAround(object);
}

void BulletScene::RemoveObject(ColliderRecord& record) {
  if (!record.inWorld) return;
  // Done while the object is still in place: a body asleep on top of it has to wake, or it would
  // hang in the air once the support is gone.
  if (!record.body) queries_->WakeBodiesAround(*record.object);
  world_->removeCollisionObject(record.object.get());
  record.inWorld = false;
}

// A solid part leaves its body's shape, so the body leaves the world until it is rebuilt: Bullet
// must never see a shape of a part that is gone.
void BulletScene::DetachFromBody(ColliderRecord& record) {
  BodyRecord* body = record.body;
  if (!body) return;
  record.body = nullptr;
  // A part that is not among the solids is a trigger. Triggers have their own objects, so the body
  // can stay in the world when one leaves.
  if (std::find(body->solids.begin(), body->solids.end(), &record) != body->solids.end()) {
    EraseOnce(body->solids, &record);
    RemoveBodyFromWorld(*body);
    MarkDirty(*body);
  } else {
    EraseOnce(body->triggers, &record);
    UpdateFollowers(*body);
  }
}

void BulletScene::RebuildBody(BodyRecord& record) {
  // Build requires the body to be out of the world. This happens before the enabled check, so the
  // method leaves no disabled body behind in it.
  RemoveBodyFromWorld(record);
  if (!record.enabled || !record.rigidbody) return;
  record.layer = LayerOf(record.rigidbody->sceneObject());
  UpdateFollowers(record);
  builder_.Build(record, settings_.gravity);
  RefreshInfo(record, settings_.collides);
  for (ColliderRecord* trigger : record.triggers) RefreshInfo(*trigger, settings_.collides);
  AddBodyToWorld(record);
  // Links the joints again, since taking the body out loosened them; it has to be back in the
  // world first.
  joints_.Relink(record);
}

void BulletScene::AddBodyToWorld(BodyRecord& record) {
  world_->addRigidBody(record.rb.get(), FilterBits(record.info.layers), FilterBits(record.info.collides));
  record.inWorld = true;
  poses_.Enter(record);
  joints_.BodiesArrived();
}

void BulletScene::RemoveBodyFromWorld(BodyRecord& record) {
  if (!record.inWorld) return;
  poses_.Leave(record);
  // Joints let go before the body is removed, so no constraint is left acting on a body the world
  // no longer has.
  joints_.Loosen(record);
  world_->removeRigidBody(record.rb.get());
  record.inWorld = false;
}

// The matrix changed: every object is filtered anew (Bullet keeps the pairs it already has).
void BulletScene::RefreshFilters() {
  // Records outside the world are passed over below, because PlaceObject and RebuildBody read the
  // current matrix when they put them in.
  filtersDirty_ = false;
  for (auto& record : colliders_.records)
    if (record->inWorld) {
      RefreshInfo(*record, settings_.collides);
      world_->refreshBroadphaseProxy(record->object.get());
    }
  for (auto& record : bodyRecords_.records)
    if (record->inWorld) {
      RefreshInfo(*record, settings_.collides);
      world_->refreshBroadphaseProxy(record->rb.get());
    }
}

// ---- The step --------------------------------------------------------------------------------

void BulletScene::Prepare() {
  poses_.Sync();
  // Follows Sync so that a record marked while moved nodes are pushed is applied in this call, not
  // the next.
  Flush();
  if (!poses_.stepping()) poses_.PlaceAll();
}

void BulletScene::Step(float dt) {
  poses_.BeginStep(dt);
  Prepare();
  poses_.ApplyMoves();
  // With zero substeps, Bullet advances exactly once by dt and neither accumulates time nor
  // interpolates, so one call is one step.
  world_->stepSimulation(dt, 0, dt);
  // Comes before Dispatch so that event handlers find the nodes where this step left them.
  poses_.WriteBack();
  contacts_->Collect();
  contacts_->Dispatch();
  // Removals are told whether events are being dispatched, so a handler may destroy components
  // while their records are in use. The pools are called on again only after Dispatch has
  // returned.
  colliders_.Unbury();
  bodyRecords_.Unbury();
  jointRecords_.Unbury();
}

}  // namespace engine::detail
