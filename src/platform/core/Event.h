#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Subscription.h"

namespace engine {

// A synchronous multicast event. Handlers run in subscription order over the list as it was
// when Invoke began, so a handler may add or remove handlers (itself included) while running;
// the changes apply from the next Invoke. Adding the same (object, member) twice calls it twice,
// and Remove takes away the most recently added match, one at a time. Subscribe adds a handler
// that its Subscription takes away again (see Subscription.h).
template <class... Args>
class Event {
 public:
  using Function = std::function<void(Args...)>;

  Event() = default;
  // Subscriptions follow the handlers to the event moved to.
  Event(Event&&) noexcept = default;
  Event& operator=(Event&&) noexcept = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  EventToken Add(Function function) { return State().Add(nullptr, {}, std::move(function)); }

  template <class C>
  EventToken Add(C* object, void (C::*member)(Args...)) {
    return State().Add(object, KeyOf(member), [object, member](Args... args) { (object->*member)(args...); });
  }

  [[nodiscard]] Subscription Subscribe(Function function) {
    const EventToken token = Add(std::move(function));
    return Subscription(state_, token);
  }

  template <class C>
  [[nodiscard]] Subscription Subscribe(C* object, void (C::*member)(Args...)) {
    const EventToken token = Add(object, member);
    return Subscription(state_, token);
  }

  void Remove(EventToken token) {
    if (state_) state_->Remove(token);
  }

  template <class C>
  void Remove(C* object, void (C::*member)(Args...)) {
    if (!state_) return;
    const MemberKey key = KeyOf(member);
    state_->RemoveLast([&](const Handler& h) { return h.object == object && h.member == key; });
  }

  // Removes every handler bound to `object` (for subscribers that are going away).
  void RemoveAll(const void* object) {
    if (!state_ || !state_->Contains([&](const Handler& h) { return h.object == object; })) return;
    auto& list = state_->Mutate();
    std::erase_if(list, [&](const Handler& h) { return h.object == object; });
  }

  void Clear() {
    if (state_) state_->handlers.reset();
  }

  void Invoke(Args... args) const {
    if (!state_) return;
    const std::shared_ptr<const std::vector<Handler>> snapshot = state_->handlers;
    if (!snapshot) return;
    for (const Handler& handler : *snapshot) handler.function(args...);
  }
  void operator()(Args... args) const { Invoke(args...); }

  std::size_t Count() const { return state_ && state_->handlers ? state_->handlers->size() : 0; }
  bool Empty() const { return Count() == 0; }

 private:
  using MemberKey = std::array<unsigned char, 2 * sizeof(void*)>;

  struct Handler {
    EventToken token;
    const void* object;
    MemberKey member;
    Function function;
  };

  // Everything the event holds, in one block that its subscriptions watch.
  struct HandlerList final : detail::EventLink {
    std::shared_ptr<std::vector<Handler>> handlers;
    std::uint64_t lastToken = 0;

    EventToken Add(const void* object, const MemberKey& member, Function function) {
      const EventToken token{++lastToken};
      Mutate().push_back({token, object, member, std::move(function)});
      return token;
    }

    void Remove(EventToken token) override {
      RemoveLast([&](const Handler& h) { return h.token == token; });
    }

    bool Holds(EventToken token) const override {
      return Contains([&](const Handler& h) { return h.token == token; });
    }

    // Copy on write: a running Invoke keeps its own snapshot alive.
    std::vector<Handler>& Mutate() {
      if (!handlers || handlers.use_count() > 1) {
        handlers =
            handlers ? std::make_shared<std::vector<Handler>>(*handlers) : std::make_shared<std::vector<Handler>>();
      }
      return *handlers;
    }

    template <class Match>
    bool Contains(Match match) const {
      if (!handlers) return false;
      for (const Handler& h : *handlers)
        if (match(h)) return true;
      return false;
    }

    template <class Match>
    void RemoveLast(Match match) {
      if (!Contains(match)) return;
      auto& list = Mutate();
      for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (match(*it)) {
          list.erase(std::next(it).base());
          return;
        }
      }
    }
  };

  template <class M>
  static MemberKey KeyOf(M member) {
    static_assert(sizeof(M) <= sizeof(MemberKey));
    MemberKey key{};
    std::memcpy(key.data(), &member, sizeof(M));
    return key;
  }

  HandlerList& State() {
    if (!state_) state_ = std::make_shared<HandlerList>();
    return *state_;
  }

  std::shared_ptr<HandlerList> state_;
};

}  // namespace engine
