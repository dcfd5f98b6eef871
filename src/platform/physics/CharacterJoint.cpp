/*
 * Stores a joint's settings and passes changes to the simulation through record_. Enabling hands
 * the joint to the current world; after that, setters only store a value and mark an enabled
 * record dirty, leaving the work to a later flush.
 */
#include "platform/physics/CharacterJoint.h"

#include "platform/core/Context.h"
#include "platform/reflect/Type.h"

#include "platform/physics/BulletScene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

void CharacterJoint::Describe(reflect::TypeBuilder<CharacterJoint>& type) {
  type.Field("connectedBody", &CharacterJoint::connectedBody_)
      .Field("anchor", &CharacterJoint::anchor_)
      .Field("axis", &CharacterJoint::axis_)
      .Field("swingAxis", &CharacterJoint::swingAxis_)
      .Field("twistLimit", &CharacterJoint::twistLimit_)
      .Field("swing1Limit", &CharacterJoint::swing1Limit_)
      .Field("swing2Limit", &CharacterJoint::swing2Limit_);
}

CharacterJoint::CharacterJoint() = default;

CharacterJoint::~CharacterJoint() {
  // The physics world owns the record, so the joint has its scene forget it and deletes nothing.
  if (record_) record_->scene->Forget(*record_);
}

void CharacterJoint::OnEnable() {
  if (PhysicsWorld* world = TryCurrent<PhysicsWorld>()) world->Simulation().Enable(*this);
}

void CharacterJoint::OnDisable() {
  if (record_) record_->scene->Disable(*record_);
}

bool CharacterJoint::linked() const {
  // Pending changes are flushed first; otherwise the answer could describe the joint as it was
  // before the last setter call.
  if (record_ && record_->enabled && record_->dirty) record_->scene->Flush();
  return record_ && record_->linked;
}

// A new connection records its connected anchor anew when it links.
void CharacterJoint::SetConnectedBody(Rigidbody* body) {
  if (connectedBody_.get() == body) return;
  connectedBody_ = body;
  connectedRecorded_ = false;
  Changed();
}

void CharacterJoint::SetAnchor(const Vec3& anchor) {
  anchor_ = anchor;
  // The connected side was recorded for the old anchor, so the next link must record it again,
  // from the pose the bodies have then.
  connectedRecorded_ = false;
  Changed();
}

void CharacterJoint::SetAxis(const Vec3& axis) {
  axis_ = axis;
  connectedRecorded_ = false;
  Changed();
}

void CharacterJoint::SetSwingAxis(const Vec3& axis) {
  swingAxis_ = axis;
  connectedRecorded_ = false;
  Changed();
}

void CharacterJoint::SetTwistLimit(float degrees) {
  // Limits leave connectedRecorded_ alone: a new limit still counts from the pose already
  // recorded, even in mid-swing.
  twistLimit_ = degrees;
  Changed();
}

void CharacterJoint::SetSwing1Limit(float degrees) {
  swing1Limit_ = degrees;
  Changed();
}

void CharacterJoint::SetSwing2Limit(float degrees) {
  swing2Limit_ = degrees;
  Changed();
}

void CharacterJoint::Changed() {
  if (record_ && record_->enabled) record_->scene->MarkDirty(*record_);
}

}  // namespace engine
