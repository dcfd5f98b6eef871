#pragma once
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/scene/NodeRef.h"

namespace engine {

// How a pool holds its objects across frames: components and scene objects by Ref, nodes through
// their scene object.
template <class T>
struct PoolHandle {
  using type = Ref<T>;
};
template <>
struct PoolHandle<Node> {
  using type = NodeRef;
};

// Objects that come and go many times a level: taken from a pool, given back, never destroyed.
// Get hands out the most recently released object, or a new one from the create action when none
// is inside; releasing an object that is already inside is refused with an error.
template <class T>
class ObjectPool {
 public:
  using Handle = typename PoolHandle<T>::type;

  static constexpr const char* kAlreadyReleased = "ObjectPool: the object is already in its pool; release refused";

  struct Actions {
    std::function<T*()> create;
    std::function<void(T&)> onGet;
    std::function<void(T&)> onRelease;
  };

  ObjectPool() = default;
  // Starts empty, with room for `defaultCapacity` objects; keeps at most `maxSize` inside.
  ObjectPool(Actions actions, int defaultCapacity, int maxSize) : actions_(std::move(actions)), maxSize_(maxSize) {
    inactive_.reserve(static_cast<std::size_t>(std::max(defaultCapacity, 0)));
  }

  // Nothing when the pool is empty and the create action makes nothing.
  T* Get() {
    T* item = TakeInactive();
    if (!item) {
      item = actions_.create ? actions_.create() : nullptr;
      if (!item) return nullptr;
      ++countAll_;
    }
    if (actions_.onGet) actions_.onGet(*item);
    return item;
  }

  // A full pool lets the object go after its release action: it stays in the scene as that left it.
  void Release(T& item) {
    if (Contains(item)) {
      Log::Error(kAlreadyReleased);
      return;
    }
    if (actions_.onRelease) actions_.onRelease(item);
    if (CountInactive() < maxSize_) inactive_.emplace_back(&item);
  }

  int CountInactive() const { return static_cast<int>(inactive_.size()); }
  // Objects the create action has made.
  int CountAll() const { return countAll_; }

 private:
  // An object destroyed while inside is skipped and forgotten.
  T* TakeInactive() {
    while (!inactive_.empty()) {
      T* item = inactive_.back().get();
      inactive_.pop_back();
      if (item) return item;
    }
    return nullptr;
  }

  bool Contains(const T& item) const {
    return std::any_of(inactive_.begin(), inactive_.end(), [&item](const Handle& held) { return held.get() == &item; });
  }

  Actions actions_;
  int maxSize_ = 0;
  int countAll_ = 0;
  std::vector<Handle> inactive_;
};

}  // namespace engine
