#pragma once
#include "platform/core/Math.h"

namespace engine {

// A gamepad stick's raw deflection with a round dead zone: inside `deadZone` (a share of full
// deflection) it is at rest; beyond, the rest of the travel is stretched back to [0, 1] in the
// same direction, and held to unit length.
Vec2 ApplyStickDeadZone(const Vec2& raw, float deadZone);

}  // namespace engine
