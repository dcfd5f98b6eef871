/*
 * Creates tweens and ends them on demand, with their state held in the current context's
 * TweenStore. A factory allocates an entry through Make, which records duration and end value,
 * then attaches what its kind needs: an address, accessors, a given start or a completion call.
 * The returned handle is built from the entry's index and generation. The killing functions differ
 * in their predicate; KillMatching gathers the matches on the store's shared scratch list before
 * it kills the first, because a kill can run callbacks that change the pool.
 */
#include "platform/tween/Tweens.h"

#include <utility>

#include "platform/core/Context.h"
#include "platform/tween/TweenPlayer.h"
#include "platform/tween/TweenStore.h"

namespace engine::Tweens {

using tween_detail::Access;
using tween_detail::AccessRef;
using tween_detail::Entry;
using tween_detail::Kind;
using tween_detail::TweenPlayer;
using tween_detail::TweenStore;
namespace flag = tween_detail::flag;

namespace {
Tween Make(Kind kind, float duration, const Object* liveness, const Vec4& end) {
  TweenStore& store = Current<TweenStore>();
  const Entry e = store.Create(kind, liveness);
  store.timing(e.index).duration = duration;
  // The end value is stored twice: its x in the timing record for single-float kinds, and all four
  // components in the values record for vector, rotation and colour kinds.
  store.timing(e.index).to = end.x;
  store.values(e.index).to = end;
  return {e.index, e.generation};
}

// Uses the scratch list as a stack, so a callback may start another kill while this loop runs.
// With 3 entries already there and 2 matches, base is 3, the loop visits 3 and 4, and the list is
// cut back to 3 for the outer user.
template <class Match>
int KillMatching(bool complete, Match match) {
  TweenStore& store = Current<TweenStore>();
  TweenStore::Guard guard(store);
  const std::size_t base = store.CollectTopLevel(match);
  TweenPlayer player(store);
  int killed = 0;
  for (std::size_t k = base; k < store.scratch().size(); ++k) {
    // Copied by value and looked up by position, because a nested call can grow the list and move
    // its storage.
    const Entry e = store.scratch()[k];
    // Such an entry is left out of this call's count; the nested call that killed it has counted
    // it.
    if (!store.IsLive(e)) continue;  // killed by an earlier callback
    player.Kill(e.index, complete);
    ++killed;
  }
  store.scratch().resize(base);
  return killed;
}
}  // namespace

Tween To(float& value, float end, float duration, const Object* liveness) {
  const Tween tween = Make(Kind::FloatRef, duration, liveness, Vec4(end, 0.0f, 0.0f, 0.0f));
  // Only the address is kept, so the float must stay where it is for as long as the tween can
  // write to it.
  Current<TweenStore>().timing(tween.index()).ref = &value;
  return tween;
}

Tween To(std::function<float()> get, std::function<void(float)> set, float end, float duration,
         const Object* liveness) {
  const Tween tween = Make(Kind::FloatValue, duration, liveness, Vec4(end, 0.0f, 0.0f, 0.0f));
  Current<TweenStore>().extras(tween.index()).access = Access<float>{std::move(get), std::move(set)};
  return tween;
}

Tween To(std::function<Vec3()> get, std::function<void(const Vec3&)> set, const Vec3& end, float duration,
         const Object* liveness) {
  const Tween tween = Make(Kind::Vec3Value, duration, liveness, Vec4(end, 0.0f));
  Current<TweenStore>().extras(tween.index()).access = AccessRef<Vec3>{std::move(get), std::move(set)};
  return tween;
}

Tween To(std::function<Quat()> get, std::function<void(const Quat&)> set, const Quat& end, float duration,
         const Object* liveness) {
  const Tween tween = Make(Kind::QuatValue, duration, liveness, Vec4(end.x, end.y, end.z, end.w));
  Current<TweenStore>().extras(tween.index()).access = AccessRef<Quat>{std::move(get), std::move(set)};
  return tween;
}

Tween To(std::function<Color()> get, std::function<void(const Color&)> set, const Color& end, float duration,
         const Object* liveness) {
  const Tween tween = Make(Kind::ColorValue, duration, liveness, Vec4(end.r, end.g, end.b, end.a));
  Current<TweenStore>().extras(tween.index()).access = AccessRef<Color>{std::move(get), std::move(set)};
  return tween;
}

Tween Float(float from, float to, float duration, std::function<void(float)> onValue, const Object* liveness) {
  const Tween tween = Make(Kind::FloatValue, duration, liveness, Vec4(to, 0.0f, 0.0f, 0.0f));
  TweenStore& store = Current<TweenStore>();
  store.timing(tween.index()).from = from;
  // Marks `from` as already supplied: the getter below is null, so there is nothing to read a
  // start value from.
  store.timing(tween.index()).flags |= flag::kGivenStart;
  store.extras(tween.index()).access = Access<float>{nullptr, std::move(onValue)};
  return tween;
}

Tween DelayedCall(float seconds, std::function<void()> call, bool ignoreTimeScale) {
  Tween tween = Make(Kind::Call, seconds, nullptr, Vec4(0.0f));
  tween.SetUpdate(UpdateKind::Normal, ignoreTimeScale).OnComplete(std::move(call));
  return tween;
}

Sequence NewSequence() {
  const Tween tween = Make(Kind::Sequence, 0.0f, nullptr, Vec4(0.0f));
  Current<TweenStore>().values(tween.index()).param = -1.0f;
  return Sequence(tween);
}

int Kill(const TweenId& id, bool complete) {
  if (id.empty()) return 0;
  TweenStore& store = Current<TweenStore>();
  return KillMatching(complete, [&](std::uint32_t i) { return store.extras(i).id == id; });
}

int KillTarget(const Object& target, bool complete) {
  TweenStore& store = Current<TweenStore>();
  // Slot and generation must both agree, so a tween recorded for another generation of the same
  // slot is left alone.
  return KillMatching(complete, [&](std::uint32_t i) {
    const tween_detail::Timing& t = store.timing(i);
    return t.targetGeneration == target.HandleGeneration() && t.targetSlot == target.HandleSlot();
  });
}

int KillAll(bool complete) {
  return KillMatching(complete, [](std::uint32_t) { return true; });
}

int KillAllExcept(const std::function<bool(const TweenId&)>& spare, bool complete) {
  TweenStore& store = Current<TweenStore>();
  // An empty `spare` protects nothing and every top-level tween dies. It is tested first because
  // calling an empty std::function throws.
  return KillMatching(complete, [&](std::uint32_t i) { return !spare || !spare(store.extras(i).id); });
}

int Complete(const TweenId& id) { return Kill(id, true); }

bool IsTweening(const TweenId& id) {
  if (id.empty()) return false;
  TweenStore& store = Current<TweenStore>();
  // Borrows the scratch list as KillMatching does; growth beyond base means a match, and the
  // resize restores the list for whoever was using it.
  const std::size_t base = store.CollectTopLevel([&](std::uint32_t i) { return store.extras(i).id == id; });
  const bool found = store.scratch().size() > base;
  store.scratch().resize(base);
  return found;
}

std::size_t Count() { return Current<TweenStore>().liveCount(); }

std::size_t PoolSize() { return Current<TweenStore>().poolSize(); }

void Reset() { Current<TweenStore>().Reset(); }

}  // namespace engine::Tweens
