#pragma once
#include <cstddef>
#include <functional>

#include "platform/core/Color.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenId.h"
#include "platform/tween/TweenUpdate.h"

// The tween kit: tweens of values and nodes (platform/tween/NodeTweens.h), sequences and delayed
// calls, all pooled. A tween starts on the first update of its kind after it is made (one made
// inside a tween callback waits for the next one), reads its start value when its delay is over,
// and on the first update at which its time is up it sets exactly its end value, runs OnUpdate,
// OnComplete and OnKill, and dies. A tween whose target object (the `liveness` object, or the
// node's scene object) is destroyed dies quietly on its next update: no callback runs.
namespace engine::Tweens {

// A float in memory. The cheapest tween: no getter or setter call.
Tween To(float& value, float end, float duration, const Object* liveness = nullptr);
// Values read and written through a getter and a setter.
Tween To(std::function<float()> get, std::function<void(float)> set, float end, float duration,
         const Object* liveness = nullptr);
Tween To(std::function<Vec3()> get, std::function<void(const Vec3&)> set, const Vec3& end, float duration,
         const Object* liveness = nullptr);
// Rotations take the shortest way.
Tween To(std::function<Quat()> get, std::function<void(const Quat&)> set, const Quat& end, float duration,
         const Object* liveness = nullptr);
Tween To(std::function<Color()> get, std::function<void(const Color&)> set, const Color& end, float duration,
         const Object* liveness = nullptr);
// A free float from `from` to `to`, handed to `onValue` on every update.
Tween Float(float from, float to, float duration, std::function<void(float)> onValue, const Object* liveness = nullptr);

// Calls `call` once `seconds` have passed: real seconds unless `ignoreTimeScale` is false. The
// call is the tween's OnComplete, so Kill(id, true) makes it at once.
Tween DelayedCall(float seconds, std::function<void()> call, bool ignoreTimeScale = true);

Sequence NewSequence();

// Every top-level tween and sequence with the id (tweens inside a sequence are not searched).
// With `complete` each jumps to its end and runs OnComplete before it dies. Returns how many died.
int Kill(const TweenId& id, bool complete = false);
// Every top-level tween whose target is `target`.
int KillTarget(const Object& target, bool complete = false);
int KillAll(bool complete = false);
// Every top-level tween but those whose id `spare` accepts.
int KillAllExcept(const std::function<bool(const TweenId&)>& spare, bool complete = false);
int Complete(const TweenId& id);
bool IsTweening(const TweenId& id);

// Top-level tweens, sequences and delayed calls alive (pending or running).
std::size_t Count();
// Tween records held by the pool, in use or free.
std::size_t PoolSize();
// Drops every tween without a callback: for tests and shutdown, never from a tween callback.
void Reset();

}  // namespace engine::Tweens
