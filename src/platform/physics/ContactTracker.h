#pragma once
// Trigger and contact events of the physics world. Internal to the physics module.
#include <cstdint>
#include <vector>

#include "platform/physics/Contact.h"
#include "platform/physics/PhysicsRecords.h"

class btDispatcher;
class btPersistentManifold;

namespace engine::detail {

// Finds the touching collider pairs after each step, compares them with those of the step before
// and delivers enter, stay and exit of triggers and enter of contacts to the components of both
// sides (and of their bodies' objects). A pair's events go out in the order of the pair's
// colliders' creation.
class ContactTracker {
 public:
  // Reads the manifolds of the step just taken and queues its events.
  void Collect(btDispatcher& dispatcher);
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
  struct RawPoint {
    Vec3 onA{0.0f}, onB{0.0f}, normalOnB{0.0f};  // normalOnB points from b's surface towards a
    float distance = 0.0f;
  };
  struct Event {
    Event(Kind kind, ColliderRecord* a, ColliderRecord* b, bool toA = false) : kind(kind), a(a), b(b), toA(toA) {}
    Kind kind;
    ColliderRecord* a;
    ColliderRecord* b;
    bool toA;  // only a's side hears it (b left the simulation)
    int pointCount = 0;
    RawPoint points[Contact::kMaxPoints]{};
  };

  void ReadManifold(const btPersistentManifold& manifold);
  void Add(std::vector<Pair>& into, ColliderRecord* x, ColliderRecord* y, const btPersistentManifold& manifold);
  void CompareTriggers();
  void CompareContacts();
  Event ContactEvent(const Pair& pair) const;
  void Deliver(const Event& event);
  static void Send(Kind kind, ColliderRecord& self, ColliderRecord& other, const Event* event, bool selfIsA);

  std::vector<Pair> triggers_;  // overlapping after the latest step, by key
  std::vector<Pair> contacts_;
  std::vector<Pair> nextTriggers_;
  std::vector<Pair> nextContacts_;
  std::vector<Event> events_;
  bool dispatching_ = false;
};

}  // namespace engine::detail
