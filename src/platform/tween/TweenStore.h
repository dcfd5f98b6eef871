#pragma once
// The pool behind the tween kit: records by slot, the free list, the update lists. Internal.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/core/Object.h"
#include "platform/tween/FloatLanes.h"
#include "platform/tween/TweenRecord.h"

namespace engine::tween_detail {

// Slots are reused, but never while user code runs inside the kit: a callback may be the very
// function a freed slot would destroy. Slots retired meanwhile are parked until the outermost
// Guard ends. The timing and value records live in vectors that may grow whenever user code runs
// (it may start tweens), so never hold a reference to them across a callback; the extras live in
// a deque and keep their address.
class TweenStore {
 public:
  class Guard {
   public:
    explicit Guard(TweenStore& store) : store_(store) { ++store_.guards_; }
    ~Guard() {
      if (--store_.guards_ == 0) store_.ReleaseParked();
    }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

   private:
    TweenStore& store_;
  };

  // A new top-level tween, pending until the next update of its kind.
  Entry Create(Kind kind, const Object* target);

  Timing& timing(std::uint32_t index) { return timing_[index]; }
  Values& values(std::uint32_t index) { return values_[index]; }
  Extras& extras(std::uint32_t index) { return extras_[index]; }

  // Not dead, not free: pending, running or in a sequence.
  bool IsLive(std::uint32_t index, std::uint32_t generation) const {
    if (index >= timing_.size()) return false;
    const Timing& t = timing_[index];
    return t.generation == generation && t.stage != Stage::Dead && t.stage != Stage::Free;
  }
  bool IsLive(Entry entry) const { return IsLive(entry.index, entry.generation); }
  bool IsTopLevel(std::uint32_t index) const {
    const Stage stage = timing_[index].stage;
    return stage == Stage::Pending || stage == Stage::Active;
  }
  // A pending tween becomes part of a sequence.
  void Adopt(std::uint32_t index);
  // Dead at once, with the tweens of its timeline: every handle and list entry goes stale.
  void Retire(std::uint32_t index);
  // Takes the tween out of its float lane, if in one, back to the pending list; before anything
  // reads or changes its timing.
  void Unlane(std::uint32_t index);
  // Retires every tween without a callback and empties the lists.
  void Reset();

  // Moves the pending tweens of `kind` into its update list; the others keep waiting.
  void MergePending(UpdateKind kind);
  std::vector<Entry>& active(UpdateKind kind) { return active_[static_cast<int>(kind)]; }
  std::vector<Entry>& pending() { return pending_; }
  FloatLanes& lanes() { return lanes_; }
  // Collects the live top-level tweens for which `match(index)` holds into the scratch stack, from
  // `base` on; the caller truncates the stack back to `base` when done (calls may nest).
  template <class Match>
  std::size_t CollectTopLevel(Match match) {
    const std::size_t base = scratch_.size();
    auto visit = [&](const std::vector<Entry>& list) {
      for (const Entry& e : list)
        if (IsLive(e) && IsTopLevel(e.index) && match(e.index)) scratch_.push_back(e);
    };
    visit(pending_);
    for (const auto& list : active_) visit(list);
    lanes_.ForEach([&](std::uint32_t index) {
      if (match(index)) scratch_.push_back({index, timing_[index].generation});
    });
    return base;
  }
  std::vector<Entry>& scratch() { return scratch_; }

  std::size_t liveCount() const { return live_; }
  std::size_t poolSize() const { return timing_.size(); }

 private:
  void Release(std::uint32_t index);
  void ReleaseParked();

  std::vector<Timing> timing_;
  FloatLanes lanes_{timing_};
  std::vector<Values> values_;
  std::deque<Extras> extras_;
  std::vector<std::uint32_t> free_;
  std::vector<std::uint32_t> parked_;
  std::vector<Entry> pending_;
  std::array<std::vector<Entry>, 3> active_;
  std::vector<Entry> scratch_;
  std::vector<std::vector<SequenceItem>> spareItems_;
  int guards_ = 0;
  std::size_t live_ = 0;
};

}  // namespace engine::tween_detail
