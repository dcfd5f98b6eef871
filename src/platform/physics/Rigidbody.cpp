/*
 * Keeps a body's settings in the component and passes changes on to its simulation record, when it
 * has one. Mass and the kinematic switch mark the record dirty for a later flush, while the other
 * settings are applied at once if a Bullet body exists. Velocities and forces go straight to the
 * Bullet body, after pending changes have been flushed, and are ignored for kinematic bodies. Move
 * targets are queued on the record instead.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Context.h"
#include "platform/reflect/Type.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "platform/physics/BulletMath.h"
#include "platform/physics/BulletScene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Node.h"

namespace engine {

namespace reflect {
// A file names one set of frozen axes.
template <>
struct EnumNames<RigidbodyConstraints> {
  // The array's size is written out, so it must grow with the list; a size too large would leave
  // entries with a null name.
  static constexpr std::array<std::pair<const char*, RigidbodyConstraints>, 10> values{{
      {"None", RigidbodyConstraints::None},
      {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
      {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
      {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
      {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
      {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
      {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
      {"FreezePosition", RigidbodyConstraints::FreezePosition},
      {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
      {"FreezeAll", RigidbodyConstraints::FreezeAll},
  }};
};
}  // namespace reflect

void Rigidbody::Describe(reflect::TypeBuilder<Rigidbody>& type) {
  type.Field("mass", &Rigidbody::mass_)
      .Field("isKinematic", &Rigidbody::isKinematic_)
      .Field("useGravity", &Rigidbody::useGravity_)
      .Field("drag", &Rigidbody::drag_)
      .Field("angularDrag", &Rigidbody::angularDrag_)
      .Field("constraints", &Rigidbody::constraints_)
      .Field("continuousCollision", &Rigidbody::continuousCollision_);
}

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
  // The scene is reached through the record, so this works even when no physics world is current.
  // A component that never got a record has nothing to forget.
  if (record_) record_->scene->Forget(*record_);
}

void Rigidbody::OnEnable() {
  // Without a current physics world the component stays a plain holder of settings.
  if (PhysicsWorld* world = TryCurrent<PhysicsWorld>()) world->Simulation().Enable(*this);
}

void Rigidbody::OnDisable() {
  if (record_) record_->scene->Disable(*record_);
}

namespace {
// The body as the simulation has it, once pending changes are applied; nullptr while it takes no
// part.
btRigidBody* Simulated(detail::BodyRecord* record) {
  if (!record || !record->enabled) return nullptr;
  // Flushing first means callers see their own edits: after SetMass, a call to AddForce acts on
  // the body with the new mass. The flush may still leave the body outside the world, hence the
  // second check.
  if (record->dirty || !record->inWorld) record->scene->Flush();
  return record->inWorld ? record->rb.get() : nullptr;
}
}  // namespace

void Rigidbody::SetMass(float mass) {
  // Clamped before the comparison, so setting 0 twice marks the record dirty only once. The floor
  // keeps the mass above zero, as Bullet treats a zero mass as static.
  mass = std::max(mass, 1e-7f);
  if (mass_ == mass) return;
  mass_ = mass;
  if (record_) record_->scene->MarkDirty(*record_);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
  if (isKinematic_ == kinematic) return;
  isKinematic_ = kinematic;
  if (!record_) return;
  // Speed and gathered forces from before the switch must not carry over into the new mode. This
  // uses the Bullet body as it is, without a flush.
  if (btRigidBody* rb = record_->rb.get()) {
    rb->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
    rb->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    rb->clearForces();
  }
  record_->scene->MarkDirty(*record_);
}

void Rigidbody::SetUseGravity(bool useGravity) {
  useGravity_ = useGravity;
  // With no Bullet body yet, the value just stays in the member. The same holds for the setters
  // below.
  if (record_ && record_->rb) record_->scene->ApplyBodySettings(*record_);
}

void Rigidbody::SetDrag(float drag) {
  drag_ = std::max(drag, 0.0f);
  if (record_ && record_->rb) record_->scene->ApplyBodySettings(*record_);
}

void Rigidbody::SetAngularDrag(float angularDrag) {
  angularDrag_ = std::max(angularDrag, 0.0f);
  if (record_ && record_->rb) record_->scene->ApplyBodySettings(*record_);
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
  constraints_ = constraints;
  if (record_ && record_->rb) record_->scene->ApplyBodySettings(*record_);
}

void Rigidbody::SetContinuousCollision(bool continuous) {
  continuousCollision_ = continuous;
  if (record_ && record_->rb) record_->scene->ApplyBodySettings(*record_);
}

void Rigidbody::SetSleepThresholds(float linear, float angular) {
  sleepLinear_ = std::max(linear, 0.0f);
  sleepAngular_ = std::max(angular, 0.0f);
  if (record_ && record_->rb) record_->scene->ApplyBodySettings(*record_);
}

Vec3 Rigidbody::velocity() const {
  const btRigidBody* rb = Simulated(record_);
  return rb ? detail::FromBullet(rb->getLinearVelocity()) : Vec3(0.0f);
}

void Rigidbody::SetVelocity(const Vec3& velocity) {
  btRigidBody* rb = Simulated(record_);
  if (!rb || isKinematic_) return;
  // The factor blanks frozen axes, which setLinearVelocity would not do itself: with (1, 0, 1), a
  // velocity of (2, 3, 4) becomes (2, 0, 4).
  rb->setLinearVelocity(detail::ToBullet(velocity) * rb->getLinearFactor());
  // A sleeping body is not integrated, so without this the new velocity would have no effect until
  // something else woke it.
  rb->activate();
}

Vec3 Rigidbody::angularVelocity() const {
  const btRigidBody* rb = Simulated(record_);
  return rb ? detail::FromBullet(rb->getAngularVelocity()) : Vec3(0.0f);
}

void Rigidbody::SetAngularVelocity(const Vec3& angularVelocity) {
  btRigidBody* rb = Simulated(record_);
  if (!rb || isKinematic_) return;
  rb->setAngularVelocity(detail::ToBullet(angularVelocity) * rb->getAngularFactor());
  rb->activate();
}

// From the node rather than the simulation, so that a node moved since the last step counts.
Vec3 Rigidbody::worldCenterOfMass() const {
  if (!Simulated(record_)) return node().position();
  // `com` is the centre of mass relative to the node, so it is composed onto the node's pose. The
  // Simulated call above also flushes pending changes before `com` is read.
  return detail::Compose(detail::NodePose(node()), record_->com).position;
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  btRigidBody* rb = Simulated(record_);
  if (!rb || isKinematic_) return;
  const btVector3 f = detail::ToBullet(force);
  switch (mode) {
    case ForceMode::Force:
      rb->applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      // Multiplying by the mass cancels Bullet's later division: an acceleration of 3 on a mass of
      // 4 is a force of 12, which gives 3 again.
      rb->applyCentralForce(f * mass_);
      break;
    case ForceMode::Impulse:
      rb->applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      // Applied here by hand, so the linear factor must be too; Bullet's force and impulse calls
      // include it themselves.
      rb->setLinearVelocity(rb->getLinearVelocity() + f * rb->getLinearFactor());
      break;
  }
  rb->activate();
}

void Rigidbody::AddExplosionForce(float force, const Vec3& position, float radius, float upwardsModifier,
                                  ForceMode mode) {
  if (!Simulated(record_) || isKinematic_) return;
  const Vec3 center = worldCenterOfMass();
  const float distance = Distance(center, position);
  if (radius > 0.0f && distance >= radius) return;
  // Strength falls linearly to zero at the radius: with radius 10 and distance 4, a force of 50
  // becomes 30. A radius of zero or less means no limit and full strength.
  const float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
  // The modifier lowers the apparent source and so tilts the push upwards; distance and falloff
  // still use the real position. A body centred exactly on that source has no direction and is
  // pushed straight up.
  Vec3 direction = Normalized(center - (position - Vec3(0.0f, upwardsModifier, 0.0f)));
  if (direction == Vec3(0.0f)) direction = axis::up;
  AddForce(direction * (force * falloff), mode);
}

void Rigidbody::MovePosition(const Vec3& position) {
  if (!record_ || !record_->enabled) return;
  // Only the target is stored, so a second call before the move is applied replaces the first.
  // Position and rotation have separate flags and can be pending together.
  record_->movePosition = position;
  record_->hasMovePosition = true;
  record_->scene->QueueMove(*record_);
}

void Rigidbody::MoveRotation(const Quat& rotation) {
  if (!record_ || !record_->enabled) return;
  record_->moveRotation = NormalizedQuat(rotation);
  record_->hasMoveRotation = true;
  record_->scene->QueueMove(*record_);
}

bool Rigidbody::IsSleeping() const {
  const btRigidBody* rb = Simulated(record_);
  // Only a body fully asleep counts; one that merely wants to deactivate does not, nor does one
  // outside the simulation.
  return rb && rb->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
  if (Simulated(record_)) record_->scene->Wake(*record_);
}

}  // namespace engine
