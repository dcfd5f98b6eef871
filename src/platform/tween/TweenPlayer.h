#pragma once
// Plays one tween: start, progress, completion, kill. Internal to the tween kit.
#include <cstdint>
#include <functional>

#include "platform/tween/EaseCurves.h"
#include "platform/tween/TweenStore.h"

namespace engine::tween_detail {

enum class Progress : std::uint8_t { Running, Completed, Dead };

// Seconds of slack when deciding that a delay or a duration has elapsed, so that summed frame
// steps (sixty steps of 1/60 s) end a one-second tween on the sixtieth frame and not the next.
inline constexpr float kTimeTolerance = 1e-5f;

// Exact at both ends: e = 0 gives `a` and e = 1 gives `b` to the last bit.
template <class T>
T Mix(const T& a, const T& b, float e) {
  return a * (1.0f - e) + b * e;
}

// Every operation may run user code (callbacks, getters, setters), which may kill any tween,
// this one included, or start new ones; after each call the tween's generation is checked again.
// Callers hold a TweenStore::Guard.
class TweenPlayer {
 public:
  explicit TweenPlayer(TweenStore& store) : store_(store) {}

  // Advances a top-level tween; it dies once complete, quietly when its target is gone.
  void Advance(std::uint32_t index, float delta);
  // Moves a tween to `position` seconds (delay included), starting and completing it on the way.
  // A completed top-level tween is still to be killed by the caller.
  Progress Goto(std::uint32_t index, float position);
  // Shows a started tween at `position` with no callbacks (a sequence played backward).
  void Pose(std::uint32_t index, float position);
  // Kills a top-level tween; with `complete` it first goes to its end.
  void Kill(std::uint32_t index, bool complete);
  bool TargetAlive(std::uint32_t index) const;

 private:
  bool Start(std::uint32_t index);
  void ReadStart(std::uint32_t index);
  Progress Finish(std::uint32_t index);
  bool Show(std::uint32_t index, float local);
  void Apply(std::uint32_t index, float eased);
  // Runs one callback; false if the tween died meanwhile.
  bool Notify(std::uint32_t index, std::function<void()> Extras::*callback);

  TweenStore& store_;
};

}  // namespace engine::tween_detail
