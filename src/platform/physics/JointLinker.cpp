/*
 * Turns enabled joint records into Bullet cone-twist constraints and takes them apart as their
 * bodies come and go. Changes only mark a record dirty; Flush drains that list through Rebuild,
 * which links the joint or parks it in the waiting list until bodies arrive. Unlink is the light
 * step, taking the constraint out of the world and the solvedJoints counts back, while Release
 * also destroys the constraint and clears the record from both bodies' lists. The dirty and
 * waiting flags keep a record from entering either list twice.
 */
#include "platform/physics/JointLinker.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "platform/physics/BulletMath.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/PoseSync.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SimulationWorld.h"
#include "platform/scene/SceneObject.h"

namespace engine::detail {

namespace {

// A rotation whose X axis is `twist` and whose Z axis is `swing` made square to it.
Quat JointFrame(const Vec3& twist, const Vec3& swing) {
  Vec3 x = Normalized(twist);
  if (x == Vec3(0.0f)) x = axis::right;
  // Taking away the part along x leaves what is square to it: twist (1,0,0) with swing (1,0,1)
  // gives z (0,0,1). A swing parallel to the twist leaves nothing, so the next line crosses x with
  // a helper axis, chosen by x.y so that it is never nearly parallel to x.
  Vec3 z = Normalized(swing - x * glm::dot(swing, x));
  if (z == Vec3(0.0f)) z = Normalized(glm::cross(x, std::fabs(x.y) < 0.9f ? axis::up : axis::right));
  // This order makes the three axes right-handed; the other would give a mirrored matrix, which no
  // quaternion can express.
  const Vec3 y = glm::cross(z, x);
  return NormalizedQuat(glm::quat_cast(glm::mat3(x, y, z)));
}

Vec3 Unscaled(const Vec3& v, const Vec3& scale) {
  // An axis scaled to zero cannot be divided back, so its coordinate becomes 0 instead of infinity
  // or NaN.
  Vec3 local(0.0f);
  for (int i = 0; i < 3; ++i) local[i] = scale[i] != 0.0f ? v[i] / scale[i] : 0.0f;
  return local;
}

}  // namespace

JointLinker::JointLinker(SimulationWorld& world) : world_(world) {}

void JointLinker::MarkDirty(JointRecord& record) {
  if (record.dirty) return;
  record.dirty = true;
  dirty_.push_back(&record);
}

void JointLinker::Disable(JointRecord& record) {
  record.enabled = false;
  Unlink(record);
  EraseOnce(waiting_, &record);
  record.waiting = false;
}

// Clears the record's pointer out of the waiting list, the bodies' lists and the dirty list, so
// nothing here refers to it afterwards.
void JointLinker::Forget(JointRecord& record) {
  Disable(record);
  Release(record);
  EraseOnce(dirty_, &record);
}

void JointLinker::Loosen(BodyRecord& body) {
  // Unlinking happens at once because the body is leaving, while linking again is left to Flush.
  // Unlink does not touch body.joints, so the loop may walk it; Release would erase from it.
  for (JointRecord* joint : body.joints) {
    Unlink(*joint);
    MarkDirty(*joint);
  }
}

void JointLinker::Relink(BodyRecord& body) {
  for (JointRecord* joint : body.joints) MarkDirty(*joint);
}

// Each Release erases the record from this list, so the loop takes the last one until none is
// left.
void JointLinker::ReleaseAll(BodyRecord& body) {
  while (!body.joints.empty()) Release(*body.joints.back());
}

void JointLinker::Flush() {
  if (bodiesArrived_) {
    bodiesArrived_ = false;
    for (JointRecord* joint : waiting_) {
      joint->waiting = false;
      MarkDirty(*joint);
    }
    waiting_.clear();
  }
  while (!dirty_.empty()) {
    JointRecord* joint = dirty_.back();
    // The record leaves the list and drops its flag before the rebuild, so that a mark made
    // meanwhile queues it again.
    dirty_.pop_back();
    joint->dirty = false;
    Rebuild(*joint);
  }
}

// The joint's frames are fixed when it first links: the anchor and axes in the own node's frame,
// and the same place in the connected node's frame (or the world's).
void JointLinker::Rebuild(JointRecord& record) {
  // Starting from the unlinked state keeps a second rebuild from adding the constraint or the
  // counts twice.
  Unlink(record);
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
      waiting_.push_back(&record);
    }
    return;
  }
  const Node& ownNode = own->node();
  const Pose ownPose = NodePose(ownNode);
  const Pose anchor{ownNode.lossyScale() * joint.anchor(), JointFrame(joint.axis(), joint.swingAxis())};
  const Pose otherPose = connected ? NodePose(connected->node()) : Pose{};
  const Vec3 otherScale = connected ? connected->node().lossyScale() : Vec3(1.0f);
  if (!joint.connectedRecorded_) {
    // With no rotation, own x 5, anchor 1 and the other node at x 2 with scale 2, the place is 4
    // in the other's frame and is stored as 2; multiplying by the scale below gives 4 again.
    const Pose inOther = Compose(Invert(otherPose), Compose(ownPose, anchor));
    joint.connectedAnchor_ = Unscaled(inOther.position, otherScale);
    joint.connectedRotation_ = inOther.rotation;
    joint.connectedRecorded_ = true;
  }
  const Pose otherAnchor{otherScale * joint.connectedAnchor_, joint.connectedRotation_};
  // Bullet measures constraint frames from the centre of mass, hence comInverse. Without a second
  // body the fixed body stands at the world's origin, so the world pose serves as it is.
  const btTransform frameA = ToBullet(Compose(a->comInverse, anchor));
  const btTransform frameB = ToBullet(b ? Compose(b->comInverse, otherAnchor) : otherAnchor);
  // A body's centre of mass moves with its colliders, so the frames are set again even when the
  // constraint between the same two bodies is kept.
  if (!record.constraint || record.a != a || record.b != b) {
    Release(record);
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
  // A joint between bodies that are all kinematic counts as linked but not solved: it never enters
  // the world, and Unlink skips the removal.
  record.linked = true;
  record.solved = !a->kinematic || (b && !b->kinematic);
  if (!record.solved) return;
  for (BodyRecord* body : {a, b})
    if (body) {
      PoseSync::Place(*body);
      ++body->solvedJoints;
    }
  // The true turns off collision between the two linked bodies.
  world_.addConstraint(&cone, true);
}

void JointLinker::Unlink(JointRecord& record) {
  if (!record.linked) return;
  if (record.solved) {
    world_.removeConstraint(record.constraint.get());
    // These must still be the bodies that were counted up, which is why Release clears a and b
    // only after unlinking.
    for (BodyRecord* body : {record.a, record.b})
      if (body) --body->solvedJoints;
  }
  record.linked = false;
  record.solved = false;
}

void JointLinker::Release(JointRecord& record) {
  Unlink(record);
  record.constraint.reset();
  if (record.a) EraseOnce(record.a->joints, &record);
  if (record.b) EraseOnce(record.b->joints, &record);
  record.a = nullptr;
  record.b = nullptr;
}

}  // namespace engine::detail
