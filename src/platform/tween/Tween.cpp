/*
 * Turns calls on a handle into edits of the pooled record it names in the current TweenStore.
 * Index and generation are checked first, so a dead handle changes nothing. Playback settings go
 * into Timing, the id and callbacks into Extras. A setter that touches what a float lane relies on
 * first sends the tween back to the pending list, where the next update of its kind picks it up.
 */
#include "platform/tween/Tween.h"

#include <utility>

#include "platform/core/Context.h"
#include "platform/tween/TweenPlayer.h"
#include "platform/tween/TweenStore.h"

namespace engine {

using tween_detail::Extras;
using tween_detail::Timing;
using tween_detail::TweenStore;
namespace flag = tween_detail::flag;

namespace {
Timing* Live(std::uint32_t index, std::uint32_t generation) {
  TweenStore& store = Current<TweenStore>();
  return store.IsLive(index, generation) ? &store.timing(index) : nullptr;
}

// For setters that change what a float lane assumes of its tweens.
Timing* LiveOffLane(std::uint32_t index, std::uint32_t generation) {
  if (!Live(index, generation)) return nullptr;
  Current<TweenStore>().Unlane(index);
  return &Current<TweenStore>().timing(index);
}

void SetFlag(Timing& t, std::uint16_t bit, bool on) {
  t.flags = static_cast<std::uint16_t>(on ? t.flags | bit : t.flags & ~bit);
}

Extras& SetCallback(std::uint32_t index, std::function<void()> Extras::*slot, std::function<void()> callback) {
  Extras& x = Current<TweenStore>().extras(index);
  x.*slot = std::move(callback);
  // Counts an empty callback too, so clearing a slot is also an edit.
  ++x.callbackEdits;
  return x;
}
}  // namespace

bool Tween::IsActive() const { return Live(index_, generation_) != nullptr; }

float Tween::Duration() const {
  const Timing* t = Live(index_, generation_);
  // The field holds the speed until a speed-based tween starts, so 0 is returned: speed 5 over a
  // distance of 10 gives 0 before the start and 2 after.
  return t && (!(t->flags & flag::kSpeedBased) || (t->flags & flag::kStarted)) ? t->duration : 0.0f;
}

Tween& Tween::SetEase(Ease ease) {
  if (Timing* t = LiveOffLane(index_, generation_)) t->ease = ease;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  // Written so that NaN, like a negative delay, becomes 0.
  if (Timing* t = Live(index_, generation_)) t->delay = seconds > 0.0f ? seconds : 0.0f;
  return *this;
}

Tween& Tween::SetId(TweenId id) {
  if (Live(index_, generation_)) Current<TweenStore>().extras(index_).id = std::move(id);
  return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
  if (Timing* t = LiveOffLane(index_, generation_)) {
    // A count of -3 becomes -1 (endless), 0 becomes 1 and 4 stays 4.
    t->loops = count < 0 ? -1 : (count == 0 ? 1 : count);
    SetFlag(*t, flag::kYoyo, type == LoopType::Yoyo);
  }
  return *this;
}

Tween& Tween::SetUpdate(UpdateKind kind, bool ignoreTimeScale) {
  if (Timing* t = LiveOffLane(index_, generation_)) {
    // A tween already in an update list stays there until that list's next update sees the new
    // kind and sends it to pending.
    t->updateKind = kind;
    SetFlag(*t, flag::kIgnoreTimeScale, ignoreTimeScale);
  }
  return *this;
}

Tween& Tween::SetSpeedBased(bool speedBased) {
  if (Timing* t = Live(index_, generation_)) SetFlag(*t, flag::kSpeedBased, speedBased);
  return *this;
}

Tween& Tween::SetRelative(bool relative) {
  if (Timing* t = Live(index_, generation_)) SetFlag(*t, flag::kRelative, relative);
  return *this;
}

Tween& Tween::SetFrom(bool from) {
  if (Timing* t = Live(index_, generation_)) SetFlag(*t, flag::kFrom, from);
  return *this;
}

Tween& Tween::OnStart(std::function<void()> callback) {
  if (Live(index_, generation_)) SetCallback(index_, &Extras::onStart, std::move(callback));
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
  if (Timing* t = LiveOffLane(index_, generation_)) {
    // Must come before the next line, whose move may empty the callback. An empty callback clears
    // the flag.
    SetFlag(*t, flag::kOnUpdate, static_cast<bool>(callback));
    SetCallback(index_, &Extras::onUpdate, std::move(callback));
  }
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  if (Live(index_, generation_)) SetCallback(index_, &Extras::onComplete, std::move(callback));
  return *this;
}

Tween& Tween::OnKill(std::function<void()> callback) {
  if (Live(index_, generation_)) SetCallback(index_, &Extras::onKill, std::move(callback));
  return *this;
}

void Tween::Kill(bool complete) const {
  TweenStore& store = Current<TweenStore>();
  if (!store.IsLive(index_, generation_)) return;
  // Keeps the record from being reused while callbacks of this kill run; the outermost guard
  // releases it.
  TweenStore::Guard guard(store);
  tween_detail::TweenPlayer(store).Kill(index_, complete);
}

}  // namespace engine
