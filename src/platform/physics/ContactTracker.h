#pragma once
// Trigger and contact events of the physics world. Internal to the physics module.
#include <cstdint>
#include <vector>

#include "platform/physics/Contact.h"
#include "platform/physics/PhysicsRecords.h"

class btPersistentManifold;

namespace engine::detail {

// Delivers enter, stay and exit of triggers and enter of contacts to the components of both sides
// (and of their bodies' objects) after each step; the events of a step go out in the order of the
// pairs' colliders' creation.
//
// Bullet reports when a pair's manifold gains its first contact point and loses its last one. Two
// plain solid colliders touch while their manifold keeps points, so their contacts cost nothing
// per step but those reports. Manifolds with a trigger (which needs a true overlap) or a body of
// several colliders (whose points name different colliders) are read point by point each step.
// One tracker exists at a time: it owns Bullet's global manifold callbacks.
class ContactTracker {
 public:
  ContactTracker();
  ~ContactTracker();
  ContactTracker(const ContactTracker&) = delete;
  ContactTracker& operator=(const ContactTracker&) = delete;

  // Queues the events of the step just taken.
  void Collect();
  // Delivers the queued events. Handlers may destroy, disable or move anything: an event whose
  // collider left before it came up is dropped (its exits went out as it left); one that started
  // reaches both sides, and exits caused by its handlers follow it.
  void Dispatch();
  // The collider leaves the simulation: each overlap it had ends now, and with `notify` the other
  // side of each trigger overlap gets its exit (at once, or after the event being delivered).
  void Remove(ColliderRecord& record, bool notify);
  bool dispatching() const { return dispatching_; }

 private:
  enum class Kind : std::uint8_t { TriggerEnter, TriggerStay, TriggerExit, ContactEnter };
  struct Pair {
    std::uint64_t key;
    ColliderRecord* a;  // the earlier created
    ColliderRecord* b;
    const btPersistentManifold* manifold;
    bool operator<(const Pair& other) const { return key < other.key; }
  };
  // A plain pair's manifold gained its first point or lost its last, in the order Bullet said so.
  struct Change {
    Pair pair;
    bool touching;
    std::uint32_t sequence;  // keeps a pair's changes in order through the sort
  };
  struct RawPoint {
    Vec3 onA{0.0f}, onB{0.0f}, normalOnB{0.0f};  // normalOnB points from b's surface towards a
    float distance = 0.0f;
  };
  struct Event {
    Event(Kind kind, const Pair& pair, bool toA = false) : kind(kind), key(pair.key), a(pair.a), b(pair.b), toA(toA) {}
    Kind kind;
    std::uint64_t key;
    ColliderRecord* a;
    ColliderRecord* b;
    bool toA;  // only a's side hears it (b left the simulation)
    int pointCount = 0;
    RawPoint points[Contact::kMaxPoints]{};
  };

  static void Started(btPersistentManifold* const& manifold);
  static void Ended(btPersistentManifold* const& manifold);
  void ReadManifold(const btPersistentManifold& manifold);
  void CompareTriggers();
  void CompareWatchedContacts();
  void ApplyChanges();
  Event ContactEvent(const Pair& pair) const;
  void Deliver(const Event& event);
  // The exits of the trigger overlaps a leaving collider had with `others`.
  void Notify(ColliderRecord& record, const std::vector<ColliderRecord*>& others);
  static void Send(Kind kind, ColliderRecord& self, ColliderRecord& other, const Event* event, bool selfIsA);

  std::vector<const btPersistentManifold*> watched_;  // with a trigger or a body of several parts
  std::vector<Change> changes_;                       // since the last collection
  std::vector<Pair> triggers_;                        // overlapping after the latest step, by key
  std::vector<Pair> watchedContacts_;
  std::vector<Pair> nextTriggers_;
  std::vector<Pair> nextWatchedContacts_;
  std::vector<Event> events_;
  std::vector<ColliderRecord*> removedPartners_;  // kept buffer for Remove
  bool dispatching_ = false;
};

}  // namespace engine::detail
