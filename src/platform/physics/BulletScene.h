#pragma once
// The Bullet side of the physics world. Internal to the physics module.
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/physics/BodyBuilder.h"
#include "platform/physics/JointLinker.h"
#include "platform/physics/PhysicsRecords.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PoseSync.h"
#include "platform/physics/RecordPool.h"

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btSequentialImpulseConstraintSolver;
struct btOverlapFilterCallback;
class btOverlappingPairCallback;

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
  void Wake(BodyRecord& record) { poses_.Wake(record); }
  // Applies the settings of the body that need no rebuild (drag, gravity, freezes, sleeping).
  void ApplyBodySettings(BodyRecord& record) { BodyBuilder::ApplySettings(record, settings_.gravity); }
  void QueueMove(BodyRecord& record) { poses_.QueueMove(record); }
  void Enable(CharacterJoint& joint);
  void Disable(JointRecord& record) { joints_.Disable(record); }
  void Forget(JointRecord& record);
  void MarkDirty(JointRecord& record) { joints_.MarkDirty(record); }

 private:
  // Routes Bullet's memory before the first Bullet object is made.
  struct AllocatorInstalled {
    AllocatorInstalled();
  };

  void MarkDirty(ColliderRecord& record);
  void ResolveCollider(ColliderRecord& record);
  void RebuildBody(BodyRecord& record);
  void DetachFromBody(ColliderRecord& record);
  void RemoveObject(ColliderRecord& record);
  void PlaceObject(ColliderRecord& record);
  void AddBodyToWorld(BodyRecord& record);
  void RemoveBodyFromWorld(BodyRecord& record);
  void MarkSubtreeColliders(const Node& node);
  BodyRecord* FindBody(const Collider& collider) const;
  void RefreshFilters();

  PhysicsSettings settings_;
  AllocatorInstalled allocator_;
  std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<SplitBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<SimulationWorld> world_;
  std::unique_ptr<btOverlapFilterCallback> filter_;
  std::unique_ptr<btOverlappingPairCallback> pairCounter_;
  std::unique_ptr<ContactTracker> contacts_;
  std::unique_ptr<QueryRunner> queries_;

  RecordPool<ColliderRecord> colliders_;
  RecordPool<BodyRecord> bodyRecords_;
  RecordPool<JointRecord> jointRecords_;
  std::size_t enabledCount_ = 0;
  BodyBuilder builder_;
  PoseSync poses_;
  JointLinker joints_;
  std::vector<ColliderRecord*> dirtyColliders_;
  std::vector<BodyRecord*> dirtyBodies_;
  std::vector<ColliderRecord*> flushColliders_;  // kept buffers for the flush
  std::vector<BodyRecord*> flushBodies_;
  bool filtersDirty_ = false;
};

}  // namespace engine::detail
