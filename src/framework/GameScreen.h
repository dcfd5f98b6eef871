#pragma once

namespace KORVEL {

// The shapes of screen the game is laid out for, width / height: from a tall phone (9:21) to a
// landscape monitor (16:9). The HUD holds its corners and the camera frames the arena anywhere
// in between; a window shaped beyond them shows the game in a centred view with black bars.
inline constexpr float kNarrowestScreen = 9.0f / 21.0f;
inline constexpr float kWidestScreen = 16.0f / 9.0f;

}  // namespace KORVEL
