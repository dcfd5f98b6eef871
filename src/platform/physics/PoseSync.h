#pragma once
// The poses between the scene's nodes and the simulation. Internal to the physics module.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/physics/PhysicsRecords.h"

class btCollisionObject;
class btTransform;

namespace engine {
struct PhysicsSettings;
}

namespace engine::detail {

class BulletScene;
class QueryRunner;
class SimulationWorld;

// Keeps the bodies in the world in sync order (parents before children, a figure's bodies
// together) and moves poses both ways: before a step or a query, nodes that moved push their
// poses into the simulation (kinematic bodies lazily, while nothing in Bullet looks at them);
// after a step, the bodies that moved write theirs into the nodes. A node whose scale changed
// hands its body back to the scene for a rebuild.
class PoseSync {
 public:
  PoseSync(BulletScene& scene, SimulationWorld& world, QueryRunner& queries, const PhysicsSettings& settings);

  // The body has just entered the world: its node's pose is remembered and it joins the sync.
  void Enter(BodyRecord& record);
  // The body has left the world.
  void Leave(BodyRecord& record);
  // The record goes away for good.
  void Forget(BodyRecord& record);
  void Forget(ColliderRecord& record);
  // Whether the collider's own node pose is compared at every sync (own objects, offset parts).
  void SetTracked(ColliderRecord& record, bool tracked);
  void QueueMove(BodyRecord& record);
  void Wake(BodyRecord& record);

  // Pushes moved nodes into the simulation.
  void Sync();
  // Places every kinematic body whose Bullet pose lags behind, as a query needs.
  void PlaceAll();
  // Places a kinematic body whose Bullet pose lags behind.
  static void Place(BodyRecord& record);

  // A step's sync runs between these two: until its end, an awake dynamic body's box waits for
  // the step's own box pass.
  void BeginStep(float dt);
  bool stepping() const { return stepping_; }
  // Sends the bodies with a pending MovePosition or MoveRotation on their way; the step's sync ends.
  void ApplyMoves();
  // After the step: the bodies that moved write their poses into their nodes, parents first.
  void WriteBack();

 private:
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
  static void PlaceKinematic(BodyRecord& record, const btTransform& pose);
  void OrderBodies();
  void WriteNode(BodyRecord& record, const Pose& pose);

  BulletScene& scene_;
  SimulationWorld& world_;
  QueryRunner& queries_;
  const PhysicsSettings& settings_;
  std::vector<BodyRecord*> bodies_;       // in the world, parents before children
  std::vector<ColliderRecord*> tracked_;  // own objects and offset parts of bodies
  std::vector<BodyRecord*> moving_;       // bodies with a pending MovePosition or MoveRotation
  std::vector<BodyRecord*> unplaced_;     // kinematic bodies whose Bullet pose lags behind
  bool listsDirty_ = false;               // records left bodies_ or tracked_
  bool stepping_ = false;                 // between the step's sync and its box pass over dynamic bodies
  bool layersChanged_ = true;             // some object changed its layer since the last sync
  bool reorder_ = false;                  // bodies_ may no longer list parents first
  std::uint64_t seenLayerChanges_ = 0;
  double clock_ = 0.0;  // simulated time, for kinematic bodies' sleep

  // Top-level node and place of each body, kept for the order.
  std::vector<std::pair<const Node*, std::size_t>> families_;
};

}  // namespace engine::detail
