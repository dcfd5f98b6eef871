#pragma once
#include <string_view>

namespace KORVEL {

// Names of the sounds the audio manager plays.
struct SoundConstants {
  SoundConstants() = delete;

  static constexpr std::string_view Clip_Fall = "Fall";
  static constexpr std::string_view Clip_UpgradeSound = "UpgradeSound";
  static constexpr std::string_view Clip_Pusher = "Pusher";
  static constexpr std::string_view Clip_Confetti = "Confetti";
  static constexpr std::string_view Clip_Crack = "Crack";
  static constexpr std::string_view Clip_LevelComplete = "LevelComplete";
  static constexpr std::string_view Clip_DashUp = "DashUp";
  static constexpr std::string_view Clip_StackUp = "StackUp";
  static constexpr std::string_view Clip_Break = "Break";
  // A bomb or a mine goes off (cannon, UFO and mine blasts alike).
  static constexpr std::string_view Clip_Blast = "Blast";
  // An enemy drops out of the level and pays.
  static constexpr std::string_view Clip_EnemyFall = "EnemyFall";
};

}  // namespace KORVEL
