#pragma once
#include <string_view>

namespace KORVEL {

// Tag names the scene set-up defines. Gameplay code also compares against "Enemy", "Fall",
// "Climb", "Fence", "Ground", "Outside", "Pusher" and "StopClimb", written in place.
struct Tags {
  Tags() = delete;

  static constexpr std::string_view FINISH = "Finish";
  static constexpr std::string_view GAMECONTROLLER = "GameController";
  static constexpr std::string_view PLAYER = "Player";
  static constexpr std::string_view RESPAWN = "Respawn";
  static constexpr std::string_view EFFECTS = "Effects";
  static constexpr std::string_view MAINCAMERA = "MainCamera";
  static constexpr std::string_view EDITORONLY = "EditorOnly";
  static constexpr std::string_view UNTAGGED = "Untagged";
  static constexpr std::string_view CANVAS = "Canvas";
};

}  // namespace KORVEL
