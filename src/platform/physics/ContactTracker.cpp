#include "platform/physics/ContactTracker.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cassert>

#include "platform/core/Context.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"

namespace engine::detail {

namespace {
// Bullet has one pair of contact callbacks for the process; they go to the tracker of the world
// that is running (worlds step, and remove bodies, while they are current).
int liveTrackers = 0;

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

// Two plain colliders: every point of their manifold names them.
bool Plain(const ObjectInfo& a, const ObjectInfo& b) { return a.collider && b.collider && !a.trigger && !b.trigger; }

template <class Pair>
Pair MakePair(ColliderRecord* x, ColliderRecord* y, const btPersistentManifold* manifold) {
  if (x->order > y->order) std::swap(x, y);
  return Pair{(static_cast<std::uint64_t>(x->order) << 32) | y->order, x, y, manifold};
}

template <class Pairs>
void SortUnique(Pairs& pairs) {
  std::sort(pairs.begin(), pairs.end());
  pairs.erase(std::unique(pairs.begin(), pairs.end(), [](const auto& x, const auto& y) { return x.key == y.key; }),
              pairs.end());
}

template <class Call>
void ForEachReceiver(SceneObject& object, Component::ContactHook hook, Call call) {
  if (!object.Hears(hook)) return;
  // By index: a handler may add components (the list may grow, never shrinks before the sweep).
  for (std::size_t i = 0; i < object.components().size(); ++i) {
    Component* component = object.components()[i].get();
    if (component->Hears(hook) && component->isActiveAndEnabled()) call(*component);
  }
}
}  // namespace

ContactTracker::ContactTracker() {
  Context* context = Context::Current();
  assert(context && !context->Find<ContactTracker>() && "one contact tracker per running world");
  context->Provide<ContactTracker>(this);
  if (liveTrackers++ == 0) {
    gContactStartedCallback = &ContactTracker::Started;
    gContactEndedCallback = &ContactTracker::Ended;
  }
}

ContactTracker::~ContactTracker() {
  if (Context* context = Context::Current(); context && context->Find<ContactTracker>() == this)
    context->Provide<ContactTracker>(nullptr);
  if (--liveTrackers == 0) {
    gContactStartedCallback = nullptr;
    gContactEndedCallback = nullptr;
  }
}

// Manifolds of objects without records (a query's probe, another Bullet world) are none of ours.
void ContactTracker::Started(btPersistentManifold* const& manifold) {
  const ObjectInfo* a = InfoOf(manifold->getBody0());
  const ObjectInfo* b = InfoOf(manifold->getBody1());
  ContactTracker* active = TryCurrent<ContactTracker>();
  if (!active || !a || !b) return;
  if (Plain(*a, *b)) {
    active->changes_.push_back({MakePair<Pair>(a->collider, b->collider, manifold), true,
                                static_cast<std::uint32_t>(active->changes_.size())});
  } else {
    active->watched_.push_back(manifold);
  }
}

void ContactTracker::Ended(btPersistentManifold* const& manifold) {
  const ObjectInfo* a = InfoOf(manifold->getBody0());
  const ObjectInfo* b = InfoOf(manifold->getBody1());
  ContactTracker* active = TryCurrent<ContactTracker>();
  if (!active || !a || !b) return;
  if (Plain(*a, *b)) {
    active->changes_.push_back({MakePair<Pair>(a->collider, b->collider, nullptr), false,
                                static_cast<std::uint32_t>(active->changes_.size())});
  } else {
    const auto found = std::find(active->watched_.begin(), active->watched_.end(), manifold);
    if (found != active->watched_.end()) active->watched_.erase(found);
  }
}

void ContactTracker::Collect() {
  nextTriggers_.clear();
  nextWatchedContacts_.clear();
  for (const btPersistentManifold* manifold : watched_) ReadManifold(*manifold);
  SortUnique(nextTriggers_);
  SortUnique(nextWatchedContacts_);
  const std::size_t first = events_.size();
  CompareTriggers();
  CompareWatchedContacts();
  ApplyChanges();
  // A sort that needs no buffer: a pair has one event per step.
  std::sort(events_.begin() + static_cast<std::ptrdiff_t>(first), events_.end(),
            [](const Event& x, const Event& y) { return x.key < y.key || (x.key == y.key && x.kind < y.kind); });
  std::swap(triggers_, nextTriggers_);
  std::swap(watchedContacts_, nextWatchedContacts_);
}

// A trigger overlaps where a point lies inside; a body of several parts touches with each part
// that has a point.
void ContactTracker::ReadManifold(const btPersistentManifold& manifold) {
  const ObjectInfo& first = *InfoOf(manifold.getBody0());
  const ObjectInfo& second = *InfoOf(manifold.getBody1());
  const bool trigger = first.trigger || second.trigger;
  std::vector<Pair>& into = trigger ? nextTriggers_ : nextWatchedContacts_;
  for (int p = 0; p < manifold.getNumContacts(); ++p) {
    const btManifoldPoint& point = manifold.getContactPoint(p);
    if (trigger && point.getDistance() > 0.0f) continue;
    ColliderRecord* x = PartOf(first, point.m_index0);
    ColliderRecord* y = PartOf(second, point.m_index1);
    if (x && y) into.push_back(MakePair<Pair>(x, y, &manifold));
  }
}

void ContactTracker::CompareTriggers() {
  std::size_t before = 0;
  std::size_t now = 0;
  while (before < triggers_.size() || now < nextTriggers_.size()) {
    if (now == nextTriggers_.size() || (before < triggers_.size() && triggers_[before].key < nextTriggers_[now].key)) {
      events_.emplace_back(Kind::TriggerExit, triggers_[before++]);
    } else if (before == triggers_.size() || nextTriggers_[now].key < triggers_[before].key) {
      events_.emplace_back(Kind::TriggerEnter, nextTriggers_[now++]);
    } else {
      events_.emplace_back(Kind::TriggerStay, nextTriggers_[now++]);
      ++before;
    }
  }
}

void ContactTracker::CompareWatchedContacts() {
  std::size_t before = 0;
  for (const Pair& pair : nextWatchedContacts_) {
    while (before < watchedContacts_.size() && watchedContacts_[before].key < pair.key) ++before;
    if (before < watchedContacts_.size() && watchedContacts_[before].key == pair.key) continue;
    events_.push_back(ContactEvent(pair));
  }
}

// A plain pair touches anew when, since the last collection, its first change started a touch and
// its last one did too: a manifold that lost its points and regained them (its body rebuilt, say)
// stayed in touch.
void ContactTracker::ApplyChanges() {
  std::sort(changes_.begin(), changes_.end(), [](const Change& x, const Change& y) {
    return x.pair.key < y.pair.key || (x.pair.key == y.pair.key && x.sequence < y.sequence);
  });
  for (std::size_t i = 0; i < changes_.size();) {
    std::size_t last = i;
    while (last + 1 < changes_.size() && changes_[last + 1].pair.key == changes_[i].pair.key) ++last;
    if (changes_[i].touching && changes_[last].touching) events_.push_back(ContactEvent(changes_[last].pair));
    i = last + 1;
  }
  changes_.clear();
}

// The pair's points as seen from `a`; a compound body's manifold also holds other parts' points.
ContactTracker::Event ContactTracker::ContactEvent(const Pair& pair) const {
  Event event(Kind::ContactEnter, pair);
  const btPersistentManifold& manifold = *pair.manifold;
  const ObjectInfo& first = *InfoOf(manifold.getBody0());
  const ObjectInfo& second = *InfoOf(manifold.getBody1());
  for (int p = 0; p < manifold.getNumContacts() && event.pointCount < Contact::kMaxPoints; ++p) {
    const btManifoldPoint& point = manifold.getContactPoint(p);
    const ColliderRecord* x = PartOf(first, point.m_index0);
    const ColliderRecord* y = PartOf(second, point.m_index1);
    const bool aFirst = x == pair.a && y == pair.b;
    if (!aFirst && !(x == pair.b && y == pair.a)) continue;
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
  const Component::ContactHook hook = kind == Kind::TriggerEnter  ? Component::kTriggerEnterHook
                                      : kind == Kind::TriggerStay ? Component::kTriggerStayHook
                                      : kind == Kind::TriggerExit ? Component::kTriggerExitHook
                                                                  : Component::kContactEnterHook;
  SceneObject& object = own.sceneObject();
  SceneObject* bodyObject = self.body && self.body->rigidbody ? &self.body->rigidbody->sceneObject() : nullptr;
  ForEachReceiver(object, hook, call);
  if (bodyObject && bodyObject != &object) ForEachReceiver(*bodyObject, hook, call);
}

// Touches reported since the last collection go with the collider, so that coming back it
// touches anew.
void ContactTracker::Remove(ColliderRecord& record, bool notify) {
  const auto involves = [&](const Pair& pair) { return pair.a == &record || pair.b == &record; };
  std::erase_if(changes_, [&](const Change& change) { return involves(change.pair); });
  std::erase_if(watchedContacts_, involves);
  // The kept buffer is borrowed, since an exit's handler may remove another collider meanwhile.
  std::vector<ColliderRecord*> others = std::move(removedPartners_);
  others.clear();
  std::erase_if(triggers_, [&](const Pair& pair) {
    if (!involves(pair)) return false;
    others.push_back(pair.a == &record ? pair.b : pair.a);
    return true;
  });
  if (notify) Notify(record, others);
  removedPartners_ = std::move(others);
}

void ContactTracker::Notify(ColliderRecord& record, const std::vector<ColliderRecord*>& others) {
  for (ColliderRecord* other : others) {
    if (dispatching_) {
      Event exit(Kind::TriggerExit, MakePair<Pair>(other, &record, nullptr), true);
      exit.a = other;
      exit.b = &record;
      events_.push_back(exit);
    } else if (Live(other) && record.collider) {
      Send(Kind::TriggerExit, *other, record, nullptr, true);
    }
  }
}

}  // namespace engine::detail
