#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace engine {

// An editor-configured list of calls (a button's click, a zone's unlock, an animation event).
// Calls run in order; one whose target has been destroyed is skipped. Invoke walks the list as
// it was when it began, so a call may add, remove or clear calls, or destroy the list itself.
// Copies share the calls until one of them changes.
class CallbackList {
 public:
  // The copy of an object in a clone, or the object itself when it lies outside the clone.
  using Remap = std::function<Object*(Object*)>;
  // Makes the same call for `target` (the original target's copy in a clone, or the original
  // target), with any object argument passed through `remap`. Empty when it cannot.
  using Rebinder = std::function<std::function<void()>(Object& target, const Remap& remap)>;

  struct Call {
    Ref<Object> target;  // for liveness only
    std::string name;    // the operation, as data files name it
    std::function<void()> run;
    Rebinder rebind;  // empty for calls made in code: clones keep the original target
  };

  void Add(Object& target, std::string name, std::function<void()> run, Rebinder rebind = {});
  void Clear() { calls_.reset(); }

  std::size_t Count() const { return calls_ ? calls_->size() : 0; }
  bool Empty() const { return Count() == 0; }
  const Call& operator[](std::size_t index) const { return (*calls_)[index]; }

  void Invoke() const;

 private:
  std::shared_ptr<std::vector<Call>> calls_;
};

}  // namespace engine
