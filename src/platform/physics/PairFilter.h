#pragma once
// Which objects of the simulation make pairs, and what each object tells the filter about itself.
// Internal to the physics module.
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <array>
#include <cstdint>

#include "platform/physics/PhysicsRecords.h"

class btCollisionObject;

namespace engine {
class SceneObject;
}

namespace engine::detail {

// Row `layer` holds the layers it collides with (PhysicsSettings::collides).
using CollisionRows = std::array<std::uint32_t, 32>;

// The layer an object's colliders and body are filtered by.
int LayerOf(const SceneObject& object);

// Proxies carry their object's layers as the filter group and the layers it collides with as the
// mask, so that most pairs the broadphase meets are turned down without reaching the objects.
int FilterBits(std::uint32_t layers);

// Dynamic bodies and triggers start pairs; static colliders and kinematic solids only answer them.
bool StartsPairs(const btCollisionObject& object);

// Fills what the filter, the event collection and the queries read of the collider's own object
// (a static collider or a trigger), and its proxy's filter.
void RefreshInfo(ColliderRecord& record, const CollisionRows& collides);
// The same for a body's object, which stands for all its solid parts.
void RefreshInfo(BodyRecord& record, const CollisionRows& collides);

// The pairs the simulation looks at: not two parts of one body, not two static colliders (a
// static trigger included), not two solids of which neither moves on its own, and only layers
// the matrix lets collide.
struct PairFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* first, btBroadphaseProxy* second) const override;
};

// Counts each body's broadphase pairs, and places a kinematic body whose pose lags behind as soon
// as it pairs with something, since the pair is looked at in this very step.
class PairCounter final : public btOverlappingPairCallback {
 public:
  btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override;
  void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher*) override;
  void removeOverlappingPairsContainingProxy(btBroadphaseProxy*, btDispatcher*) override {}
};

}  // namespace engine::detail
