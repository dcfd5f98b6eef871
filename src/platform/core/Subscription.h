#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// Token returned by Event::Add for a free handler, used to remove it again.
struct EventToken {
  std::uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  bool operator==(const EventToken&) const = default;
};

template <class... Args>
class Event;

namespace detail {

// What a subscription sees of its event, whatever the event's arguments. It lives exactly as long
// as the event, so a subscription that outlives its event finds it gone and leaves it alone.
class EventLink {
 public:
  virtual void Remove(EventToken token) = 0;
  virtual bool Holds(EventToken token) const = 0;

 protected:
  ~EventLink() = default;
};

}  // namespace detail

// One handler on one event, taken off again when the subscription is reset, assigned over or
// destroyed. Safe in any order of destruction: an event gone first (a static event at exit, the
// event of an object destroyed before the subscriber) is simply not touched. Reset during an
// Invoke follows the event's rule: the handler still runs in that pass if it had not yet.
class Subscription {
 public:
  Subscription() = default;
  ~Subscription() { Reset(); }

  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  Subscription(Subscription&& other) noexcept
      : event_(std::move(other.event_)), token_(std::exchange(other.token_, EventToken{})) {}
  // Releases the handler held so far, then takes over the other's.
  Subscription& operator=(Subscription&& other) noexcept {
    if (this == &other) return *this;
    Reset();
    event_ = std::move(other.event_);
    token_ = std::exchange(other.token_, EventToken{});
    return *this;
  }

  void Reset() {
    if (const std::shared_ptr<detail::EventLink> event = event_.lock()) event->Remove(token_);
    event_.reset();
    token_ = EventToken{};
  }

  // The handler is still on an event that still exists (not reset, nor removed from the event by
  // other means).
  bool IsSubscribed() const {
    const std::shared_ptr<detail::EventLink> event = event_.lock();
    return event && event->Holds(token_);
  }
  explicit operator bool() const { return IsSubscribed(); }

 private:
  template <class... Args>
  friend class Event;

  Subscription(std::weak_ptr<detail::EventLink> event, EventToken token) : event_(std::move(event)), token_(token) {}

  std::weak_ptr<detail::EventLink> event_;
  EventToken token_;
};

// The subscriptions of one owner, all released together: when the owner (and this list with it)
// is destroyed, or on Clear.
class Subscriptions {
 public:
  Subscriptions& Add(Subscription subscription) {
    list_.push_back(std::move(subscription));
    return *this;
  }
  void Clear() { list_.clear(); }
  std::size_t size() const { return list_.size(); }
  bool empty() const { return list_.empty(); }

 private:
  std::vector<Subscription> list_;
};

}  // namespace engine
