#pragma once
#include <array>
#include <bitset>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/InputBindings.h"
#include "platform/input/InputSink.h"
#include "platform/input/Joystick.h"
#include "platform/input/KeyCode.h"
#include "platform/input/KeyboardAxes.h"

namespace engine {

class InputInterceptor;
class ScriptedInput;

// The game's input: named axes, keys, named buttons, the pointer and the gamepad. The window
// feeds it as the installed InputSink; the events wait for the frame's input phase (after the
// physics steps, before the per-frame hooks), so "down this frame" holds from one input phase to
// the next. Every press is offered to the interceptor (the user interface) first; one it does not
// take starts the floating joystick.
//
// Axes, each in [-1, 1]: "Horizontal" and "Vertical" come from whichever of the joystick, the
// movement keys (WASD and the arrows by default, ramped) and the gamepad's left stick is pushed
// furthest; "HorizontalPad" and "VerticalPad" from the gamepad's right stick. Sticks have a dead
// zone. While a ScriptedInput is alive it replaces the devices: their events are dropped, the
// axes it sets read as it set them, and its keys and pointer presses go through the same paths
// as the devices' would.
class Input final : public InputSink {
 public:
  static constexpr std::string_view kAxisNames[] = {"Horizontal", "Vertical", "HorizontalPad", "VerticalPad"};

  // Installs itself as the window's sink and becomes the current input.
  Input();
  ~Input() override;
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // The reads of the current input; zero and false when there is none. An unknown axis name
  // reads 0 and is logged once.
  static float GetAxis(std::string_view name);
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  // A button of the bindings file: any of its keys.
  static bool GetButton(std::string_view button);
  static bool GetButtonDown(std::string_view button);
  static bool GetButtonUp(std::string_view button);
  // The pointer: any pointer held, pressed or released this frame, and where it was last.
  static bool GetPointer();
  static bool GetPointerDown();
  static bool GetPointerUp();
  static Vec2 pointerPosition();
  static bool GetGamepadButton(GamepadButton button);
  static bool GetGamepadButtonDown(GamepadButton button);
  // Binds `button` to `keys` and writes the bindings file (when one was loaded); false when the
  // file could not be written or there is no input.
  static bool Rebind(std::string_view button, std::vector<KeyCode> keys);

  // A player's rebinding (InputBindings::Assign), applied at once and written to the bindings
  // file. `takenFrom` receives the button the key was taken from, if any. False when the file
  // could not be written (the new keys still hold for this run) or there is no input.
  static bool Assign(std::string_view button, KeyCode key, std::string* takenFrom = nullptr);
  // Every button back to its default keys, written to the file.
  static bool ResetKeys();
  // The next key pressed goes to `onKey` and not to the game or the interface (a settings screen
  // waiting for the key to bind); a later call replaces the waiting one. False without input.
  static bool CaptureNextKey(std::function<void(KeyCode)> onKey);
  static void CancelKeyCapture();
  static bool capturingKey();
  // Reads (or creates) the bindings file; without this the defaults apply and nothing is written.
  void LoadBindings(const std::string& path);
  // The file in the data folder.
  void LoadBindings();
  const InputBindings& bindings() const { return bindings_; }

  void SetInterceptor(InputInterceptor* interceptor) { interceptor_ = interceptor; }
  const Joystick& joystick() const { return joystick_; }
  Joystick& joystick() { return joystick_; }
  bool scripted() const { return !scripts_.empty(); }

  // The frame's input phase.
  void Update();

  void PointerDown(int pointerId, const Vec2& pixel) override;
  void PointerMove(int pointerId, const Vec2& pixel) override;
  void PointerUp(int pointerId, const Vec2& pixel) override;
  void KeyDown(KeyCode key) override;
  void KeyUp(KeyCode key) override;
  void GamepadAxisMoved(int gamepad, GamepadAxis axis, float value) override;
  void GamepadButtonDown(int gamepad, GamepadButton button) override;
  void GamepadButtonUp(int gamepad, GamepadButton button) override;
  void TextInput(std::string_view utf8) override;

 private:
  friend class ScriptedInput;

  static constexpr std::size_t kKeySlots = 512;
  static constexpr std::size_t kPadButtons = 16;
  static constexpr std::size_t kPadAxes = 6;

  struct Event {
    enum class Kind { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, PadAxis, PadDown, PadUp, Text };
    Kind kind;
    int id = 0;  // pointer, gamepad axis or gamepad button
    Vec2 pixel{0.0f};
    KeyCode key = KeyCode::Unknown;
    float value = 0.0f;
    std::uint32_t textOffset = 0;
    std::uint32_t textLength = 0;
  };
  enum class PointerOwner { Nobody, Interface, Joystick };
  struct HeldPointer {
    int id;
    PointerOwner owner;
  };

  static int AxisIndex(std::string_view name);
  static int KeySlot(KeyCode key);
  void Enqueue(const Event& event, bool fromScript);
  void EnqueueText(std::string_view utf8, bool fromScript);
  void Apply(const Event& event);
  void ApplyPointerDown(int id, const Vec2& pixel);
  void ApplyPointerMove(int id, const Vec2& pixel);
  void ApplyPointerUp(int id, const Vec2& pixel);
  void ApplyKeyDown(KeyCode key);
  void ApplyKeyUp(KeyCode key);
  bool AnyKeyOf(std::string_view button, const std::bitset<kKeySlots>& keys) const;
  void UpdateAxes();
  // Forgets every held key, pointer and stick, when the script takes over or hands back.
  void ReleaseEverything();
  void WarnUnknownAxis(std::string_view name);

  void AddScript(ScriptedInput& script);
  void RemoveScript(ScriptedInput& script);

  bool SaveBindings() const;

  InputBindings bindings_ = InputBindings::Defaults();
  std::string bindingsPath_;
  std::function<void(KeyCode)> keyCapture_;
  InputInterceptor* interceptor_ = nullptr;

  std::vector<Event> queue_;
  std::string queuedText_;

  std::bitset<kKeySlots> keysHeld_, keysDown_, keysUp_;
  std::bitset<kPadButtons> padHeld_, padDown_;
  std::array<float, kPadAxes> padAxes_{};
  std::vector<HeldPointer> pointers_;
  bool pointerDown_ = false;
  bool pointerUp_ = false;
  Vec2 pointerPosition_{0.0f};

  Joystick joystick_;
  KeyboardAxes keyboard_;
  std::array<float, 4> axes_{};
  std::vector<ScriptedInput*> scripts_;
  std::vector<std::string> warnedAxes_;
};

}  // namespace engine
