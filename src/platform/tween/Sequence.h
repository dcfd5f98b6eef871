#pragma once
#include <functional>

#include "platform/tween/Tween.h"

namespace engine {

// A timeline of tweens and callbacks that plays as one tween: it has its own id, delay, loops,
// callbacks and kill; its own ease is not used. Build it before its first update, from tweens
// that have not run yet: each takes its place by its delay, duration and loops as they are when
// it is added. A tween put in a sequence leaves the update lists and lives and dies with it. Callbacks placed on the
// timeline run when playback passes their time going forward. A yoyo loop plays the tweens backward without callbacks.
class Sequence : public Tween {
 public:
  Sequence() = default;
  explicit Sequence(Tween tween) : Tween(tween) {}

  // At the current end of the timeline.
  Sequence& Append(Tween tween);
  // At the same time as the tween added last.
  Sequence& Join(Tween tween);
  Sequence& Insert(float atTime, Tween tween);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(float atTime, std::function<void()> callback);
};

}  // namespace engine
