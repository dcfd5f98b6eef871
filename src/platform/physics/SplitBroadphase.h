#pragma once

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include <cstdint>
#include <memory>
#include <vector>

class btCollisionObject;
class btOverlappingPairCache;

namespace engine::detail {

// The broadphase of the simulation, a bounding-volume tree per kind of object and per layer.
// Objects of the first kind can start a pair (dynamic bodies and triggers); the others only answer
// them (static colliders and kinematic solids): two answering objects never make a pair, so a
// kinematic body that moves is checked against the first kind alone. And an object only looks into
// the trees of layers it collides with. A crowd of animated figures whose kinematic bones brush
// past each other and past the triggers round them, on layers that ignore each other, costs
// next to nothing here.
//
// An object's kind is asked of `startsPairs` when its proxy is made; an object that changes kind gets
// a new proxy (Bullet's refreshBroadphaseProxy, or leaving and re-entering the world). An object on
// several layers sits in a tree of mixed layers that every object looks into; one that collides with
// nothing or is on no layer sits where only queries find it. Pairs stay while the two proxies'
// padded boxes overlap and go at the next pair pass once they don't.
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

  // The padded box the proxy's leaf holds in its tree.
  static const btDbvtVolume& LeafOf(const btBroadphaseProxy& proxy);

  // Calls `visit(const btDbvtNode* leaf)` for every proxy whose padded box meets the box; the
  // leaf's data is the btBroadphaseProxy. Allocates nothing once its stack has grown.
  void VisitBox(const btDbvtVolume& box, btDbvt::ICollide& visit);

 private:
  enum Kind : int { kStarters = 0, kAnswerers = 1, kKinds = 2 };
  // Shelves 0-31 hold the objects of one layer each.
  static constexpr int kMixedShelf = 32;
  static constexpr int kSilentShelf = 33;
  static constexpr int kShelves = 34;
  struct Proxy;
  struct PairFinder;
  struct SeparatedPairs;

  static int ShelfOf(const btBroadphaseProxy& proxy);
  void Place(Proxy& proxy, const btDbvtVolume& box);
  void Unplace(Proxy& proxy);
  void FindPairs(Proxy& proxy);
  // Calls `visit(tree)` for every tree that holds a proxy; `self` is this broadphase, const or not.
  template <class Self, class Visit>
  static void ForEachTree(Self& self, Visit visit);

  StartsPairs startsPairs_;
  std::unique_ptr<btOverlappingPairCache> pairs_;
  btDbvt trees_[kKinds][kShelves];
  std::uint64_t filled_[kKinds] = {0, 0};        // the shelves whose trees are not empty
  std::vector<std::unique_ptr<Proxy>> proxies_;  // every proxy made; a destroyed one is handed out again
  std::vector<Proxy*> spare_;
  btAlignedObjectArray<const btDbvtNode*> rayStack_;
  btNodeStack boxStack_;
};

}  // namespace engine::detail
