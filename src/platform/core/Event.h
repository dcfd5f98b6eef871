#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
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

// A synchronous multicast event. Handlers run in subscription order over the list as it was
// when Invoke began, so a handler may add or remove handlers (itself included) while running;
// the changes apply from the next Invoke. Adding the same (object, member) twice calls it twice,
// and Remove takes away the most recently added match, one at a time.
template <class... Args>
class Event {
 public:
  using Function = std::function<void(Args...)>;

  EventToken Add(Function function) {
    const EventToken token{++lastToken_};
    Mutate().push_back({token, nullptr, {}, std::move(function)});
    return token;
  }

  template <class C>
  EventToken Add(C* object, void (C::*member)(Args...)) {
    const EventToken token{++lastToken_};
    Mutate().push_back({token, object, KeyOf(member), [object, member](Args... args) { (object->*member)(args...); }});
    return token;
  }

  void Remove(EventToken token) {
    RemoveLast([&](const Handler& h) { return h.token == token; });
  }

  template <class C>
  void Remove(C* object, void (C::*member)(Args...)) {
    const MemberKey key = KeyOf(member);
    RemoveLast([&](const Handler& h) { return h.object == object && h.member == key; });
  }

  // Removes every handler bound to `object` (for subscribers that are going away).
  void RemoveAll(const void* object) {
    if (!Contains([&](const Handler& h) { return h.object == object; })) return;
    auto& list = Mutate();
    std::erase_if(list, [&](const Handler& h) { return h.object == object; });
  }

  void Clear() { handlers_.reset(); }

  void Invoke(Args... args) const {
    const std::shared_ptr<const std::vector<Handler>> snapshot = handlers_;
    if (!snapshot) return;
    for (const Handler& handler : *snapshot) handler.function(args...);
  }
  void operator()(Args... args) const { Invoke(args...); }

  std::size_t Count() const { return handlers_ ? handlers_->size() : 0; }
  bool Empty() const { return Count() == 0; }

 private:
  using MemberKey = std::array<unsigned char, 2 * sizeof(void*)>;

  struct Handler {
    EventToken token;
    const void* object;
    MemberKey member;
    Function function;
  };

  template <class M>
  static MemberKey KeyOf(M member) {
    static_assert(sizeof(M) <= sizeof(MemberKey));
    MemberKey key{};
    std::memcpy(key.data(), &member, sizeof(M));
    return key;
  }

  // Copy on write: a running Invoke keeps its own snapshot alive.
  std::vector<Handler>& Mutate() {
    if (!handlers_ || handlers_.use_count() > 1) {
      handlers_ =
          handlers_ ? std::make_shared<std::vector<Handler>>(*handlers_) : std::make_shared<std::vector<Handler>>();
    }
    return *handlers_;
  }

  template <class Match>
  bool Contains(Match match) const {
    if (!handlers_) return false;
    for (const Handler& h : *handlers_)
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

  std::shared_ptr<std::vector<Handler>> handlers_;
  std::uint64_t lastToken_ = 0;
};

}  // namespace engine
