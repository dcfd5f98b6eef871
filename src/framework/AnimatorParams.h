#pragma once
#include "platform/anim/AnimatorHash.h"

namespace KORVEL {

// Animator parameter ids, worked out at compile time, so that per-frame code sets parameters by id.
struct AnimatorParams {
  AnimatorParams() = delete;

  static constexpr int Move = engine::AnimatorHash("Move");
  static constexpr int Start = engine::AnimatorHash("Start");
  static constexpr int Fall = engine::AnimatorHash("Fall");
  static constexpr int Hang = engine::AnimatorHash("Hang");
  static constexpr int Climb = engine::AnimatorHash("Climb");
  static constexpr int Jump = engine::AnimatorHash("Jump");
  static constexpr int Throw = engine::AnimatorHash("Throw");
  static constexpr int Sit = engine::AnimatorHash("Sit");
  static constexpr int CannonFire = engine::AnimatorHash("CannonFire");
  static constexpr int CannonKnock = engine::AnimatorHash("CannonKnock");
  static constexpr int Wave = engine::AnimatorHash("Wave");
  static constexpr int Dance = engine::AnimatorHash("Dance");
};

}  // namespace KORVEL
