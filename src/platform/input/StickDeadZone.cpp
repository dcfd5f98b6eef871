/*
 * Changes only the stick's length, never its direction.
 */
#include "platform/input/StickDeadZone.h"

#include <algorithm>

namespace engine {

Vec2 ApplyStickDeadZone(const Vec2& raw, float deadZone) {
  const float length = glm::length(raw);
  // The second test prevents a division by zero below.
  if (length <= deadZone || length <= 0.0f) return Vec2(0.0f);
  // With a dead zone of 0.2, a length of 0.6 gives 0.4 / 0.8 = 0.5.
  const float live = deadZone < 1.0f ? (length - deadZone) / (1.0f - deadZone) : 0.0f;
  return raw * (std::min(live, 1.0f) / length);
}

}  // namespace engine
