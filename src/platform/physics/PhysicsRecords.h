#pragma once
// The physics world's own records of the components that take part in the simulation. Internal
// to the physics module: the Bullet objects are named here only by forward declarations.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"

class btCollisionObject;
class btCollisionShape;
class btCompoundShape;
class btRigidBody;
class btStridingMeshInterface;
class btTypedConstraint;

namespace engine {
class Collider;
class Rigidbody;
class CharacterJoint;
class Node;
}  // namespace engine

namespace engine::detail {

class BulletScene;
struct BodyRecord;
struct ColliderRecord;

// Takes a record out of a list that holds it at most once, keeping the order of the others.
template <class T>
void EraseOnce(std::vector<T*>& list, T* item) {
  const auto found = std::find(list.begin(), list.end(), item);
  if (found != list.end()) list.erase(found);
}

// A rigid transform: what Bullet objects carry (no scale).
struct Pose {
  Vec3 position{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// What the broadphase filter, the event collection and the queries read from the user pointer of
// a Bullet object.
struct ObjectInfo {
  ColliderRecord* collider = nullptr;  // the object's only collider; nullptr for a compound body
  BodyRecord* body = nullptr;          // the body the object moves with
  std::uint32_t layers = 0;            // layer bits of the object's colliders
  std::uint32_t collides = 0;          // layers the object may collide with
  std::uint32_t order = 0;             // the only collider's creation order
  bool trigger = false;
  bool dynamic = false;  // moves with a non-kinematic body
};

// A built Bullet shape with whatever it needs to stay alive (the triangles of a mesh).
struct BuiltShape {
  // Declared so that what a shape refers to outlives it.
  std::unique_ptr<btStridingMeshInterface> mesh;
  std::unique_ptr<btCollisionShape> meshShape;  // the unscaled mesh a scaled shape refers to
  std::unique_ptr<btCollisionShape> shape;
  Vec3 scale{1.0f};  // node lossy scale the shape was built for
  BuiltShape();
  ~BuiltShape();
  BuiltShape(BuiltShape&&) noexcept;
  BuiltShape& operator=(BuiltShape&&) noexcept;
};

struct ColliderRecord {
  BulletScene* scene = nullptr;
  std::size_t slot = 0;          // place in the scene's list of records
  Collider* collider = nullptr;  // nullptr once the component is gone
  std::uint32_t order = 0;       // the collider's creation order
  bool enabled = false;
  bool dirty = false;      // waits in the flush list
  bool shapeDirty = true;  // the shape must be rebuilt
  bool tracked = false;    // its node pose is compared at every sync (own object, offset part)
  BodyRecord* body = nullptr;
  BuiltShape shape;
  // The collider's own Bullet object, for a static collider or a trigger. A solid collider of a
  // body is a part of the body's shape instead.
  std::unique_ptr<btCollisionObject> object;
  bool inWorld = false;
  bool listed = false;  // in the scene's list of tracked records
  Mat4 synced{0.0f};    // node matrix last pushed into the simulation
  int layer = 0;
  ObjectInfo info;
};

struct JointRecord {
  BulletScene* scene = nullptr;
  std::size_t slot = 0;  // place in the scene's list of records
  CharacterJoint* joint = nullptr;
  bool enabled = false;
  bool dirty = false;
  bool waiting = false;  // enabled but a body is missing; retried when bodies arrive
  // The constraint between `a` and `b`, which list the joint in their `joints`; kept while the
  // joint is out of the world (a body switching between kinematic and dynamic, the joint
  // disabled) and used again when it links the same bodies.
  std::unique_ptr<btTypedConstraint> constraint;
  bool linked = false;  // the constraint holds its bodies
  // The constraint is in Bullet's world, which it needs only while one of its bodies is dynamic:
  // between two kinematic bodies (or one and the world) there is nothing to solve.
  bool solved = false;
  BodyRecord* a = nullptr;
  BodyRecord* b = nullptr;
};

// Aligned, with the fields the loops over every body read each step first, so that a body costs
// those loops few cache lines.
//
// A body notices a moved node without computing any world matrix: it keeps the node's local pose
// as last written or seen, and its parent's world pose is either that of the parent's body (which
// comes first in the list) or, for a parent without a body, its world matrix as last seen.
struct alignas(64) BodyRecord {
  // The first cache line holds what finds out whether the node moved.
  Node* node = nullptr;              // the body's node
  Node* parent = nullptr;            // the node's parent as last seen
  BodyRecord* parentBody = nullptr;  // the body of that parent, if it has one in the simulation
  Quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 localPosition{0.0f};
  bool inWorld = false;
  bool moved = false;      // the node moved since the last sync (found by that sync)
  bool kinematic = false;  // as the simulation has it
  bool awake = false;      // was written back after the latest step
  bool comAtNode = true;   // the centre-of-mass frame is the node's own
  bool followers = false;  // has triggers or parts on other nodes, which move with it
  bool hasMovePosition = false;
  bool hasMoveRotation = false;
  bool leafKnown = false;       // leafMin and leafMax hold the leaf as it is
  bool resting = false;         // a kinematic body the scene let fall asleep
  bool unplaced = false;        // a kinematic body whose Bullet pose lags behind `world`
  bool listedUnplaced = false;  // in the scene's list of bodies that may lag behind
  // The next ones what a moved body writes.
  std::unique_ptr<btRigidBody> rb;
  Vec3 localScale{1.0f};
  std::uint8_t layer = 0;  // the node's object's layer as last seen
  bool boxed = false;      // has solid colliders, so a box in the broadphase
  // What the bodies below read of this one at every step.
  bool dirty = false;     // waits in the flush list
  bool unitScale = true;  // `scale` is 1
  double wokenAt = 0.0;   // the simulation's time when a kinematic body was last woken
  // What in Bullet reads the body's pose at every step: its broadphase pairs and the joints on
  // it that are being solved.
  std::uint16_t pairs = 0;
  std::uint16_t solvedJoints = 0;
  Pose world;  // the node's world pose as last written or seen
  // A kinematic body's box: its shape's box in the body's frame (the half size allows for any
  // turn and the contact margin), and the broadphase leaf that held it when last read. While
  // the box stays inside that leaf, the body's moves leave the broadphase alone.
  Vec3 boxCentre{0.0f};
  Vec3 boxHalf{0.0f};
  Vec3 leafMin{0.0f};
  Vec3 leafMax{0.0f};
  // The centre-of-mass frame in the node's unscaled frame, and its inverse.
  Pose comInverse;
  Pose com;
  Mat4 parentMatrix{0.0f};  // for a parent without a body
  ObjectInfo info;

  BulletScene* scene = nullptr;
  std::size_t slot = 0;  // place in the scene's list of records
  Rigidbody* rigidbody = nullptr;
  bool enabled = false;
  bool listed = false;  // in the scene's list of bodies
  // The body's shape when it is not a single collider's own (`compounded`): made the first time
  // and refilled at every rebuild after, so that a ragdoll switching its colliders allocates nothing.
  std::unique_ptr<btCompoundShape> compound;
  bool compounded = false;
  std::unique_ptr<btCollisionShape> empty;  // the shape of a body without solid colliders
  std::vector<ColliderRecord*> solids;
  std::vector<ColliderRecord*> triggers;
  // The joints whose constraint holds this body, in the world or not.
  std::vector<JointRecord*> joints;
  Vec3 scale{1.0f};  // node lossy scale the shape was built for
  int depth = 0;
  std::size_t family = 0;  // the sync order's group: bodies under one top-level object
  std::size_t place = 0;   // place in the list before it was ordered
  Vec3 movePosition{0.0f};
  Quat moveRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine::detail
