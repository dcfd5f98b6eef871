/*
 * Takes pooled records through their life: created pending, then merged into an update list or
 * adopted by a sequence, then dead, then free for reuse. Retiring moves the generation on, so
 * stale list entries are not searched for but skipped when the list is next walked. The live count
 * covers top-level tweens, not those inside a sequence.
 */
#include "platform/tween/TweenStore.h"

#include <cassert>

#include "platform/core/Context.h"

namespace engine::tween_detail {

Entry TweenStore::Create(Kind kind, const Object* target) {
  std::uint32_t index;
  if (free_.empty()) {
    index = static_cast<std::uint32_t>(timing_.size());
    timing_.emplace_back();
    values_.emplace_back();
    extras_.emplace_back();
    // Every record may end or be retired at once; the lists that take them back grow here, with
    // the records, never while tweens end.
    free_.reserve(timing_.capacity());
    parked_.reserve(timing_.capacity());
    for (std::vector<Entry>& list : active_) list.reserve(timing_.capacity());
  } else {
    index = free_.back();
    free_.pop_back();
  }
  Timing& t = timing_[index];
  // Kept across the reset: back at 1, the record would match the handle of the first tween it
  // held.
  const std::uint32_t generation = t.generation;
  t = Timing{};
  t.generation = generation;
  t.kind = kind;
  t.stage = Stage::Pending;
  if (target) {
    t.targetSlot = target->HandleSlot();
    t.targetGeneration = target->HandleGeneration();
  }
  if (kind == Kind::Sequence && !spareItems_.empty()) {
    extras_[index].items = std::move(spareItems_.back());
    spareItems_.pop_back();
  }
  pending_.push_back({index, generation});
  ++live_;
  return {index, generation};
}

// The pending entry stays behind; MergePending drops it because the stage is no longer Pending.
void TweenStore::Adopt(std::uint32_t index) {
  assert(timing_[index].stage == Stage::Pending && "only a tween that has not run yet joins a sequence");
  timing_[index].stage = Stage::Child;
  --live_;
}

void TweenStore::Unlane(std::uint32_t index) {
  Timing& t = timing_[index];
  if (t.lane == kNone) return;
  lanes_.Leave(index);
  t.stage = Stage::Pending;
  // A tween in a lane has no entry in an update list, so it needs a new one to be stepped again.
  pending_.push_back({index, t.generation});
}

void TweenStore::Retire(std::uint32_t index) {
  Timing& t = timing_[index];
  if (t.stage == Stage::Dead || t.stage == Stage::Free) return;
  lanes_.Leave(index);
  // Must precede the change of stage, which IsTopLevel reads. Children are passed over, since
  // Adopt already took them off the count.
  if (IsTopLevel(index)) --live_;
  t.stage = Stage::Dead;
  // Zero is skipped: 4294967295 is followed by 1, so a default handle (generation 0) never
  // matches.
  if (++t.generation == 0) t.generation = 1;
  if (t.kind == Kind::Sequence)
    for (const SequenceItem& item : extras_[index].items)
      if (item.child != kNone) Retire(item.child);
  if (guards_ > 0) {
    parked_.push_back(index);
  } else {
    Release(index);
  }
}

void TweenStore::Release(std::uint32_t index) {
  Extras& x = extras_[index];
  x.id = {};
  x.onStart = nullptr;
  x.onUpdate = nullptr;
  x.onComplete = nullptr;
  x.onKill = nullptr;
  x.access = std::monostate{};
  if (x.items.capacity() > 0) {
    // Kept for the next sequence, whichever record it gets.
    x.items.clear();
    spareItems_.push_back(std::move(x.items));
    x.items = {};
  }
  values_[index] = Values{};
  timing_[index].stage = Stage::Free;
  // Comes last, so that a tween created while captured state is being destroyed cannot get this
  // half-cleared record.
  free_.push_back(index);
}

void TweenStore::ReleaseParked() {
  // Releasing destroys captured state, which may retire more tweens and park them here.
  while (!parked_.empty()) {
    const std::uint32_t index = parked_.back();
    parked_.pop_back();
    Release(index);
  }
}

void TweenStore::Reset() {
  assert(guards_ == 0 && "tweens cannot be reset from inside a tween callback");
  for (std::uint32_t i = 0; i < timing_.size(); ++i) Retire(i);
  pending_.clear();
  for (auto& list : active_) list.clear();
}

void TweenStore::MergePending(UpdateKind kind) {
  std::vector<Entry>& list = active(kind);
  // Compacts in place, as kept never passes the entry being read. Given one tween of this kind,
  // one dead and one of another kind, the first moves to the list, the second drops out and the
  // third lands in slot 0.
  std::size_t kept = 0;
  for (const Entry& e : pending_) {
    if (!IsLive(e) || timing_[e.index].stage != Stage::Pending) continue;
    if (timing_[e.index].updateKind == kind) {
      timing_[e.index].stage = Stage::Active;
      list.push_back(e);
    } else {
      pending_[kept++] = e;
    }
  }
  pending_.resize(kept);
}

}  // namespace engine::tween_detail
