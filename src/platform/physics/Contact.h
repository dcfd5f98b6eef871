#pragma once
#include "platform/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;

// One point where two colliders touch, as seen from the receiving side.
struct ContactPoint {
  Vec3 point{0.0f};
  Vec3 normal{0.0f};        // points from the other collider towards this one
  float separation = 0.0f;  // negative while the shapes overlap
};

// What OnContactEnter receives: the other side of a new touch and where it touches. A touch lasts
// while the simulation keeps contact points between the two solids, which it starts doing a
// couple of centimetres before they meet (so `separation` may be slightly positive), and it needs
// a non-kinematic body on one side. The pointers live for the one call.
struct Contact {
  static constexpr int kMaxPoints = 4;

  Collider* collider = nullptr;      // the other collider
  Rigidbody* rigidbody = nullptr;    // the other collider's body, or nullptr for a static one
  Collider* thisCollider = nullptr;  // the receiving side's own collider of this touch
  int pointCount = 0;
  ContactPoint points[kMaxPoints];
};

}  // namespace engine
