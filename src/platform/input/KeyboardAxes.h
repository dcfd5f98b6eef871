#pragma once
#include "platform/core/Math.h"

namespace engine {

// Two axes driven by keys, which are either down or up: each value ramps towards its target
// (-1, 0 or 1) over the ramp time, like a stick pushed quickly, and a reversal starts again from
// rest instead of sweeping back through the other side.
class KeyboardAxes {
 public:
  // `target` holds -1, 0 or 1 per axis.
  void Update(const Vec2& target, float deltaTime);
  void Reset() { value_ = Vec2(0.0f); }
  Vec2 value() const { return value_; }

  float rampSeconds() const { return rampSeconds_; }
  void SetRampSeconds(float seconds) { rampSeconds_ = seconds; }

 private:
  Vec2 value_{0.0f};
  float rampSeconds_ = 0.1f;
};

}  // namespace engine
