#pragma once
// Bullet shapes for colliders. Internal to the physics module.
#include "platform/core/Math.h"
#include "platform/physics/PhysicsRecords.h"

namespace engine {
class Collider;
}

namespace engine::detail {

// The collider's shape for a node of lossy scale `scale` (sizes scaled, never below a minimum).
BuiltShape BuildShape(const Collider& collider, const Vec3& scale);
// The volume of that shape, which weights the collider in its body's centre of mass.
float ShapeVolume(const Collider& collider, const Vec3& scale);

}  // namespace engine::detail
