/*
 * Decides which broadphase pairs the simulation keeps, and counts them for each body. RefreshInfo
 * writes the layers, mask and state of a collider or body into its ObjectInfo and copies the layer
 * bits to its proxy. PairFilter tests the proxy bits first and the ObjectInfo after, while
 * PairCounter follows pairs as they come and go. The filter reads only these copies, so
 * RefreshInfo has to run again when a layer, a matrix row, the trigger flag or the kinematic state
 * changes.
 */
#include "platform/physics/PairFilter.h"

#include <btBulletDynamicsCommon.h>

#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/PoseSync.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"

namespace engine::detail {

namespace {

const ObjectInfo* InfoOf(const btBroadphaseProxy* proxy) {
  return static_cast<const ObjectInfo*>(static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
}

bool ShouldPair(const ObjectInfo& a, const ObjectInfo& b) {
  if (a.body && a.body == b.body) return false;
  if (!a.body && !b.body) return false;
  // Kinematic against static, or against another kinematic, stops here when both are solid; with a
  // trigger on either side it goes on to the layers.
  if (!a.trigger && !b.trigger && !a.dynamic && !b.dynamic) return false;
  return (a.collides & b.layers) != 0 && (b.collides & a.layers) != 0;
}

bool LayersMeet(const btBroadphaseProxy& a, const btBroadphaseProxy& b) {
  return (a.m_collisionFilterGroup & b.m_collisionFilterMask) != 0 &&
         (b.m_collisionFilterGroup & a.m_collisionFilterMask) != 0;
}

void SetProxyFilter(btCollisionObject* object, const ObjectInfo& info) {
  // An object outside the broadphase has no proxy yet, so then only its info is up to date.
  if (btBroadphaseProxy* proxy = object ? object->getBroadphaseHandle() : nullptr) {
    proxy->m_collisionFilterGroup = FilterBits(info.layers);
    proxy->m_collisionFilterMask = FilterBits(info.collides);
  }
}

// The record of the body whose own object the proxy is (not one of its triggers).
BodyRecord* BodyOf(const btBroadphaseProxy& proxy) {
  const auto* object = static_cast<const btCollisionObject*>(proxy.m_clientObject);
  const auto* info = object ? static_cast<const ObjectInfo*>(object->getUserPointer()) : nullptr;
  BodyRecord* body = info ? info->body : nullptr;
  // A trigger's info names its body too, so comparing the objects keeps trigger pairs out of the
  // body's count.
  return body && body->rb.get() == object ? body : nullptr;
}

}  // namespace

// The mask wraps any number into 0 to 31 (33 becomes 1), so shifts and row lookups stay in range.
// It relies on kCount being a power of two.
int LayerOf(const SceneObject& object) { return object.layer() & (Layers::kCount - 1); }

// Layer 31 lands on the sign bit; the filters only test for nonzero, so a negative value works as
// well.
int FilterBits(std::uint32_t layers) { return static_cast<int>(layers); }

bool StartsPairs(const btCollisionObject& object) {
  const auto* info = static_cast<const ObjectInfo*>(object.getUserPointer());
  return !info || info->trigger || info->dynamic;
}

void RefreshInfo(ColliderRecord& record, const CollisionRows& collides) {
  record.info.collider = &record;
  record.info.order = record.order;
  record.info.body = record.body;
  record.info.layers = Layers::Bit(record.layer);
  record.info.collides = collides[static_cast<std::size_t>(record.layer)];
  record.info.trigger = record.collider && record.collider->isTrigger();
  record.info.dynamic = record.body && !record.body->rigidbody->isKinematic();
  SetProxyFilter(record.object.get(), record.info);
}

// A body collides with the layers of all its solid parts. One without any (its colliders off, or
// only triggers, which travel on their own) pairs with nothing: it has nothing to touch with.
void RefreshInfo(BodyRecord& record, const CollisionRows& collides) {
  // Only a body with one plain solid can name its collider here; otherwise it stays null.
  const bool single = record.solids.size() == 1 && !record.compounded;
  record.info.collider = single ? record.solids.front() : nullptr;
  record.info.order = single ? record.solids.front()->order : 0;
  record.info.body = &record;
  record.info.layers = 0;
  record.info.collides = 0;
  // Solids on layers 0 and 4 give layers 0x11, and collides becomes the union of both rows, so a
  // pair may pass for one part's sake alone.
  for (const ColliderRecord* part : record.solids) {
    record.info.layers |= Layers::Bit(part->layer);
    record.info.collides |= collides[static_cast<std::size_t>(part->layer)];
  }
  record.info.trigger = false;
  record.info.dynamic = !record.rigidbody->isKinematic();
  SetProxyFilter(record.rb.get(), record.info);
  record.leafKnown = false;  // a proxy refreshed after this is a new one
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* first, btBroadphaseProxy* second) const {
  if (!LayersMeet(*first, *second)) return false;
  const ObjectInfo* a = InfoOf(first);
  const ObjectInfo* b = InfoOf(second);
  return a && b && ShouldPair(*a, *b);
}

btBroadphasePair* PairCounter::addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) {
  for (btBroadphaseProxy* proxy : {a, b})
    if (BodyRecord* body = BodyOf(*proxy)) {
      ++body->pairs;
      PoseSync::Place(*body);
    }
  return nullptr;
}

void* PairCounter::removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher*) {
  // Mirrors the add, so BodyOf must still find the same body when its pairs are removed, or the
  // count would drift.
  for (btBroadphaseProxy* proxy : {a, b})
    if (BodyRecord* body = BodyOf(*proxy)) --body->pairs;
  return nullptr;
}

}  // namespace engine::detail
