/*
 * Answers overlap and ray queries in two passes: objects are first sifted by box, layers and
 * trigger flag, then tested exactly, and each exact hit is traced from Bullet's object and child
 * index back to a collider record. Overlaps walk the broadphase directly, while rays go through
 * Bullet's own rayTest with a filtering callback. The candidate and hit buffers are members that
 * the next query overwrites, so queries on one runner must not overlap or nest. The same box walk
 * also serves to wake sleeping bodies.
 */
#include "platform/physics/QueryRunner.h"

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <algorithm>

#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/SplitBroadphase.h"

namespace engine::detail {

namespace {
// The cast cannot be checked, so the user pointer must hold an ObjectInfo or null. Admits turns
// null away, which is why the collectors can dereference the result for objects that passed it.
const ObjectInfo* InfoOf(const btCollisionObject* object) {
  return static_cast<const ObjectInfo*>(object->getUserPointer());
}

// An object owned by one collider ignores the index, which for a mesh is a triangle. For a body
// the index picks from `solids`, so that list must keep the order of the shape's children: 2 gives
// solids[2], while -1 or an index past the end gives nullptr, which Reportable turns down.
ColliderRecord* PartOf(const ObjectInfo& info, int index) {
  if (info.collider) return info.collider;
  if (!info.body || index < 0 || index >= static_cast<int>(info.body->solids.size())) return nullptr;
  return info.body->solids[static_cast<std::size_t>(index)];
}

// A collider a query may report: alive, and on a layer of the mask.
bool Reportable(const ColliderRecord* record, std::uint32_t mask) {
  // Admits judged the object as a whole; this judges the single part that was hit, since parts of
  // one body can be on different layers.
  return record && record->collider && record->collider->IsAlive() && (Layers::Bit(record->layer) & mask) != 0;
}

bool Admits(const ObjectInfo* info, std::uint32_t mask, bool hitTriggers) {
  return info && (info->layers & mask) != 0 && (hitTriggers || !info->trigger);
}

// Adapts a callable to Bullet's tree walk. It keeps only a reference, so the callable must outlive
// the walk.
template <class Visit>
struct BoxVisitor final : btDbvt::ICollide {
  explicit BoxVisitor(Visit& v) : visit(v) {}
  void Process(const btDbvtNode* leaf) override {
    visit(static_cast<btCollisionObject*>(static_cast<btBroadphaseProxy*>(leaf->data)->m_clientObject));
  }
  Visit& visit;
};

struct OverlapCollector final : btCollisionWorld::ContactResultCallback {
  OverlapCollector(const btCollisionObject& probe, std::uint32_t mask, std::vector<ColliderRecord*>& found)
      : probe(probe), mask(mask), found(found) {}
  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* first, int, int firstIndex,
                           const btCollisionObjectWrapper* second, int, int secondIndex) override {
    // A positive distance is a gap between the shapes, so it is no overlap; 0 (touching) and
    // negative depths count.
    if (point.getDistance() > 0.0f) return 0.0f;
    // Bullet may hand over the pair in either order, and the probe carries no ObjectInfo, so the
    // other side must be picked out before InfoOf is used.
    const bool probeFirst = first->getCollisionObject() == &probe;
    const btCollisionObject* other = probeFirst ? second->getCollisionObject() : first->getCollisionObject();
    ColliderRecord* record = PartOf(*InfoOf(other), probeFirst ? secondIndex : firstIndex);
    if (Reportable(record, mask)) found.push_back(record);
    return 0.0f;
  }
  const btCollisionObject& probe;
  std::uint32_t mask;
  std::vector<ColliderRecord*>& found;
};

// The hit type is a parameter because RankedHit is private to QueryRunner and cannot be named
// here.
template <class Ranked>
struct RayCollector final : btCollisionWorld::RayResultCallback {
  RayCollector(std::uint32_t mask, bool hitTriggers, bool closestOnly, std::vector<Ranked>& hits)
      : mask(mask), hitTriggers(hitTriggers), closestOnly(closestOnly), hits(hits) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return Admits(InfoOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)), mask, hitTriggers);
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    const btCollisionObject* object = result.m_collisionObject;
    const int part = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    ColliderRecord* record = PartOf(*InfoOf(object), part);
    // In closest-only mode a hit must be strictly nearer than the best so far, so of two equal
    // fractions the first reported stays.
    if (!Reportable(record, mask) || (closestOnly && result.m_hitFraction >= m_closestHitFraction))
      return m_closestHitFraction;
    // A local normal needs only the object's rotation; its position must not enter into a
    // direction.
    const btVector3 normal =
        normalInWorldSpace ? result.m_hitNormalLocal : object->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    RaycastHit hit;
    hit.normal = Normalized(FromBullet(normal));
    hit.distance = result.m_hitFraction;  // scaled to metres by the caller
    hit.collider = record->collider;
    hit.rigidbody = record->body ? record->body->rigidbody : nullptr;
    if (closestOnly) {
      hits.assign(1, Ranked{hit, record->order});
      // Lowering the fraction lets Bullet drop anything farther: after a hit at 0.3, one at 0.6 is
      // refused. When all hits are wanted it stays at its initial 1, so none cuts off another.
      m_closestHitFraction = result.m_hitFraction;
    } else {
      hits.push_back(Ranked{hit, record->order});
    }
    m_collisionObject = object;
    return m_closestHitFraction;
  }

  std::uint32_t mask;
  bool hitTriggers;
  bool closestOnly;
  std::vector<Ranked>& hits;
};
}  // namespace

