#pragma once

namespace KORVEL {

// Animator parameter ids, hashed once at start-up so that per-frame code sets parameters by id.
// Read them from hooks, not from other static initialisers (their order across files is unset).
struct AnimatorParams {
  AnimatorParams() = delete;

  static const int Move;
  static const int Start;
  static const int Fall;
  static const int Hang;
  static const int Climb;
  static const int Jump;
  static const int Throw;
  static const int Sit;
  static const int CannonFire;
  static const int CannonKnock;
  static const int Wave;
  static const int Dance;
};

}  // namespace KORVEL
