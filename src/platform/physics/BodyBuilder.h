#pragma once
// Bullet bodies for rigid bodies. Internal to the physics module.
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/PhysicsRecords.h"

class btCollisionShape;
class btVector3;

namespace engine::detail {

// Whether the collider sits on the body's own object (not on a child of it).
bool OnBodyNode(const ColliderRecord& part, const BodyRecord& body);

// Makes a body's Bullet side from its record: the shape of its solid parts (none, the one part's
// own shape, or a compound of all of them about their common centre of mass), its mass and
// inertia, and the Bullet body itself.
class BodyBuilder {
 public:
  // Builds the body for its parts and node as they are now and places it at its node; the body
  // must be out of the world. Its Bullet body is made the first time and kept from then on.
  void Build(BodyRecord& record, const Vec3& gravity);
  // Applies the settings of the body that need no rebuild (drag, gravity, freezes, sleeping,
  // sweeping).
  static void ApplySettings(BodyRecord& record, const Vec3& gravity);

 private:
  // The body's shape and its inertia for `mass`; sets the record's centre of mass.
  btCollisionShape* BuildShape(BodyRecord& record, float mass, btVector3& inertia);
  // The shape's box in the body's frame, with the contact margin Bullet adds to every box.
  static void MeasureBox(BodyRecord& record);

  std::vector<float> partMasses_;  // kept for building compound bodies
};

}  // namespace engine::detail
