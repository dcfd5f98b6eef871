/*
 * Builds the timeline that SequenceTimeline later plays: a list of items sorted by time, each
 * either a child tween or a callback. The sequence's own duration doubles as the current end of
 * the timeline, where the Append calls add, and its otherwise free `from.x` remembers where the
 * last tween was placed, for Join. Every call checks first that the sequence is live and still
 * pending, and otherwise changes nothing.
 */
#include "platform/tween/Sequence.h"

#include <algorithm>
#include <utility>

#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/tween/TweenStore.h"

namespace engine {

using tween_detail::Kind;
using tween_detail::SequenceItem;
using tween_detail::Stage;
using tween_detail::Timing;
using tween_detail::TweenStore;
namespace flag = tween_detail::flag;

namespace {
// Only a sequence that has not run yet takes more items.
Timing* Editable(const Tween& sequence) {
  TweenStore& store = Current<TweenStore>();
  // A handle whose tween is gone is passed over without a log entry; only a live sequence that is
  // past building reports an error.
  if (!store.IsLive(sequence.index(), sequence.generation())) return nullptr;
  Timing& t = store.timing(sequence.index());
  if (t.kind != Kind::Sequence) return nullptr;
  if (t.stage != Stage::Pending) {
    Log::Error("A sequence that has started, or sits in another sequence, takes no more tweens.");
    return nullptr;
  }
  return &t;
}

bool CanJoin(const Tween& sequence, const Tween& tween) {
  TweenStore& store = Current<TweenStore>();
  if (!store.IsLive(tween.index(), tween.generation())) return false;
  const Timing& t = store.timing(tween.index());
  if (tween.index() == sequence.index() || t.stage != Stage::Pending) {
    Log::Error("Only a tween that has not run yet, and is in no sequence, can be added to a sequence.");
    return false;
  }
  // Place needs a finite length to move the end of the timeline.
  if ((t.flags & flag::kSpeedBased) || t.loops < 0) {
    Log::Error("A tween in a sequence needs a known length: it cannot be speed-based or loop endlessly.");
    return false;
  }
  return true;
}

void InsertItem(std::uint32_t sequence, SequenceItem item) {
  TweenStore& store = Current<TweenStore>();
  auto& items = store.extras(sequence).items;
  // Playback walks the items in order, so they stay sorted; upper_bound puts an item after those
  // with the same time, which then run in the order they were added.
  const auto place =
      std::upper_bound(items.begin(), items.end(), item.at, [](float at, const SequenceItem& i) { return at < i.at; });
  const float at = item.at;
  items.insert(place, std::move(item));
  Timing& t = store.timing(sequence);
  // A callback placed beyond the end stretches the timeline, or playback would never reach it.
  t.duration = std::max(t.duration, at);
}

// Both checks come before Adopt, so a refused tween keeps running on its own. A child with delay
// 0.5, duration 2 and 3 loops is 6.5 long; placed at 1, it moves the end to at least 7.5.
void Place(const Tween& sequence, float at, const Tween& tween) {
  if (!Editable(sequence) || !CanJoin(sequence, tween)) return;
  TweenStore& store = Current<TweenStore>();
  store.Adopt(tween.index());
  const Timing& child = store.timing(tween.index());
  const float length = child.delay + child.duration * static_cast<float>(child.loops);
  at = std::max(at, 0.0f);
  InsertItem(sequence.index(), {at, tween.index(), nullptr});
  Timing& t = store.timing(sequence.index());
  t.duration = std::max(t.duration, at + length);
  store.values(sequence.index()).from.x = at;
}
}  // namespace

Sequence& Sequence::Append(Tween tween) {
  if (Timing* t = Editable(*this)) Place(*this, t->duration, tween);
  return *this;
}

Sequence& Sequence::Join(Tween tween) {
  if (Editable(*this)) Place(*this, Current<TweenStore>().values(index()).from.x, tween);
  return *this;
}

Sequence& Sequence::Insert(float atTime, Tween tween) {
  Place(*this, atTime, tween);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  // Only the end moves, so a following Append starts later while Join still uses the last tween's
  // start.
  if (Timing* t = Editable(*this)) t->duration += std::max(seconds, 0.0f);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  if (Timing* t = Editable(*this)) InsertItem(index(), {t->duration, tween_detail::kNone, std::move(callback)});
  return *this;
}

Sequence& Sequence::InsertCallback(float atTime, std::function<void()> callback) {
  if (Editable(*this)) InsertItem(index(), {std::max(atTime, 0.0f), tween_detail::kNone, std::move(callback)});
  return *this;
}

}  // namespace engine
