#pragma once
#include <cstdint>
#include <functional>

#include "platform/tween/Ease.h"
#include "platform/tween/TweenId.h"
#include "platform/tween/TweenUpdate.h"

namespace engine {

// How a looping tween starts its next loop: from its start value again, or back the way it came.
enum class LoopType : std::uint8_t { Restart, Yoyo };

// A handle to a running tween, sequence or delayed call. Tweens are pooled: once a tween is dead
// (completed or killed) its handle is inert, even after the pool has reused the tween for another
// one, so every setter on a dead handle does nothing. Setters chain:
//   Tweens::Move(node, end, 0.5f).SetEase(Ease::OutBack).SetId(*this).OnComplete([this] { Land(); });
// SetDelay, SetSpeedBased, SetRelative and SetFrom count only before the tween starts; the other
// setters take effect at once, also on a running tween.
class Tween {
 public:
  Tween() = default;
  Tween(std::uint32_t index, std::uint32_t generation) : index_(index), generation_(generation) {}

  // Waiting for its delay, running, or part of a sequence that is.
  bool IsActive() const;
  // The duration of one loop; for a speed-based tween, known once it has started.
  float Duration() const;

  Tween& SetEase(Ease ease);
  Tween& SetDelay(float seconds);
  Tween& SetId(TweenId id);
  // `count` loops in all, -1 for endless.
  Tween& SetLoops(int count, LoopType type = LoopType::Restart);
  Tween& SetUpdate(UpdateKind kind, bool ignoreTimeScale = false);
  // The duration given was a speed (units, or degrees for rotations, per second); the duration
  // becomes distance / speed when the tween starts.
  Tween& SetSpeedBased(bool speedBased = true);
  // The end value given is an offset from the start value.
  Tween& SetRelative(bool relative = true);
  // The tween runs from the value given to the value the target has when the tween starts.
  Tween& SetFrom(bool from = true);

  Tween& OnStart(std::function<void()> callback);
  // After every change of the value, including the last one.
  Tween& OnUpdate(std::function<void()> callback);
  Tween& OnComplete(std::function<void()> callback);
  // Whenever the tween dies: after completing, or when killed. Not when its target is destroyed.
  Tween& OnKill(std::function<void()> callback);

  // Stops the tween; with `complete`, its target jumps to the end value and OnComplete runs first.
  // Tweens inside a sequence live and die with the sequence.
  void Kill(bool complete = false) const;
  void Complete() const { Kill(true); }

  std::uint32_t index() const { return index_; }
  std::uint32_t generation() const { return generation_; }
  bool operator==(const Tween&) const = default;

 private:
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace engine
