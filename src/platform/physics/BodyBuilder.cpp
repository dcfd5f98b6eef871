/*
 * Turns a body record into a Bullet rigid body: Build picks the shape, works out inertia and
 * centre of mass, then sets mass, flags, settings and pose. Bullet puts a body's origin at its
 * centre of mass, so record.com holds the offset from the node and enters into the pose. The
 * btRigidBody is reused from build to build, so state left by the previous one has to be
 * overwritten or cleared explicitly. ApplySettings also works by itself on a body built earlier,
 * and needs record.rb to exist.
 */
#include "platform/physics/BodyBuilder.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ShapeBuilder.h"
#include "platform/scene/SceneObject.h"

namespace engine::detail {

namespace {

// Bullet scales velocities by (1 - damping) ^ dt; the drag of a body asks for 1 / (1 + drag × dt)
// per step.
float DampingFor(float drag) {
  // Written as a negation so that a NaN drag gives no damping as well.
  if (!(drag > 0.0f)) return 0.0f;
  const float dt = Time::kPhysicsStep;
  // This solves (1 - d) ^ dt = 1 / (1 + drag × dt) for d. With a drag of 1 and a step of 0.02,
  // 1.02 ^ -50 is about 0.37, so d is about 0.63.
  return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

btVector3 FreeAxes(RigidbodyConstraints constraints, RigidbodyConstraints x, RigidbodyConstraints y,
                   RigidbodyConstraints z) {
  return btVector3(HasAny(constraints, x) ? 0.0f : 1.0f, HasAny(constraints, y) ? 0.0f : 1.0f,
                   HasAny(constraints, z) ? 0.0f : 1.0f);
}

// Bullet sweeps a sphere inside the body along any step longer than the motion threshold and
// stops the body where the sphere first meets a solid. The sphere fits the body's thinnest side.
constexpr float kSweepThresholdShare = 0.5f;
constexpr float kSweptSphereShare = 0.9f;

void ApplySweep(btRigidBody& rb, bool continuous) {
  // A zero motion threshold turns Bullet's sweep off, which also undoes an earlier continuous
  // setting on a reused body.
  if (!continuous || !rb.getCollisionShape()) {
    rb.setCcdMotionThreshold(0.0f);
    rb.setCcdSweptSphereRadius(0.0f);
    return;
  }
  btVector3 low, high;
  rb.getCollisionShape()->getAabb(btTransform::getIdentity(), low, high);
  const btVector3 half = (high - low) * 0.5f;
  // Half sizes of 0.5, 0.5 and 0.1 give a threshold of 0.05 and a sphere radius of 0.09.
  const float thinnest = std::min({half.x(), half.y(), half.z()});
  rb.setCcdMotionThreshold(thinnest * kSweepThresholdShare);
  rb.setCcdSweptSphereRadius(thinnest * kSweptSphereShare);
}

}  // namespace

bool OnBodyNode(const ColliderRecord& part, const BodyRecord& body) {
  return &part.collider->sceneObject() == &body.rigidbody->sceneObject();
}

void BodyBuilder::Build(BodyRecord& record, const Vec3& gravity) {
  const Rigidbody& body = *record.rigidbody;
  const Node& node = *record.node;
  // Bullet takes a mass of zero as immovable, so a dynamic body keeps at least this tiny mass.
  const float mass = std::max(body.mass(), 1e-7f);
  record.scale = node.lossyScale();
  record.unitScale = record.scale == Vec3(1.0f);
  btVector3 inertia(0.0f, 0.0f, 0.0f);
  btCollisionShape* shape = BuildShape(record, mass, inertia);
  record.comInverse = Invert(record.com);
  record.comAtNode = record.com.position == Vec3(0.0f) && record.com.rotation == IdentityQuat();

  const bool kinematic = body.isKinematic();
  if (!record.rb) {
    record.rb = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, shape, inertia));
    // This pointer leads from the Bullet object back to the record, so record.info must keep its
    // address while the body lives.
    record.rb->setUserPointer(&record.info);
    // A new Bullet body starts out dynamic, so a kinematic one counts as a switch in the
    // comparison further down.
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
  // A switch in either direction starts from rest, so no speed or force from the old mode carries
  // over. A rebuild without a switch keeps the velocities.
  if (kinematic != record.kinematic) {
    rb.setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
    rb.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    rb.clearForces();
    record.kinematic = kinematic;
  }
  ApplySettings(record, gravity);
  MeasureBox(record);
  // Both transforms get the same pose because Bullet derives a kinematic body's velocity from the
  // gap between them; a stale one would make this placement look like motion.
  const btTransform pose = ToBullet(Compose(NodePose(node), record.com));
  rb.setWorldTransform(pose);
  rb.setInterpolationWorldTransform(pose);
}

btCollisionShape* BodyBuilder::BuildShape(BodyRecord& record, float mass, btVector3& inertia) {
  record.com = Pose{};
  record.compounded = false;
  record.boxed = !record.solids.empty();
  if (!record.boxed) {
    if (!record.empty) record.empty = std::make_unique<btEmptyShape>();
    // A solid ball has 2/5 × radius² per unit of mass, here 2/5 × 0.5² = 0.1. Without solids there
    // is no volume to derive it from, and zero inertia would keep the body from turning.
    inertia = btVector3(0.1f, 0.1f, 0.1f) * mass;  // a ball of half a metre
    return record.empty.get();
  }
  if (record.solids.size() == 1 && OnBodyNode(*record.solids.front(), record)) {
    const ColliderRecord& only = *record.solids.front();
    btCollisionShape* shape = only.shape.shape.get();
    // A lone part needs no compound: its shape is centred on its own origin, so the centre of mass
    // is the collider's scaled centre. A scale of 2 and a centre of (0, 0.5, 0) give (0, 1, 0).
    record.com.position = record.scale * only.collider->center();
    shape->calculateLocalInertia(mass, inertia);
    return shape;
  }
  // The body is out of the world, so nothing holds on to the parts the shape had.
  if (!record.compound)
    record.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(record.solids.size()));
  btCompoundShape& compound = *record.compound;
  while (compound.getNumChildShapes() > 0) compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
  record.compounded = true;
  const Pose toBody = Invert(NodePose(*record.node));
  // The reference binds only while btScalar is float, Bullet's default, because partMasses_ holds
  // floats.
  std::vector<btScalar>& masses = partMasses_;
  masses.clear();
  float volume = 0.0f;
  for (const ColliderRecord* part : record.solids) {
    const Collider& collider = *part->collider;
    compound.addChildShape(ToBullet(Compose(toBody, ShapePose(collider.node(), collider.center()))),
                           part->shape.shape.get());
    masses.push_back(ShapeVolume(collider, part->shape.scale));
    volume += masses.back();
  }
  // Mass is shared out by volume: volumes of 1 and 3 under a mass of 8 give 2 and 6. When the
  // volumes add up to zero, the parts share it evenly, which avoids a division by zero.
  for (btScalar& part : masses) part = volume > 0.0f ? mass * part / volume : mass / static_cast<float>(masses.size());
  btTransform principal;
  // Gives the common centre of mass, with axes along which the inertia is diagonal, the only form
  // a Bullet body takes. The children are then re-expressed in that frame, and the same frame
  // becomes record.com, so the parts stay put relative to the node.
  compound.calculatePrincipalAxisTransform(masses.data(), principal, inertia);
  const btTransform toPrincipal = principal.inverse();
  for (int i = 0; i < compound.getNumChildShapes(); ++i)
    compound.updateChildTransform(i, toPrincipal * compound.getChildTransform(i), false);
  compound.recalculateLocalAabb();  // also forgets the box of the parts it had before
  record.com = FromBullet(principal);
  return &compound;
}

