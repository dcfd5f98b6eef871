#include "platform/tween/TweenUpdate.h"

#include "platform/core/Context.h"
#include "platform/tween/TweenPlayer.h"
#include "platform/tween/TweenStore.h"

namespace engine::Tweens {

namespace {
using namespace tween_detail;

float DeltaOf(const Timing& t, float deltaTime, float unscaledDeltaTime) {
  return (t.flags & flag::kIgnoreTimeScale) ? unscaledDeltaTime : deltaTime;
}

// Steps a tween on the full path; true while it lives. Plain floats go on in a lane.
bool StepFully(TweenStore& store, TweenPlayer& player, Entry e, float delta) {
  player.Advance(e.index, delta);
  if (!store.IsLive(e)) return false;
  if (!FloatLanes::Fits(store.timing(e.index))) return true;
  store.lanes().Enter(e.index);
  return false;
}
}  // namespace

void Update(UpdateKind kind, float deltaTime, float unscaledDeltaTime) {
  TweenStore& store = Current<TweenStore>();
  TweenStore::Guard guard(store);
  TweenPlayer player(store);
  store.MergePending(kind);

  // The lanes first: nothing can take a tween out of a lane before it has had this step. Those
  // whose time is up rejoin the list, to end on the full path below.
  std::vector<Entry>& list = store.active(kind);
  store.lanes().Run(kind, deltaTime, unscaledDeltaTime, list);
  // Tweens made from here on wait in the pending list, so only these are stepped.
  const std::size_t count = list.size();
  std::size_t kept = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const Entry e = list[k];
    Timing& t = store.timing(e.index);
    if (t.generation != e.generation) continue;  // died; its entry goes with it
    if (t.updateKind != kind) {                  // moved to another update by SetUpdate
      t.stage = Stage::Pending;
      store.pending().push_back(e);
      continue;
    }
    if (StepFully(store, player, e, DeltaOf(t, deltaTime, unscaledDeltaTime))) list[kept++] = e;
  }
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept), list.begin() + static_cast<std::ptrdiff_t>(count));
}

}  // namespace engine::Tweens
