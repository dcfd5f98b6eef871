#pragma once
#include <cstdint>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace engine {
namespace reflect {
template <class T>
class TypeBuilder;
}

namespace detail {
class BodyBuilder;
class BulletScene;
class JointLinker;
class PoseSync;
struct BodyRecord;
}  // namespace detail

// How AddForce changes the velocity over the next physics step of `dt` seconds:
// Force: by force / mass × dt; Acceleration: by force × dt; Impulse: by force / mass at once;
// VelocityChange: by force at once.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Axes a body may not move along or turn about, in world axes. Bits combine.
enum class RigidbodyConstraints : std::uint32_t {
  None = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
  FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints bits) {
  return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(bits)) != 0;
}

// A body the physics world moves. Its colliders are those on its object and on children without a
// body of their own; its centre of mass is their volume-weighted centre. After every physics step
// the world writes the body's pose into its node; a node that something else moved (or any node of
// a kinematic body) pushes its pose into the simulation before the next step or query.
//
// A kinematic body is moved only by its node and by MovePosition/MoveRotation; it pushes dynamic
// bodies but nothing pushes it. Switching the kinematic flag either way clears the velocities.
// Forces and velocities apply to dynamic bodies only. Frozen axes keep their position or
// orientation whatever forces, impulses, velocities or contacts say.
class Rigidbody : public Component {
 public:
  static void Describe(reflect::TypeBuilder<Rigidbody>& type);

  Rigidbody();
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void SetMass(float mass);  // kilograms, at least 1e-7
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool kinematic);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool useGravity);
  // Each physics step scales the velocity by 1 / (1 + drag × step); the same for the angular drag.
  float drag() const { return drag_; }
  void SetDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float angularDrag);
  RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints constraints);
  // A continuous body is swept along its move at every step, so that however fast it goes it
  // stops at the first solid collider in its way instead of passing through a thin one.
  bool continuousCollision() const { return continuousCollision_; }
  void SetContinuousCollision(bool continuous);

  // Metres per second; radians per second about each world axis.
  Vec3 velocity() const;
  void SetVelocity(const Vec3& velocity);
  Vec3 angularVelocity() const;
  void SetAngularVelocity(const Vec3& angularVelocity);
  // The world centre of mass as the simulation has it.
  Vec3 worldCenterOfMass() const;

  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  // A push away from an explosion. The direction runs from `position` moved down by
  // `upwardsModifier` (along −Y) to the body's centre of mass, straight up when the two meet. The
  // size is `force` × (1 − d / `radius`), d being the distance from `position` itself to the centre
  // of mass: full at the centre, half at half the radius, nothing at or beyond the radius. A radius
  // of 0 (or less) means no falloff and no limit. Applied through AddForce with `mode`.
  void AddExplosionForce(float force, const Vec3& position, float radius, float upwardsModifier = 0.0f,
                         ForceMode mode = ForceMode::Force);

  // The pose the body reaches at the end of the next physics step. A kinematic body travels there
  // during the step with the matching velocity (so it pushes what is in its way); a dynamic body
  // is placed there. The node follows after the step.
  void MovePosition(const Vec3& position);
  void MoveRotation(const Quat& rotation);

  // A body that stays nearly still for a while sleeps: the simulation skips it until something
  // touches it, moves it or wakes it.
  bool IsSleeping() const;
  void WakeUp();
  // Below these speeds (metres and radians per second) a body starts to fall asleep; 0 keeps it
  // awake.
  void SetSleepThresholds(float linear, float angular);

  void OnEnable() final;
  void OnDisable() final;

 private:
  friend class detail::BodyBuilder;
  friend class detail::BulletScene;
  friend class detail::JointLinker;
  friend class detail::PoseSync;

  float mass_ = 1.0f;
  bool isKinematic_ = false;
  bool useGravity_ = true;
  bool continuousCollision_ = false;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  float sleepLinear_ = 0.8f;
  float sleepAngular_ = 1.0f;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  detail::BodyRecord* record_ = nullptr;  // owned by the physics world
};

}  // namespace engine
