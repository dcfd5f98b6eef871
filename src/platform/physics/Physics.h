#pragma once
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/Layers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"

namespace engine {

class Collider;

// The running world's physics settings and queries. Queries see the state after the latest
// physics step plus whatever moved or changed since; colliders come in their creation order and
// ray hits by distance. Without a running world every query finds nothing.
//
// Layer masks: overlaps look at every layer by default, rays at every layer but Ignore Raycast.
// Triggers count as the policy says (UseGlobal follows queriesHitTriggers, true by default).
// The vector-filling forms reuse the vector's storage, so steady play that keeps one allocates
// nothing.
class Physics {
 public:
  Physics() = delete;

  static constexpr std::uint32_t kAllLayers = Layers::kAllLayers;
  static constexpr std::uint32_t kDefaultRaycastLayers = ~Layers::Bit(Layers::IgnoreRaycast);
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  static Vec3 gravity();
  static void SetGravity(const Vec3& gravity);
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);
  static int solverIterations();
  static void SetSolverIterations(int iterations);
  // The collision matrix: layers a and b no longer collide (or again collide), both ways. It holds
  // for triggers too.
  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  static bool GetIgnoreLayerCollision(int a, int b);

  static std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, std::uint32_t layerMask = kAllLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static void OverlapSphereNonAlloc(const Vec3& center, float radius, std::vector<Collider*>& results,
                                    std::uint32_t layerMask = kAllLayers,
                                    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static std::vector<Collider*> OverlapBox(const Vec3& center, const Vec3& halfExtents,
                                           const Quat& rotation = IdentityQuat(), std::uint32_t layerMask = kAllLayers,
                                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static void OverlapBoxNonAlloc(const Vec3& center, const Vec3& halfExtents, std::vector<Collider*>& results,
                                 const Quat& rotation = IdentityQuat(), std::uint32_t layerMask = kAllLayers,
                                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // The nearest hit within `maxDistance` along `direction` (normalised here); a ray that starts
  // inside a shape does not hit that shape.
  static std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                                           std::uint32_t layerMask = kDefaultRaycastLayers,
                                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Every hit, nearest first (one per collider and surface crossed).
  static std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                                            std::uint32_t layerMask = kDefaultRaycastLayers,
                                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static void RaycastAllNonAlloc(const Vec3& origin, const Vec3& direction, std::vector<RaycastHit>& results,
                                 float maxDistance = kInfinity, std::uint32_t layerMask = kDefaultRaycastLayers,
                                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
};

}  // namespace engine
