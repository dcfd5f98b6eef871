#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/KeyCode.h"

namespace engine {

// The keys behind each named button and the tuning of the keyboard and gamepad, as kept in the
// settings file (input.json in the data folder):
//   {"buttons": {"Left": ["A", "LeftArrow"], ...}, "keyRampSeconds": 0.1, "gamepadDeadZone": 0.2}
// The four movement buttons drive the "Horizontal" and "Vertical" axes; any other name is a
// button the game may ask for. Missing entries keep their defaults; unknown top-level entries are
// ignored, and Load names them in a warning (a typo there would otherwise go unnoticed).
class InputBindings {
 public:
  static constexpr std::string_view kFileName = "input.json";
  static constexpr std::string_view kLeft = "Left";
  static constexpr std::string_view kRight = "Right";
  static constexpr std::string_view kUp = "Up";
  static constexpr std::string_view kDown = "Down";

  using Buttons = std::map<std::string, std::vector<KeyCode>, std::less<>>;

  // The game's stroke button. Buttons hold keys; the gamepad's press for it is kPushGamepadButton.
  static constexpr std::string_view kPush = "Push";
  static constexpr GamepadButton kPushGamepadButton = GamepadButton::South;
  // Stops the game and shows its pause menu, or goes on; on the gamepad, kPauseGamepadButton.
  static constexpr std::string_view kPause = "Pause";
  static constexpr GamepadButton kPauseGamepadButton = GamepadButton::Start;

  // WASD and the arrow keys; Space for "Push"; Escape and P for "Pause"; a ramp of 0.1 s; a dead
  // zone of 0.2.
  static InputBindings Defaults();

  const Buttons& buttons() const { return buttons_; }
  // Empty for a button nothing is bound to.
  const std::vector<KeyCode>& KeysFor(std::string_view button) const;
  void Bind(std::string_view button, std::vector<KeyCode> keys);
  // A player's rebinding: `key` becomes the first key of `button`, in place of the one there, and
  // the button's other keys stay; Escape is never replaced (the new key takes the next place). A key does one thing, so a button that had `key` loses it and
  // takes the replaced key in its place (the two swap). Returns the button `key` was taken
  // from, empty when it was free. False from CanAssign: nothing changes.
  std::string Assign(std::string_view button, KeyCode key);
  // Escape stays the key that cancels a rebinding, and a key without a name cannot be written.
  static bool CanAssign(KeyCode key);
  // Every button back to its default keys; the tuning stays.
  void ResetKeys() { buttons_ = Defaults().buttons_; }

  // Seconds a key-driven axis takes from rest to full deflection, and back.
  float keyRampSeconds() const { return keyRampSeconds_; }
  void SetKeyRampSeconds(float seconds) { keyRampSeconds_ = seconds; }
  // Stick deflections up to this share of full count as rest.
  float gamepadDeadZone() const { return gamepadDeadZone_; }
  void SetGamepadDeadZone(float share) { gamepadDeadZone_ = share; }

  std::string ToText() const;
  // Nothing, with the reason in `error`, for text that is not a valid bindings file. `ignored`
  // receives the top-level keys the game does not know.
  static std::optional<InputBindings> FromText(std::string_view text, std::string* error,
                                               std::vector<std::string>* ignored = nullptr);

  // The file at `path`: the defaults are written there when it is missing; a file that cannot be
  // read is moved aside with a warning and replaced by the defaults.
  static InputBindings Load(const std::string& path);
  bool Save(const std::string& path) const;

 private:
  Buttons buttons_;
  float keyRampSeconds_ = 0.1f;
  float gamepadDeadZone_ = 0.2f;
};

}  // namespace engine