QueryRunner::QueryRunner(btCollisionWorld& world) : world_(world) {}

QueryRunner::~QueryRunner() = default;

template <class Visit>
void QueryRunner::VisitBox(const btVector3& min, const btVector3& max, Visit visit) {
  BoxVisitor<Visit> visitor(visit);
  // The downcast is unchecked, so the world must have been built with a SplitBroadphase.
  static_cast<SplitBroadphase&>(*world_.getBroadphase()).VisitBox(btDbvtVolume::FromMM(min, max), visitor);
}

void QueryRunner::OverlapSphere(const Vec3& center, float radius, std::uint32_t mask, bool hitTriggers,
                                std::vector<Collider*>& results) {
  results.clear();
  // Written as a negation so that NaN is refused along with negative radii. Zero passes and is
  // raised to 1e-6, which makes the query a point test.
  if (!(radius >= 0.0f)) return;
  const btSphereShape sphere(std::max(radius, 1e-6f));
  Overlap(sphere, Pose{center, IdentityQuat()}, mask, hitTriggers, results);
}

void QueryRunner::OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation, std::uint32_t mask,
                             bool hitTriggers, std::vector<Collider*>& results) {
  results.clear();
  // Negative half extents count by their size, and a zero one becomes 1e-6, so a flat box keeps
  // some thickness.
  const btBoxShape box(ToBullet(glm::max(glm::abs(halfExtents), Vec3(1e-6f))));
  Overlap(box, Pose{center, NormalizedQuat(rotation)}, mask, hitTriggers, results);
}

void QueryRunner::Overlap(const btCollisionShape& shape, const Pose& pose, std::uint32_t mask, bool hitTriggers,
                          std::vector<Collider*>& results) {
  // The probe never joins the world; it only gives the shape a pose for the pair tests.
  btCollisionObject probe;
  probe.setCollisionShape(const_cast<btCollisionShape*>(&shape));
  probe.setWorldTransform(ToBullet(pose));
  btVector3 min, max;
  shape.getAabb(probe.getWorldTransform(), min, max);
  candidates_.clear();
  VisitBox(min, max, [&](btCollisionObject* object) {
    if (Admits(InfoOf(object), mask, hitTriggers)) candidates_.push_back(object);
  });
  found_.clear();
  OverlapCollector collector(probe, mask, found_);
  for (btCollisionObject* candidate : candidates_) world_.contactPairTest(&probe, candidate, collector);
  // One collider can report several contact points. Sorting by creation order puts its entries
  // side by side for `unique` and fixes the result order: 5, 2, 5 becomes 2, 5.
  std::sort(found_.begin(), found_.end(),
            [](const ColliderRecord* x, const ColliderRecord* y) { return x->order < y->order; });
  found_.erase(std::unique(found_.begin(), found_.end()), found_.end());
  for (ColliderRecord* record : found_) results.push_back(record->collider);
}

