#pragma once
#include "platform/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;

// Where a ray met a collider. The pointers are valid for the frame of the query only.
struct RaycastHit {
  Vec3 point{0.0f};
  Vec3 normal{0.0f};  // surface normal at the point, facing the ray's origin side
  float distance = 0.0f;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the collider's body, or nullptr for a static collider
};

}  // namespace engine
