#pragma once
// The Bullet side of the physics world. Internal to the physics module.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/physics/PhysicsRecords.h"
#include "platform/physics/PhysicsWorld.h"

class btCollisionObject;
class btTransform;
class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btSequentialImpulseConstraintSolver;
struct btOverlapFilterCallback;

namespace engine::detail {

class ContactTracker;
class QueryRunner;
class SimulationWorld;
class SplitBroadphase;

// Owns the Bullet world and a record per collider, body and joint that takes part. Structural
// changes (enabling, attaching, resizing, kinematic switches) only mark records; Prepare applies
// them and pushes moved nodes, before every step and every query.
class BulletScene {
 public:
  explicit BulletScene(const PhysicsSettings& settings);
  ~BulletScene();
  BulletScene(const BulletScene&) = delete;
  BulletScene& operator=(const BulletScene&) = delete;

  bool empty() const { return enabledCount_ == 0; }
  std::size_t colliderCount() const;
  std::size_t bodyCount() const;

  void ApplySettings(const PhysicsSettings& settings);
  // Pushes moved nodes into the simulation and applies the structural changes.
  void Prepare();
  // Applies the structural changes only (what a body's own calls need).
  void Flush();
  // Prepare, one step of `dt`, the write-back into the nodes, then the step's events.
  void Step(float dt);
  QueryRunner& queries() { return *queries_; }

  void Enable(Collider& collider);
  void Disable(ColliderRecord& record);
  void Forget(ColliderRecord& record);
  void ShapeChanged(ColliderRecord& record);
  void Enable(Rigidbody& body);
  void Disable(BodyRecord& record);
  void Forget(BodyRecord& record);
  void MarkDirty(BodyRecord& record);
  void Wake(BodyRecord& record);
  // Applies the settings of the body that need no rebuild (drag, gravity, freezes, sleeping).
  void ApplyBodySettings(BodyRecord& record);
  void QueueMove(BodyRecord& record);
  void Enable(CharacterJoint& joint);
  void Disable(JointRecord& record);
  void Forget(JointRecord& record);
  void MarkDirty(JointRecord& record);

 private:
  // The records of one kind. A record whose component went away is reset and kept for the next
  // component; one that went while events were being delivered waits until they are over.
  template <class T>
  struct Owned {
    std::vector<std::unique_ptr<T>> records;
    std::vector<std::unique_ptr<T>> buried;
    std::vector<std::unique_ptr<T>> spare;
    T& Add();
    void Remove(T& record, bool eventsRunning);
    void Unbury();
  };

  void MarkDirty(ColliderRecord& record);
  void ResolveCollider(ColliderRecord& record);
  void RebuildBody(BodyRecord& record);
  void RebuildJoint(JointRecord& record);
  void DetachFromBody(ColliderRecord& record);
  void RemoveObject(ColliderRecord& record);
  void PlaceObject(ColliderRecord& record);
  void SetTracked(ColliderRecord& record, bool tracked);
  void AddBodyToWorld(BodyRecord& record);
  void RemoveBodyFromWorld(BodyRecord& record);
  // Takes the joint's constraint out of the world and keeps it.
  void UnlinkJoint(JointRecord& record);
  // Unlinks the joint and lets go of its constraint and bodies.
  void ReleaseJoint(JointRecord& record);
  void MarkSubtreeColliders(const Node& node);
  BodyRecord* FindBody(const Collider& collider) const;
  void RefreshInfo(ColliderRecord& record) const;
  void RefreshInfo(BodyRecord& record) const;
  void RefreshFilters();

  void SyncPoses();
  void SyncBody(BodyRecord& record);
  bool NodeMoved(const BodyRecord& record) const;
  bool RememberNode(BodyRecord& record);
  void SyncTracked(ColliderRecord& record);
  void CheckLayer(BodyRecord& record);
  void KeepAwake(BodyRecord& record);
  void LetRest(BodyRecord& record);
  void UpdateBox(btCollisionObject& object);
  bool BoxInLeaf(const BodyRecord& record, const btTransform& pose) const;
  void RefreshBox(BodyRecord& record, const btTransform& pose);
  static btTransform BodyPose(const BodyRecord& record);
  void PlaceKinematic(BodyRecord& record, const btTransform& pose);
  void Place(BodyRecord& record);
  void PlaceAll();
  void MeasureBox(BodyRecord& record);
  void UpdateFollowers(BodyRecord& record);
  void OrderBodies();
  void ApplyMoves();
  void WriteBack();
  void WriteNode(BodyRecord& record, const Pose& pose);
  void WakeAround(const ColliderRecord& record);

  PhysicsSettings settings_;
  std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<SplitBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<SimulationWorld> world_;
  std::unique_ptr<btOverlapFilterCallback> filter_;
  struct PairCounter;
  std::unique_ptr<PairCounter> pairCounter_;
  std::unique_ptr<ContactTracker> contacts_;
  std::unique_ptr<QueryRunner> queries_;

  Owned<ColliderRecord> colliders_;
  Owned<BodyRecord> bodyRecords_;
  Owned<JointRecord> joints_;
  std::size_t enabledCount_ = 0;
  std::vector<BodyRecord*> bodies_;       // in the world, parents before children
  std::vector<ColliderRecord*> tracked_;  // own objects and offset parts of bodies
  std::vector<BodyRecord*> moving_;       // bodies with a pending MovePosition or MoveRotation
  std::vector<BodyRecord*> unplaced_;     // kinematic bodies whose Bullet pose lags behind
  std::vector<ColliderRecord*> dirtyColliders_;
  std::vector<BodyRecord*> dirtyBodies_;
  std::vector<JointRecord*> dirtyJoints_;
  std::vector<JointRecord*> waitingJoints_;
  std::vector<ColliderRecord*> flushColliders_;  // kept buffers for the flush
  std::vector<BodyRecord*> flushBodies_;
  bool listsDirty_ = false;  // records left bodies_ or tracked_
  bool stepping_ = false;       // between the step's sync and its box pass over dynamic bodies
  bool layersChanged_ = true;  // some object changed its layer since the last sync
  std::uint64_t seenLayerChanges_ = 0;
  double clock_ = 0.0;  // simulated time, for kinematic bodies' sleep
  bool reorder_ = false;     // bodies_ may no longer list parents first
  bool filtersDirty_ = false;
  bool bodiesArrived_ = false;
  std::vector<float> partMasses_;  // kept buffers for building compound bodies and ordering bodies
  std::vector<std::pair<const Node*, std::size_t>> families_;  // top-level node and place, kept for the order
};

}  // namespace engine::detail
