/*
 * Ramps each axis separately, by deltaTime / rampSeconds_ per update.
 */
#include "platform/input/KeyboardAxes.h"

namespace engine {

void KeyboardAxes::Update(const Vec2& target, float deltaTime) {
  for (int axis = 0; axis < 2; ++axis) {
    float& value = value_[axis];
    // The product is negative only for opposite signs: at 0.8 with target -1, the ramp restarts
    // from 0.
    if (target[axis] * value < 0.0f) value = 0.0f;
    value = rampSeconds_ > 0.0f ? MoveTowards(value, target[axis], deltaTime / rampSeconds_) : target[axis];
  }
}

}  // namespace engine
