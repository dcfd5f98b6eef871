#pragma once
// Overlap and ray queries on the Bullet world. Internal to the physics module.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/PhysicsRecords.h"
#include "platform/physics/RaycastHit.h"

class btCollisionObject;
class btCollisionShape;
class btCollisionWorld;
class btVector3;

namespace engine::detail {

// Runs the queries without allocating once its buffers have grown: the broadphase is walked with
// a kept stack, and each candidate is tested on its own.
class QueryRunner {
 public:
  explicit QueryRunner(btCollisionWorld& world);
  ~QueryRunner();
  QueryRunner(const QueryRunner&) = delete;
  QueryRunner& operator=(const QueryRunner&) = delete;

  void OverlapSphere(const Vec3& center, float radius, std::uint32_t mask, bool hitTriggers,
                     std::vector<Collider*>& results);
  void OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation, std::uint32_t mask,
                  bool hitTriggers, std::vector<Collider*>& results);
  std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, std::uint32_t mask,
                                    bool hitTriggers);
  void RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, std::uint32_t mask, bool hitTriggers,
                  std::vector<RaycastHit>& results);
  // Wakes the sleeping dynamic bodies whose boxes meet the box from `min` to `max`.
  void WakeBodiesIn(const btVector3& min, const btVector3& max);
  // The same around the object's box in the broadphase; nothing for an object outside the world.
  void WakeBodiesAround(const btCollisionObject& object);

 private:
  template <class Visit>
  void VisitBox(const btVector3& min, const btVector3& max, Visit visit);
  void Overlap(const btCollisionShape& shape, const Pose& pose, std::uint32_t mask, bool hitTriggers,
               std::vector<Collider*>& results);
  // The ray's length within the world's reach (an endless ray would cost its precision).
  float Reach(const Vec3& origin, float maxDistance) const;
  void CastRay(const Vec3& origin, const Vec3& direction, float length, std::uint32_t mask, bool hitTriggers,
               bool closestOnly);

  btCollisionWorld& world_;
  std::vector<btCollisionObject*> candidates_;
  std::vector<ColliderRecord*> found_;
  struct RankedHit {
    RaycastHit hit;
    std::uint32_t order;  // the collider's creation order breaks ties
  };
  std::vector<RankedHit> hits_;
};

}  // namespace engine::detail
