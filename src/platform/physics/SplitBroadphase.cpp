/*
 * Sorts boxes into dynamic trees by kind and layer and turns overlapping leaves into candidate
 * pairs. createProxy and setAabb put a leaf in its tree and search for partners at once, while
 * calculateOverlappingPairs only drops pairs whose leaves have come apart. A bit in filled_
 * mirrors each tree that has a root, and both the pair search and the queries walk those bits
 * instead of all the trees. Queries also reach the silent shelf, which the pair search leaves out.
 */
#include "platform/physics/SplitBroadphase.h"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <bit>
#include <utility>

namespace engine::detail {

namespace {
// How far a moving proxy's box reaches beyond its object, so that small moves leave the tree alone.
// Answerers get more: many of them are animated bones that move a little every step, and a wider
// box only costs the few starters that look at them.
constexpr btScalar kStarterPadding = 0.05f;
constexpr btScalar kAnswererPadding = 0.2f;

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

// Remembers the tree that holds the leaf, because the filter group and mask may change in place
// and Unplace must still find the old tree.
struct SplitBroadphase::Proxy : btBroadphaseProxy {
  btDbvtNode* leaf = nullptr;
  Kind kind = kStarters;
  int shelf = kSilentShelf;
};

// Adds a pair for every leaf the moved proxy's leaf meets.
struct SplitBroadphase::PairFinder final : btDbvt::ICollide {
  explicit PairFinder(btOverlappingPairCache& pairs) : pairs(pairs) {}
  void Process(const btDbvtNode* a, const btDbvtNode* b) override {
    btBroadphaseProxy* first = ProxyOf(a);
    btBroadphaseProxy* second = ProxyOf(b);
    // A starter that collides with its own layer meets its own leaf in the tree.
    if (first == second) return;
    if (first > second) std::swap(first, second);
    // The search tested only the moved proxy's mask; the cache checks the filters both ways and
    // returns the existing entry for a pair it already holds.
    pairs.addOverlappingPair(first, second);
  }
  btOverlappingPairCache& pairs;
};

// The pairs whose padded boxes have come apart.
struct SplitBroadphase::SeparatedPairs final : btOverlapCallback {
  bool processOverlap(btBroadphasePair& pair) override {
    const auto* a = static_cast<const Proxy*>(pair.m_pProxy0);
    const auto* b = static_cast<const Proxy*>(pair.m_pProxy1);
    // True makes the cache remove the pair. The leaves are compared, not the tight boxes, because
    // setAabb starts no search while a box stays inside its leaf: a pair dropped too early would
    // not be found again when the objects close in.
    return !Intersect(a->leaf->volume, b->leaf->volume);
  }
};

SplitBroadphase::SplitBroadphase(StartsPairs startsPairs)
    : startsPairs_(startsPairs), pairs_(std::make_unique<btHashedOverlappingPairCache>()) {}

SplitBroadphase::~SplitBroadphase() = default;

// Group 8 has one bit and goes to shelf 3; group 12 has two and goes to the mixed shelf, 32.
int SplitBroadphase::ShelfOf(const btBroadphaseProxy& proxy) {
  const auto layers = static_cast<std::uint32_t>(proxy.m_collisionFilterGroup);
  if (layers == 0 || proxy.m_collisionFilterMask == 0) return kSilentShelf;
  return std::has_single_bit(layers) ? std::countr_zero(layers) : kMixedShelf;
}

void SplitBroadphase::Place(Proxy& proxy, const btDbvtVolume& box) {
  proxy.shelf = ShelfOf(proxy);
  proxy.leaf = trees_[proxy.kind][proxy.shelf].insert(box, &proxy);
  filled_[proxy.kind] |= std::uint64_t{1} << proxy.shelf;
}

void SplitBroadphase::Unplace(Proxy& proxy) {
  btDbvt& tree = trees_[proxy.kind][proxy.shelf];
  tree.remove(proxy.leaf);
  proxy.leaf = nullptr;
  // An empty tree must lose its bit, since getBroadphaseAabb relies on every visited tree having a
  // root.
  if (!tree.m_root) filled_[proxy.kind] &= ~(std::uint64_t{1} << proxy.shelf);
}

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
  proxy->kind = !object || startsPairs_(*object) ? kStarters : kAnswerers;
  Place(*proxy, btDbvtVolume::FromMM(aabbMin, aabbMax));
  FindPairs(*proxy);
  return proxy;
}

void SplitBroadphase::destroyProxy(btBroadphaseProxy* base, btDispatcher* dispatcher) {
  auto* proxy = static_cast<Proxy*>(base);
  Unplace(*proxy);
  // Its pairs go before the proxy becomes spare, or the next object given this proxy would inherit
  // them.
  pairs_->removeOverlappingPairsContainingProxy(proxy, dispatcher);
  spare_.push_back(proxy);
}

void SplitBroadphase::setAabb(btBroadphaseProxy* base, const btVector3& aabbMin, const btVector3& aabbMax,
                              btDispatcher*) {
  auto& proxy = static_cast<Proxy&>(*base);
  proxy.m_aabbMin = aabbMin;
  proxy.m_aabbMax = aabbMax;
  btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
  if (ShelfOf(proxy) != proxy.shelf) {  // its layers were changed in place
    Unplace(proxy);
    Place(proxy, box);
  } else {
    // A jump is padded as well: a body without colliders has a box of no size, which every move
    // would take clear of an unpadded leaf.
    btDbvt& tree = trees_[proxy.kind][proxy.shelf];
    // A starter leaf padded from 0..1 to -0.05..1.05 still holds the box after a move of 0.04, so
    // nothing changes. A move of 0.06 leaves it; the leaf is then padded round the new box,
    // 0.01..1.11, and partners are sought again.
    if (!tree.update(proxy.leaf, box, proxy.kind == kStarters ? kStarterPadding : kAnswererPadding))
      return;  // still inside its padded box
  }
  FindPairs(proxy);
}

// A starter looks among both kinds, an answerer among the starters; either only on the shelves of
// the layers it collides with, and on the mixed one.
void SplitBroadphase::FindPairs(Proxy& proxy) {
  if (proxy.shelf == kSilentShelf) return;
  // The mask's bits name shelves 0-31 directly. Going through 32 unsigned bits keeps a mask of -1
  // from spreading its sign into bit 33, the silent shelf.
  const std::uint64_t wanted =
      static_cast<std::uint32_t>(proxy.m_collisionFilterMask) | (std::uint64_t{1} << kMixedShelf);
  PairFinder finder(*pairs_);
  for (int kind = kStarters; kind <= (proxy.kind == kStarters ? kAnswerers : kStarters); ++kind)
    for (std::uint64_t shelves = wanted & filled_[kind]; shelves != 0; shelves &= shelves - 1) {
      btDbvt& tree = trees_[kind][std::countr_zero(shelves)];
      tree.collideTTpersistentStack(tree.m_root, proxy.leaf, finder);
    }
}

const btDbvtVolume& SplitBroadphase::LeafOf(const btBroadphaseProxy& proxy) {
  return static_cast<const Proxy&>(proxy).leaf->volume;
}

template <class Self, class Visit>
void SplitBroadphase::ForEachTree(Self& self, Visit visit) {
  for (int kind = kStarters; kind < kKinds; ++kind)
    for (std::uint64_t shelves = self.filled_[kind]; shelves != 0; shelves &= shelves - 1)
      visit(self.trees_[kind][std::countr_zero(shelves)]);
}

void SplitBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
  aabbMin = proxy->m_aabbMin;
  aabbMax = proxy->m_aabbMax;
}

void SplitBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                              const btVector3& aabbMin, const btVector3& aabbMax) {
  RayTester tester(rayCallback);
  ForEachTree(*this, [&](const btDbvt& tree) {
    // rayStack_ serves every ray, so a callback must not cast another ray through this broadphase
    // while one is running.
    tree.rayTestInternal(tree.m_root, rayFrom, rayTo, rayCallback.m_rayDirectionInverse, rayCallback.m_signs,
                         rayCallback.m_lambda_max, aabbMin, aabbMax, rayStack_, tester);
  });
}

void SplitBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) {
  BoxTester tester(callback);
  VisitBox(btDbvtVolume::FromMM(aabbMin, aabbMax), tester);
}

void SplitBroadphase::VisitBox(const btDbvtVolume& box, btDbvt::ICollide& visit) {
  // Leaves are padded, so the visitor can receive objects whose own boxes miss `box`. It must not
  // start another box query, which would reuse boxStack_.
  ForEachTree(*this, [&](const btDbvt& tree) { tree.collideTVNoStackAlloc(tree.m_root, box, boxStack_, visit); });
}

void SplitBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  // One incremental pass per tree and call spreads the rebalancing over many steps.
  ForEachTree(*this, [](btDbvt& tree) { tree.optimizeIncremental(1); });
  if (pairs_->getNumOverlappingPairs() == 0) return;
  SeparatedPairs separated;
  pairs_->processAllOverlappingPairs(&separated, dispatcher);
}

btOverlappingPairCache* SplitBroadphase::getOverlappingPairCache() { return pairs_.get(); }

const btOverlappingPairCache* SplitBroadphase::getOverlappingPairCache() const { return pairs_.get(); }

void SplitBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
  // The first tree replaces the zero box, so the origin is not merged in; with no proxies the
  // result stays that zero box.
  bool any = false;
  btDbvtVolume bounds = btDbvtVolume::FromCR(btVector3(0, 0, 0), 0);
  ForEachTree(*this, [&](const btDbvt& tree) {
    if (any)
      Merge(bounds, tree.m_root->volume, bounds);
    else
      bounds = tree.m_root->volume;
    any = true;
  });
  aabbMin = bounds.Mins();
  aabbMax = bounds.Maxs();
}

}  // namespace engine::detail
