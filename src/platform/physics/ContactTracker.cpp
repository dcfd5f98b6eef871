#include "platform/physics/ContactTracker.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"

namespace engine::detail {

namespace {
// Solid shapes count as touching from this close, so that a body resting on another does not
// flicker in and out of contact. Triggers need a true overlap.
constexpr float kContactOffset = 0.01f;
constexpr float kTriggerOffset = 0.0f;

const ObjectInfo* InfoOf(const btCollisionObject* object) {
  return static_cast<const ObjectInfo*>(object->getUserPointer());
}

// The collider of an object's part `index` (a compound body's child).
ColliderRecord* PartOf(const ObjectInfo& info, int index) {
  if (info.collider) return info.collider;
  if (!info.body || index < 0 || index >= static_cast<int>(info.body->solids.size())) return nullptr;
  return info.body->solids[static_cast<std::size_t>(index)];
}

bool Live(const ColliderRecord* record) {
  return record && record->collider && record->enabled && record->collider->IsAlive();
}

template <class Call>
void ForEachReceiver(SceneObject& object, Call call) {
  // By index: a handler may add components (the list may grow, never shrinks before the sweep).
  for (std::size_t i = 0; i < object.components().size(); ++i) {
    Component* component = object.components()[i].get();
    if (component->isActiveAndEnabled()) call(*component);
  }
}
}  // namespace

void ContactTracker::Collect(btDispatcher& dispatcher) {
  nextTriggers_.clear();
  nextContacts_.clear();
  const int count = dispatcher.getNumManifolds();
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
    if (manifold->getNumContacts() > 0) ReadManifold(*manifold);
  }
  for (std::vector<Pair>* pairs : {&nextTriggers_, &nextContacts_}) {
    std::sort(pairs->begin(), pairs->end());
    pairs->erase(std::unique(pairs->begin(), pairs->end(), [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                 pairs->end());
  }
  CompareTriggers();
  CompareContacts();
  std::swap(triggers_, nextTriggers_);
  std::swap(contacts_, nextContacts_);
}

void ContactTracker::ReadManifold(const btPersistentManifold& manifold) {
  const ObjectInfo* first = InfoOf(manifold.getBody0());
  const ObjectInfo* second = InfoOf(manifold.getBody1());
  if (!first || !second) return;
  const bool trigger = first->trigger || second->trigger;
  const float reach = trigger ? kTriggerOffset : kContactOffset;
  std::vector<Pair>& into = trigger ? nextTriggers_ : nextContacts_;
  const bool single = first->collider && second->collider;
  for (int p = 0; p < manifold.getNumContacts(); ++p) {
    const btManifoldPoint& point = manifold.getContactPoint(p);
    if (point.getDistance() > reach) continue;
    ColliderRecord* x = PartOf(*first, point.m_index0);
    ColliderRecord* y = PartOf(*second, point.m_index1);
    if (x && y) Add(into, x, y, manifold);
    if (single) break;  // every point names the same pair
  }
}

void ContactTracker::Add(std::vector<Pair>& into, ColliderRecord* x, ColliderRecord* y,
                         const btPersistentManifold& manifold) {
  if (x->order > y->order) std::swap(x, y);
  into.push_back({(static_cast<std::uint64_t>(x->order) << 32) | y->order, x, y, &manifold});
}

void ContactTracker::CompareTriggers() {
  std::size_t before = 0;
  std::size_t now = 0;
  while (before < triggers_.size() || now < nextTriggers_.size()) {
    if (now == nextTriggers_.size() || (before < triggers_.size() && triggers_[before].key < nextTriggers_[now].key)) {
      events_.push_back({Kind::TriggerExit, triggers_[before].a, triggers_[before].b});
      ++before;
    } else if (before == triggers_.size() || nextTriggers_[now].key < triggers_[before].key) {
      events_.push_back({Kind::TriggerEnter, nextTriggers_[now].a, nextTriggers_[now].b});
      ++now;
    } else {
      events_.push_back({Kind::TriggerStay, nextTriggers_[now].a, nextTriggers_[now].b});
      ++before;
      ++now;
    }
  }
}

void ContactTracker::CompareContacts() {
  std::size_t before = 0;
  for (const Pair& pair : nextContacts_) {
    while (before < contacts_.size() && contacts_[before].key < pair.key) ++before;
    if (before < contacts_.size() && contacts_[before].key == pair.key) continue;
    events_.push_back(ContactEvent(pair));
  }
}

// The pair's points as seen from `a`; a compound body's manifold also holds other parts' points.
ContactTracker::Event ContactTracker::ContactEvent(const Pair& pair) const {
  Event event{Kind::ContactEnter, pair.a, pair.b};
  const btPersistentManifold& manifold = *pair.manifold;
  const ObjectInfo* first = InfoOf(manifold.getBody0());
  const ObjectInfo* second = InfoOf(manifold.getBody1());
  for (int p = 0; p < manifold.getNumContacts() && event.pointCount < Contact::kMaxPoints; ++p) {
    const btManifoldPoint& point = manifold.getContactPoint(p);
    const ColliderRecord* x = PartOf(*first, point.m_index0);
    const ColliderRecord* y = PartOf(*second, point.m_index1);
    const bool aFirst = x == pair.a && y == pair.b;
    if (!aFirst && !(x == pair.b && y == pair.a)) continue;
    if (point.getDistance() > kContactOffset) continue;
    const Vec3 onFirst = FromBullet(point.getPositionWorldOnA());
    const Vec3 onSecond = FromBullet(point.getPositionWorldOnB());
    const Vec3 normal = FromBullet(point.m_normalWorldOnB);  // from the second towards the first
    event.points[event.pointCount++] = aFirst ? RawPoint{onFirst, onSecond, normal, point.getDistance()}
                                              : RawPoint{onSecond, onFirst, -normal, point.getDistance()};
  }
  return event;
}

void ContactTracker::Dispatch() {
  dispatching_ = true;
  // By index and by copy: handlers that end overlaps append their exits.
  for (std::size_t i = 0; i < events_.size(); ++i) {
    const Event event = events_[i];
    Deliver(event);
  }
  events_.clear();
  dispatching_ = false;
}

// An exit goes out even when a side left meanwhile (leaving found no overlap to end); the
// records outlive the dispatch, though a component may not.
void ContactTracker::Deliver(const Event& event) {
  if (event.kind != Kind::TriggerExit && (!Live(event.a) || !Live(event.b))) return;
  if (!event.a->collider || !event.b->collider) return;
  Send(event.kind, *event.a, *event.b, &event, true);
  if (!event.toA && event.a->collider && event.b->collider) Send(event.kind, *event.b, *event.a, &event, false);
}

void ContactTracker::Send(Kind kind, ColliderRecord& self, ColliderRecord& other, const Event* event, bool selfIsA) {
  Collider& own = *self.collider;
  Collider& theirs = *other.collider;
  Contact contact;
  if (kind == Kind::ContactEnter) {
    contact.collider = &theirs;
    contact.rigidbody = other.body ? other.body->rigidbody : nullptr;
    contact.thisCollider = &own;
    contact.pointCount = event->pointCount;
    for (int p = 0; p < event->pointCount; ++p) {
      const RawPoint& raw = event->points[p];
      contact.points[p] = {(raw.onA + raw.onB) * 0.5f, selfIsA ? raw.normalOnB : -raw.normalOnB, raw.distance};
    }
  }
  const auto call = [&](Component& receiver) {
    switch (kind) {
      case Kind::TriggerEnter:
        receiver.OnTriggerEnter(theirs);
        break;
      case Kind::TriggerStay:
        receiver.OnTriggerStay(theirs);
        break;
      case Kind::TriggerExit:
        receiver.OnTriggerExit(theirs);
        break;
      case Kind::ContactEnter:
        receiver.OnContactEnter(contact);
        break;
    }
  };
  SceneObject& object = own.sceneObject();
  SceneObject* bodyObject = self.body && self.body->rigidbody ? &self.body->rigidbody->sceneObject() : nullptr;
  ForEachReceiver(object, call);
  if (bodyObject && bodyObject != &object) ForEachReceiver(*bodyObject, call);
}

void ContactTracker::Remove(ColliderRecord& record, bool notify) {
  std::vector<ColliderRecord*> others;
  std::erase_if(triggers_, [&](const Pair& pair) {
    if (pair.a != &record && pair.b != &record) return false;
    others.push_back(pair.a == &record ? pair.b : pair.a);
    return true;
  });
  std::erase_if(contacts_, [&](const Pair& pair) { return pair.a == &record || pair.b == &record; });
  if (!notify) return;
  for (ColliderRecord* other : others) {
    if (dispatching_) {
      events_.emplace_back(Kind::TriggerExit, other, &record, true);
    } else if (Live(other) && record.collider) {
      Send(Kind::TriggerExit, *other, record, nullptr, true);
    }
  }
}

}  // namespace engine::detail
