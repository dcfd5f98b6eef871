#include "platform/physics/SplitBroadphase.h"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <utility>

namespace engine::detail {

namespace {
// How far a moving proxy's box reaches beyond its object, so that small moves leave the tree alone.
constexpr btScalar kPadding = 0.05f;

btBroadphaseProxy* ProxyOf(const btDbvtNode* leaf) { return static_cast<btBroadphaseProxy*>(leaf->data); }

struct RayTester final : btDbvt::ICollide {
  explicit RayTester(btBroadphaseRayCallback& callback) : callback(callback) {}
  void Process(const btDbvtNode* leaf) override { callback.process(ProxyOf(leaf)); }
  btBroadphaseRayCallback& callback;
};

struct BoxTester final : btDbvt::ICollide {
  explicit BoxTester(btBroadphaseAabbCallback& callback) : callback(callback) {}
  void Process(const btDbvtNode* leaf) override { callback.process(ProxyOf(leaf)); }
  btBroadphaseAabbCallback& callback;
};
}  // namespace

struct SplitBroadphase::Proxy : btBroadphaseProxy {
  btDbvtNode* leaf = nullptr;
  Tree tree = kStarters;
};

// Adds a pair for every leaf the moved proxy's leaf meets.
struct SplitBroadphase::PairFinder final : btDbvt::ICollide {
  explicit PairFinder(btOverlappingPairCache& pairs) : pairs(pairs) {}
  void Process(const btDbvtNode* a, const btDbvtNode* b) override {
    btBroadphaseProxy* first = ProxyOf(a);
    btBroadphaseProxy* second = ProxyOf(b);
    if (first == second) return;
    if (first > second) std::swap(first, second);
    pairs.addOverlappingPair(first, second);
  }
  btOverlappingPairCache& pairs;
};

// The pairs whose padded boxes have come apart.
struct SplitBroadphase::SeparatedPairs final : btOverlapCallback {
  bool processOverlap(btBroadphasePair& pair) override {
    const auto* a = static_cast<const Proxy*>(pair.m_pProxy0);
    const auto* b = static_cast<const Proxy*>(pair.m_pProxy1);
    return !Intersect(a->leaf->volume, b->leaf->volume);
  }
};

SplitBroadphase::SplitBroadphase(StartsPairs startsPairs)
    : startsPairs_(startsPairs), pairs_(std::make_unique<btHashedOverlappingPairCache>()) {}

SplitBroadphase::~SplitBroadphase() = default;

btBroadphaseProxy* SplitBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                                void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                                btDispatcher*) {
  (void)shapeType;
  if (spare_.empty()) {
    proxies_.push_back(std::make_unique<Proxy>());
    proxies_.back()->m_uniqueId = static_cast<int>(proxies_.size());  // kept through every reuse
    spare_.push_back(proxies_.back().get());
  }
  Proxy* proxy = spare_.back();
  spare_.pop_back();
  proxy->m_clientObject = userPtr;
  proxy->m_collisionFilterGroup = collisionFilterGroup;
  proxy->m_collisionFilterMask = collisionFilterMask;
  proxy->m_aabbMin = aabbMin;
  proxy->m_aabbMax = aabbMax;
  const auto* object = static_cast<const btCollisionObject*>(userPtr);
  proxy->tree = !object || startsPairs_(*object) ? kStarters : kAnswerers;
  proxy->leaf = trees_[proxy->tree].insert(btDbvtVolume::FromMM(aabbMin, aabbMax), proxy);
  FindPairs(*proxy);
  return proxy;
}

void SplitBroadphase::destroyProxy(btBroadphaseProxy* base, btDispatcher* dispatcher) {
  auto* proxy = static_cast<Proxy*>(base);
  trees_[proxy->tree].remove(proxy->leaf);
  proxy->leaf = nullptr;
  pairs_->removeOverlappingPairsContainingProxy(proxy, dispatcher);
  spare_.push_back(proxy);
}

void SplitBroadphase::setAabb(btBroadphaseProxy* base, const btVector3& aabbMin, const btVector3& aabbMax,
                              btDispatcher*) {
  auto& proxy = static_cast<Proxy&>(*base);
  proxy.m_aabbMin = aabbMin;
  proxy.m_aabbMax = aabbMax;
  btDbvt& tree = trees_[proxy.tree];
  btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
  if (!Intersect(proxy.leaf->volume, box)) {
    tree.update(proxy.leaf, box);  // a jump: the exact box, padded at the next move
  } else if (!tree.update(proxy.leaf, box, kPadding)) {
    return;  // still inside its padded box
  }
  FindPairs(proxy);
}

void SplitBroadphase::FindPairs(Proxy& proxy) {
  PairFinder finder(*pairs_);
  for (int index = 0; index < kTreeCount; ++index) {
    btDbvt& tree = trees_[index];
    if (index == kAnswerers && proxy.tree == kAnswerers) continue;  // two answerers never pair
    if (tree.m_root) tree.collideTTpersistentStack(tree.m_root, proxy.leaf, finder);
  }
}

void SplitBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
  aabbMin = proxy->m_aabbMin;
  aabbMax = proxy->m_aabbMax;
}

void SplitBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                              const btVector3& aabbMin, const btVector3& aabbMax) {
  RayTester tester(rayCallback);
  for (const btDbvt& tree : trees_)
    tree.rayTestInternal(tree.m_root, rayFrom, rayTo, rayCallback.m_rayDirectionInverse, rayCallback.m_signs,
                         rayCallback.m_lambda_max, aabbMin, aabbMax, rayStack_, tester);
}

void SplitBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) {
  BoxTester tester(callback);
  VisitBox(btDbvtVolume::FromMM(aabbMin, aabbMax), tester);
}

void SplitBroadphase::VisitBox(const btDbvtVolume& box, btDbvt::ICollide& visit) {
  for (const btDbvt& tree : trees_) tree.collideTVNoStackAlloc(tree.m_root, box, boxStack_, visit);
}

void SplitBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  for (btDbvt& tree : trees_)
    if (tree.m_root) tree.optimizeIncremental(1);
  if (pairs_->getNumOverlappingPairs() == 0) return;
  SeparatedPairs separated;
  pairs_->processAllOverlappingPairs(&separated, dispatcher);
}

btOverlappingPairCache* SplitBroadphase::getOverlappingPairCache() { return pairs_.get(); }

const btOverlappingPairCache* SplitBroadphase::getOverlappingPairCache() const { return pairs_.get(); }

void SplitBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
  const btDbvtNode* starters = trees_[kStarters].m_root;
  const btDbvtNode* answerers = trees_[kAnswerers].m_root;
  btDbvtVolume bounds = btDbvtVolume::FromCR(btVector3(0, 0, 0), 0);
  if (starters && answerers)
    Merge(starters->volume, answerers->volume, bounds);
  else if (starters)
    bounds = starters->volume;
  else if (answerers)
    bounds = answerers->volume;
  aabbMin = bounds.Mins();
  aabbMax = bounds.Maxs();
}

}  // namespace engine::detail
