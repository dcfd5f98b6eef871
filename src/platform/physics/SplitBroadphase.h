#pragma once

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include <memory>
#include <vector>

class btCollisionObject;
class btOverlappingPairCache;

namespace engine::detail {

// The broadphase of the simulation: two bounding-volume trees, one for the objects that can start a
// pair (dynamic bodies and triggers) and one for those that only answer (static colliders and
// kinematic solids). Two answering objects never make a pair, so a kinematic body that moves is
// checked against the first tree alone: a crowd of animated figures whose kinematic bones brush
// past each other costs no more than the figures' triggers do.
//
// Which tree an object joins is asked of `startsPairs` when its proxy is made; an object that changes
// kind gets a new proxy (Bullet's refreshBroadphaseProxy, or leaving and re-entering the world).
// Pairs stay while the two proxies' padded boxes overlap and go at the next pair pass once they
// don't.
class SplitBroadphase final : public btBroadphaseInterface {
 public:
  using StartsPairs = bool (*)(const btCollisionObject& object);

  explicit SplitBroadphase(StartsPairs startsPairs);
  ~SplitBroadphase() override;
  SplitBroadphase(const SplitBroadphase&) = delete;
  SplitBroadphase& operator=(const SplitBroadphase&) = delete;

  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                 int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;
  void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
  void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
               const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override;
  void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
  void calculateOverlappingPairs(btDispatcher* dispatcher) override;
  btOverlappingPairCache* getOverlappingPairCache() override;
  const btOverlappingPairCache* getOverlappingPairCache() const override;
  void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
  void printStats() override {}

  // Calls `visit(const btDbvtNode* leaf)` for every proxy whose padded box meets the box; the
  // leaf's data is the btBroadphaseProxy. Allocates nothing once its stack has grown.
  void VisitBox(const btDbvtVolume& box, btDbvt::ICollide& visit);

  int proxyCount(bool starters) const { return trees_[starters ? kStarters : kAnswerers].m_leaves; }

 private:
  enum Tree : int { kStarters = 0, kAnswerers = 1, kTreeCount = 2 };
  struct Proxy;
  struct PairFinder;
  struct SeparatedPairs;

  void FindPairs(Proxy& proxy);

  StartsPairs startsPairs_;
  std::unique_ptr<btOverlappingPairCache> pairs_;
  btDbvt trees_[kTreeCount];
  std::vector<std::unique_ptr<Proxy>> proxies_;  // every proxy made; a destroyed one is handed out again
  std::vector<Proxy*> spare_;
  btAlignedObjectArray<const btDbvtNode*> rayStack_;
  btNodeStack boxStack_;
};

}  // namespace engine::detail
