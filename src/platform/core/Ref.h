#pragma once
#include <cstdint>
#include <type_traits>

#include "platform/core/Object.h"

namespace engine {

// A handle to an engine object that reads empty once the object is destroyed.
// Hold these across frames; raw pointers live for one call.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) {  // NOLINT: implicit by design, like a pointer
    if (object) {
      slot_ = object->HandleSlot();
      generation_ = object->HandleGeneration();
    }
  }
  Ref(T& object) : Ref(&object) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  T* get() const {
    if (generation_ == 0) return nullptr;
    return static_cast<T*>(handles::Resolve(slot_, generation_));
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& other) const { return slot_ == other.slot_ && generation_ == other.generation_; }
  bool operator==(const T* object) const { return get() == object; }

  void reset() { generation_ = 0; }

 private:
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace engine
