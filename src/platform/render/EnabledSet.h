#pragma once
#include <cstddef>
#include <vector>

namespace engine {

// The enabled members of a component type, for the renderer to walk without searching the
// scene: adding and removing are O(1), the order is arbitrary. Each member owns a Slot.
template <class T>
class EnabledSet {
 public:
  class Slot {
   public:
    bool inSet() const { return index_ != kNone; }
    // Leaves the set the member is in, if any.
    void Leave() {
      if (set_) set_->Remove(*this);
    }

   private:
    friend class EnabledSet;
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t index_ = kNone;
    EnabledSet* set_ = nullptr;
  };

  void Add(T* item, Slot& slot) {
    if (slot.inSet()) return;
    slot.index_ = items_.size();
    slot.set_ = this;
    items_.push_back(item);
    slots_.push_back(&slot);
  }
  void Remove(Slot& slot) {
    if (!slot.inSet()) return;
    // The last member moves into the freed place.
    items_[slot.index_] = items_.back();
    slots_[slot.index_] = slots_.back();
    slots_[slot.index_]->index_ = slot.index_;
    items_.pop_back();
    slots_.pop_back();
    slot.index_ = Slot::kNone;
    slot.set_ = nullptr;
  }
  const std::vector<T*>& items() const { return items_; }

 private:
  std::vector<T*> items_;
  std::vector<Slot*> slots_;
};

}  // namespace engine