// A sphere around the world's box holds whatever can be hit, so the distance to its centre plus
// its radius is far enough, with 1 to spare. For a box from -10 to 10 on each axis the radius is
// about 17.3; from 50 away, an infinite ray is cut to about 68.3.
float QueryRunner::Reach(const Vec3& origin, float maxDistance) const {
  btVector3 min, max;
  world_.getBroadphase()->getBroadphaseAabb(min, max);
  const Vec3 center = FromBullet((min + max) * 0.5f);
  const float radius = 0.5f * (max - min).length();
  return std::min(maxDistance, Distance(origin, center) + radius + 1.0f);
}

void QueryRunner::CastRay(const Vec3& origin, const Vec3& direction, float length, std::uint32_t mask, bool hitTriggers,
                          bool closestOnly) {
  hits_.clear();
  RayCollector<RankedHit> collector(mask, hitTriggers, closestOnly, hits_);
  world_.rayTest(ToBullet(origin), ToBullet(origin + direction * length), collector);
  for (RankedHit& ranked : hits_) {
    // The collector stored a fraction of the ray: 0.25 of a length of 20 becomes 5. The point is
    // derived from that distance, so the scaling comes first.
    ranked.hit.distance *= length;
    ranked.hit.point = origin + direction * ranked.hit.distance;
  }
}

std::optional<RaycastHit> QueryRunner::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                               std::uint32_t mask, bool hitTriggers) {
  const Vec3 unit = Normalized(direction);
  // The negated comparison also refuses a NaN distance, while infinity is accepted because Reach
  // shortens it.
  if (unit == Vec3(0.0f) || !(maxDistance > 0.0f) || world_.getNumCollisionObjects() == 0) return std::nullopt;
  CastRay(origin, unit, Reach(origin, maxDistance), mask, hitTriggers, true);
  if (hits_.empty()) return std::nullopt;
  return hits_.front().hit;
}

void QueryRunner::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, std::uint32_t mask,
                             bool hitTriggers, std::vector<RaycastHit>& results) {
  results.clear();
  const Vec3 unit = Normalized(direction);
  if (unit == Vec3(0.0f) || !(maxDistance > 0.0f) || world_.getNumCollisionObjects() == 0) return;
  CastRay(origin, unit, Reach(origin, maxDistance), mask, hitTriggers, false);
  std::sort(hits_.begin(), hits_.end(), [](const RankedHit& x, const RankedHit& y) {
    // Bullet reports hits in no useful order. Equal distances fall back to creation order, so the
    // same scene gives the same list.
    if (x.hit.distance != y.hit.distance) return x.hit.distance < y.hit.distance;
    return x.order < y.order;
  });
  for (const RankedHit& ranked : hits_) results.push_back(ranked.hit);
}

void QueryRunner::WakeBodiesIn(const btVector3& min, const btVector3& max) {
  VisitBox(min, max, [](btCollisionObject* object) {
    btRigidBody* body = btRigidBody::upcast(object);
    // Upcast gives null for objects that are not rigid bodies. Activating changes no box, so it
    // can be done while the tree is being walked.
    if (body && !body->isStaticOrKinematicObject() && !body->isActive()) body->activate();
  });
}

void QueryRunner::WakeBodiesAround(const btCollisionObject& object) {
  if (const btBroadphaseProxy* proxy = object.getBroadphaseHandle()) WakeBodiesIn(proxy->m_aabbMin, proxy->m_aabbMax);
}

}  // namespace engine::detail
