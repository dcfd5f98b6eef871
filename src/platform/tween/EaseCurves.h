/*
 * Turns a progress value into an eased one using plain float formulas without any state. Evaluate
 * settles both ends, Inner picks the formula, and the family helpers tell In from Out by the Ease
 * they are given. Their default branch is the InOut form, so a helper must only be called with
 * members of its own family.
 */
#pragma once
// The curves behind EaseValue, inline so that the tween update loop evaluates them without a
// call per tween. Part of the tween kit only; everything else calls EaseValue.
#include <cmath>
#include <numbers>

#include "platform/tween/Ease.h"

namespace engine::ease_curves {

// Multiplies n - 1 times, so n = 3 and t = 0.5 give 0.125; n must be at least 1.
inline float Power(float t, int n) {
  float r = t;
  for (int i = 1; i < n; ++i) r *= t;
  return r;
}
inline float In(float t, int n) { return Power(t, n); }
// The In curve turned around both axes: t = 0.5 with n = 3 gives 1 - 0.125 = 0.875.
inline float Out(float t, int n) { return 1.0f - Power(1.0f - t, n); }
// Two half-size curves that meet at 0.5. With n = 2, t = 0.25 gives 0.125 and t = 0.75 gives
// 0.875.
inline float InOut(float t, int n) {
  return t < 0.5f ? 0.5f * Power(2.0f * t, n) : 1.0f - 0.5f * Power(2.0f - 2.0f * t, n);
}

// Four parabolas of equal steepness, each shifted to its own low point at 0, 0.75, 0.9375 and
// 0.984375. Neighbours meet at height 1: at t = 2 / d the second gives 0.25 + 0.75 and the third
// 0.0625 + 0.9375. Changing one constant alone would break these joints.
inline float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

inline float Sine(Ease ease, float t) {
  constexpr float pi = std::numbers::pi_v<float>;
  switch (ease) {
    case Ease::InSine:
      return 1.0f - std::cos(t * pi * 0.5f);
    case Ease::OutSine:
      return std::sin(t * pi * 0.5f);
    default:
      return 0.5f * (1.0f - std::cos(pi * t));
  }
}

// These formulas miss the ends slightly: InExpo at t = 0 would give 2^-10, about 0.001, which is
// why Evaluate answers the ends itself.
inline float Expo(Ease ease, float t) {
  switch (ease) {
    case Ease::InExpo:
      return std::exp2(10.0f * t - 10.0f);
    case Ease::OutExpo:
      return 1.0f - std::exp2(-10.0f * t);
    default:
      return t < 0.5f ? 0.5f * std::exp2(20.0f * t - 10.0f) : 1.0f - 0.5f * std::exp2(10.0f - 20.0f * t);
  }
}

inline float Circ(Ease ease, float t) {
  switch (ease) {
    case Ease::InCirc:
      return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc:
      return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
    default: {
      const float u = 2.0f * t;
      return t < 0.5f ? 0.5f * (1.0f - std::sqrt(1.0f - u * u))
                      : 0.5f * (std::sqrt(1.0f - (2.0f - u) * (2.0f - u)) + 1.0f);
    }
  }
}

inline float Back(Ease ease, float t) {
  constexpr float c1 = kBackOvershoot;
  // One more than c1, so that InBack ends at c3 - c1 = 1. Halfway it is about -0.088, the dip
  // below the start.
  constexpr float c3 = c1 + 1.0f;
  // The InOut form halves its curves, so it uses a larger constant to keep the overshoot visible.
  constexpr float c2 = c1 * 1.525f;
  switch (ease) {
    case Ease::InBack:
      return c3 * t * t * t - c1 * t * t;
    case Ease::OutBack: {
      const float u = t - 1.0f;
      return 1.0f + c3 * u * u * u + c1 * u * u;
    }
    default: {
      const float u = 2.0f * t;
      return t < 0.5f ? 0.5f * u * u * ((c2 + 1.0f) * u - c2)
                      : 0.5f * ((u - 2.0f) * (u - 2.0f) * ((c2 + 1.0f) * (u - 2.0f) + c2) + 2.0f);
    }
  }
}

// A sine wave under an exponential envelope. OutElastic at t = 0.15 has the sine at its peak and
// gives 1 + 2^-1.5, about 1.354.
inline float Elastic(Ease ease, float t) {
  constexpr float c4 = 2.0f * std::numbers::pi_v<float> / 3.0f;
  constexpr float c5 = 2.0f * std::numbers::pi_v<float> / 4.5f;
  switch (ease) {
    case Ease::InElastic:
      return -std::exp2(10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * c4);
    case Ease::OutElastic:
      return std::exp2(-10.0f * t) * std::sin((10.0f * t - 0.75f) * c4) + 1.0f;
    default: {
      // Both halves share this wave. At t = 0.5 it is -1 and each half gives 0.5, so they join
      // without a jump.
      const float wave = std::sin((20.0f * t - 11.125f) * c5);
      return t < 0.5f ? -0.5f * std::exp2(20.0f * t - 10.0f) * wave : 0.5f * std::exp2(10.0f - 20.0f * t) * wave + 1.0f;
    }
  }
}

inline float Bounce(Ease ease, float t) {
  switch (ease) {
    case Ease::InBounce:
      // InBounce is OutBounce run backwards and upside down; the InOut form below puts a half-size
      // copy of each around 0.5.
      return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce:
      return OutBounce(t);
    default:
      return t < 0.5f ? 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t)) : 0.5f * (1.0f + OutBounce(2.0f * t - 1.0f));
  }
}

// The curves proper, for t strictly inside (0, 1).
inline float Inner(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      // The same as 1 - (1 - t)^2 multiplied out: t = 0.5 gives 0.75.
      return t * (2.0f - t);
    case Ease::InOutQuad:
      return InOut(t, 2);
    case Ease::InCubic:
      return In(t, 3);
    case Ease::OutCubic:
      return Out(t, 3);
    case Ease::InOutCubic:
      return InOut(t, 3);
    case Ease::InQuart:
      return In(t, 4);
    case Ease::OutQuart:
      return Out(t, 4);
    case Ease::InOutQuart:
      return InOut(t, 4);
    case Ease::InQuint:
      return In(t, 5);
    case Ease::OutQuint:
      return Out(t, 5);
    case Ease::InOutQuint:
      return InOut(t, 5);
    case Ease::InSine:
    case Ease::OutSine:
    case Ease::InOutSine:
      return Sine(ease, t);
    case Ease::InExpo:
    case Ease::OutExpo:
    case Ease::InOutExpo:
      return Expo(ease, t);
    case Ease::InCirc:
    case Ease::OutCirc:
    case Ease::InOutCirc:
      return Circ(ease, t);
    case Ease::InBack:
    case Ease::OutBack:
    case Ease::InOutBack:
      return Back(ease, t);
    case Ease::InElastic:
    case Ease::OutElastic:
    case Ease::InOutElastic:
      return Elastic(ease, t);
    case Ease::InBounce:
    case Ease::OutBounce:
    case Ease::InOutBounce:
      return Bounce(ease, t);
  }
  // Reached only by a value that is no enumerator, which then behaves as Linear.
  return t;
}

// Exact at both ends, whatever rounding the formulas do there.
inline float Evaluate(Ease ease, float t) {
  // Only t is clamped, not the result, so Back and Elastic can still leave the range from 0 to 1
  // in between.
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  return Inner(ease, t);
}

}  // namespace engine::ease_curves
