#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/RaycastHit.h"

namespace engine {

class Collider;
class Rigidbody;
class CharacterJoint;
namespace detail {
class BulletScene;
}

// Whether a query reports trigger colliders: as the world's `queriesHitTriggers` says, never, or
// always.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// Settings of the simulation that outlive its bodies.
struct PhysicsSettings {
  Vec3 gravity{0.0f, -9.81f, 0.0f};
  int solverIterations = 10;
  bool queriesHitTriggers = true;
  // Row `layer` holds the layers it collides with; the matrix stays symmetric.
  std::array<std::uint32_t, 32> collides;

  PhysicsSettings() { collides.fill(0xFFFFFFFFu); }
};

// The simulation of the running world: the World creates one and steps it once per physics step
// (inside the step, after the physics hooks and physics-step tweens). One step syncs what moved or
// changed since the last one into the simulation, advances it, writes the dynamic bodies' poses
// into their nodes and then delivers the step's trigger and contact events over a snapshot, so
// handlers may destroy, disable or move anything.
//
// The simulation itself is created with the first collider or body, so a world with none costs
// nothing per step.
class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void Step(float dt);

  const PhysicsSettings& settings() const { return settings_; }
  void SetGravity(const Vec3& gravity);
  void SetSolverIterations(int iterations);
  void SetQueriesHitTriggers(bool hit) { settings_.queriesHitTriggers = hit; }
  void IgnoreLayerCollision(int a, int b, bool ignore);
  bool GetIgnoreLayerCollision(int a, int b) const;

  // Queries against the state after the latest step plus whatever moved since (each query first
  // checks every body and tracked collider for a moved node, some nanoseconds apiece). Results
  // come in the colliders' creation order (ray hits by distance, ties in creation order).
  // `results` is cleared and refilled, so a kept vector makes repeated queries allocation-free.
  void OverlapSphere(const Vec3& center, float radius, std::uint32_t layerMask, QueryTriggerInteraction triggers,
                     std::vector<Collider*>& results);
  void OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation, std::uint32_t layerMask,
                  QueryTriggerInteraction triggers, std::vector<Collider*>& results);
  std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                    std::uint32_t layerMask, QueryTriggerInteraction triggers);
  void RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, std::uint32_t layerMask,
                  QueryTriggerInteraction triggers, std::vector<RaycastHit>& results);

  // Number of colliders and bodies taking part in the simulation.
  std::size_t colliderCount() const;
  std::size_t bodyCount() const;

 private:
  friend class Collider;
  friend class Rigidbody;
  friend class CharacterJoint;

  // Created on first use.
  detail::BulletScene& Simulation();

  PhysicsSettings settings_;
  std::unique_ptr<detail::BulletScene> simulation_;
};

}  // namespace engine