void BodyBuilder::ApplySettings(BodyRecord& record, const Vec3& gravity) {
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
  // The factors only mask later changes, so speed already present along a newly frozen axis is
  // removed here.
  rb.setLinearVelocity(rb.getLinearVelocity() * linear);
  rb.setAngularVelocity(rb.getAngularVelocity() * angular);
  if (body.useGravity() && !body.isKinematic()) {
    // Without the flag, Bullet hands the world's gravity to a dynamic body when it joins the
    // world, so the zero set in the other branch would not last. setGravity scales by the current
    // mass, so Build sets the mass before it calls this method.
    rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(ToBullet(gravity));
  } else {
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(btVector3(0.0f, 0.0f, 0.0f));
  }
  rb.setSleepingThresholds(body.sleepLinear_, body.sleepAngular_);
  ApplySweep(rb, body.continuousCollision() && !body.isKinematic());
}

void BodyBuilder::MeasureBox(BodyRecord& record) {
  btVector3 low, high;
  record.rb->getCollisionShape()->getAabb(btTransform::getIdentity(), low, high);
  record.boxCentre = FromBullet((low + high) * 0.5f);
  // With Bullet's default threshold of 0.02, a half size of 0.5 becomes 0.52. The box is centred
  // relative to the centre of mass, not the node.
  record.boxHalf = FromBullet((high - low) * 0.5f) + Vec3(gContactBreakingThreshold);
  record.leafKnown = false;
}

}  // namespace engine::detail
