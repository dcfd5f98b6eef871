/*
 * Forwards settings and queries to the current PhysicsWorld, which is looked up anew on every
 * call, so no world pointer is kept between calls. Without a world the setting getters answer from
 * a default PhysicsSettings and the setters do nothing. The queries that return a vector wrap the
 * NonAlloc forms, which empty the caller's vector before they ask the world.
 */
#include "platform/physics/Physics.h"

#include "platform/core/Context.h"

namespace engine {

Vec3 Physics::gravity() {
  const PhysicsWorld* world = TryCurrent<PhysicsWorld>();
  // The default comes from a temporary PhysicsSettings, so it follows that type's own initial
  // values and needs no copy here.
  return world ? world->settings().gravity : PhysicsSettings().gravity;
}

// A value set while no world runs is not remembered: the getter goes on giving the default, and a
// later world does not learn of it from here.
void Physics::SetGravity(const Vec3& gravity) {
  if (PhysicsWorld* world = TryCurrent<PhysicsWorld>()) world->SetGravity(gravity);
}

bool Physics::queriesHitTriggers() {
  const PhysicsWorld* world = TryCurrent<PhysicsWorld>();
  return world ? world->settings().queriesHitTriggers : PhysicsSettings().queriesHitTriggers;
}

void Physics::SetQueriesHitTriggers(bool hit) {
  if (PhysicsWorld* world = TryCurrent<PhysicsWorld>()) world->SetQueriesHitTriggers(hit);
}

int Physics::solverIterations() {
  const PhysicsWorld* world = TryCurrent<PhysicsWorld>();
  return world ? world->settings().solverIterations : PhysicsSettings().solverIterations;
}

void Physics::SetSolverIterations(int iterations) {
  if (PhysicsWorld* world = TryCurrent<PhysicsWorld>()) world->SetSolverIterations(iterations);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (PhysicsWorld* world = TryCurrent<PhysicsWorld>()) world->IgnoreLayerCollision(a, b, ignore);
}

// False can mean that the layers collide or that no world is running.
bool Physics::GetIgnoreLayerCollision(int a, int b) {
  const PhysicsWorld* world = TryCurrent<PhysicsWorld>();
  return world && world->GetIgnoreLayerCollision(a, b);
}

// Each call starts with a new vector, so code that asks every frame does better to keep one and
// use the NonAlloc form.
std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, std::uint32_t layerMask,
                                              QueryTriggerInteraction triggers) {
  std::vector<Collider*> results;
  OverlapSphereNonAlloc(center, radius, results, layerMask, triggers);
  return results;
}

void Physics::OverlapSphereNonAlloc(const Vec3& center, float radius, std::vector<Collider*>& results,
                                    std::uint32_t layerMask, QueryTriggerInteraction triggers) {
  // Cleared before the world is looked up, so hits of an earlier call do not survive when there is
  // no world. Clearing keeps the capacity, which is what lets a kept vector be filled again
  // without allocating.
  results.clear();
  if (PhysicsWorld* world = TryCurrent<PhysicsWorld>())
    world->OverlapSphere(center, radius, layerMask, triggers, results);
}

std::vector<Collider*> Physics::OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation,
                                           std::uint32_t layerMask, QueryTriggerInteraction triggers) {
  std::vector<Collider*> results;
  // Here the results come before the rotation, since the rotation has a default value; the world's
  // own OverlapBox takes them last.
  OverlapBoxNonAlloc(center, halfExtents, results, rotation, layerMask, triggers);
  return results;
}

void Physics::OverlapBoxNonAlloc(const Vec3& center, const Vec3& halfExtents, std::vector<Collider*>& results,
                                 const Quat& rotation, std::uint32_t layerMask, QueryTriggerInteraction triggers) {
  results.clear();
  if (PhysicsWorld* world = TryCurrent<PhysicsWorld>())
    world->OverlapBox(center, halfExtents, rotation, layerMask, triggers, results);
}

std::optional<RaycastHit> Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                           std::uint32_t layerMask, QueryTriggerInteraction triggers) {
  PhysicsWorld* world = TryCurrent<PhysicsWorld>();
  // An empty result stands for a miss as well as for no running world.
  return world ? world->Raycast(origin, direction, maxDistance, layerMask, triggers) : std::nullopt;
}

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            std::uint32_t layerMask, QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> results;
  RaycastAllNonAlloc(origin, direction, results, maxDistance, layerMask, triggers);
  return results;
}

// The world receives the results last, after the distance, mask and policy, unlike the order of
// this signature. Hits are added to a vector already emptied, so the caller's earlier contents are
// lost even when the ray meets nothing.
void Physics::RaycastAllNonAlloc(const Vec3& origin, const Vec3& direction, std::vector<RaycastHit>& results,
                                 float maxDistance, std::uint32_t layerMask, QueryTriggerInteraction triggers) {
  results.clear();
  if (PhysicsWorld* world = TryCurrent<PhysicsWorld>())
    world->RaycastAll(origin, direction, maxDistance, layerMask, triggers, results);
}

}  // namespace engine
