/*
 * Fronts the Bullet simulation: it keeps the settings and passes steps and queries on to a
 * BulletScene that exists only once something has asked for it through Simulation(). Setters write
 * settings_ first and then push the whole set into the scene if there is one, so it makes no
 * difference whether a setting is changed before or after the scene is created. Steps and queries
 * do nothing while the scene is missing or empty.
 */
#include "platform/physics/PhysicsWorld.h"

#include <cassert>

#include "platform/physics/BulletScene.h"
#include "platform/physics/Layers.h"
#include "platform/physics/QueryRunner.h"

namespace engine {

// Defined here, where BulletScene is a complete type: the header only declares it, and unique_ptr
// needs the full type to delete it.
PhysicsWorld::PhysicsWorld() = default;

// reset() nulls the pointer before it deletes the scene, so whatever reaches this world during the
// teardown finds no simulation.
PhysicsWorld::~PhysicsWorld() { simulation_.reset(); }

detail::BulletScene& PhysicsWorld::Simulation() {
  if (!simulation_) simulation_ = std::make_unique<detail::BulletScene>(settings_);
  return *simulation_;
}

void PhysicsWorld::Step(float dt) {
  if (simulation_ && !simulation_->empty()) simulation_->Step(dt);
}

void PhysicsWorld::SetGravity(const Vec3& gravity) {
  settings_.gravity = gravity;
  if (simulation_) simulation_->ApplySettings(settings_);
}

void PhysicsWorld::SetSolverIterations(int iterations) {
  settings_.solverIterations = iterations;
  if (simulation_) simulation_->ApplySettings(settings_);
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  // An invalid layer leaves the matrix untouched; as an index it could run past the 32 rows.
  if (!Layers::IsValid(a) || !Layers::IsValid(b)) return;
  auto& rows = settings_.collides;
  const auto x = static_cast<std::size_t>(a);
  const auto y = static_cast<std::size_t>(b);
  // Both rows change together to keep the matrix symmetric: for layers 3 and 5, row 3 loses the
  // bit of 5 and row 5 the bit of 3. With a equal to b the same bit is written twice, which does
  // no harm.
  if (ignore) {
    rows[x] &= ~Layers::Bit(b);
    rows[y] &= ~Layers::Bit(a);
  } else {
    rows[x] |= Layers::Bit(b);
    rows[y] |= Layers::Bit(a);
  }
  if (simulation_) simulation_->ApplySettings(settings_);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (!Layers::IsValid(a) || !Layers::IsValid(b)) return false;
  // One row is enough, since the matrix is symmetric.
  return (settings_.collides[static_cast<std::size_t>(a)] & Layers::Bit(b)) == 0;
}

namespace {
// Resolved anew for each query, which is why SetQueriesHitTriggers has nothing to push into the
// scene.
bool HitsTriggers(const PhysicsSettings& settings, QueryTriggerInteraction triggers) {
  return triggers == QueryTriggerInteraction::UseGlobal ? settings.queriesHitTriggers
                                                        : triggers == QueryTriggerInteraction::Collide;
}
}  // namespace

void PhysicsWorld::OverlapSphere(const Vec3& center, float radius, std::uint32_t layerMask,
                                 QueryTriggerInteraction triggers, std::vector<Collider*>& results) {
  // Cleared before the early return, so a reused vector never keeps an earlier query's hits.
  results.clear();
  if (!simulation_ || simulation_->empty()) return;
  // Must come before the query, which has to see nodes moved since the latest step.
  simulation_->Prepare();
  simulation_->queries().OverlapSphere(center, radius, layerMask, HitsTriggers(settings_, triggers), results);
}

void PhysicsWorld::OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation,
                              std::uint32_t layerMask, QueryTriggerInteraction triggers,
                              std::vector<Collider*>& results) {
  results.clear();
  if (!simulation_ || simulation_->empty()) return;
  simulation_->Prepare();
  simulation_->queries().OverlapBox(center, halfExtents, rotation, layerMask, HitsTriggers(settings_, triggers),
                                    results);
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                std::uint32_t layerMask, QueryTriggerInteraction triggers) {
  // Without a simulation the answer is the same as for a ray that hits nothing.
  if (!simulation_ || simulation_->empty()) return std::nullopt;
  simulation_->Prepare();
  return simulation_->queries().Raycast(origin, direction, maxDistance, layerMask, HitsTriggers(settings_, triggers));
}

void PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, std::uint32_t layerMask,
                              QueryTriggerInteraction triggers, std::vector<RaycastHit>& results) {
  results.clear();
  if (!simulation_ || simulation_->empty()) return;
  simulation_->Prepare();
  simulation_->queries().RaycastAll(origin, direction, maxDistance, layerMask, HitsTriggers(settings_, triggers),
                                    results);
}

// Counting does not create the simulation; without one the count is 0.
std::size_t PhysicsWorld::colliderCount() const { return simulation_ ? simulation_->colliderCount() : 0; }

std::size_t PhysicsWorld::bodyCount() const { return simulation_ ? simulation_->bodyCount() : 0; }

}  // namespace engine
