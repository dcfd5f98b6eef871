/*
 * Collects input events in a queue and turns them, once per Update, into the state the static
 * reads return. Update clears the previous down and up edges, applies the queued events in order,
 * and then computes the axes from what is held. Applying an event also decides who gets it: a
 * waiting key capture or the interceptor comes before the game's key state, and a pointer goes to
 * the interceptor or else to the on-screen joystick. Scripts use the same queue in place of the
 * devices. The reads answer false or zero while no Input is current.
 */
#include "platform/input/Input.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/InputInterceptor.h"
#include "platform/input/ScriptedInput.h"
#include "platform/input/StickDeadZone.h"
#include "platform/storage/DataFolder.h"

namespace engine {

namespace {
// Null when there is no current Input, which the static functions test before they touch any
// state.
Input* Active() { return TryCurrent<Input>(); }

// The longest of the sources; on equal lengths the earlier one.
Vec2 Strongest(const Vec2& a, const Vec2& b, const Vec2& c) {
  // Strict comparisons keep the earlier source on a tie: (0.5, 0) as `a` wins over (0, 0.5) as
  // `b`.
  Vec2 best = a;
  if (glm::length(b) > glm::length(best)) best = b;
  if (glm::length(c) > glm::length(best)) best = c;
  return best;
}

// Shortens a vector longer than 1 to length 1 and leaves shorter ones alone, so a zero vector is
// never divided by its length.
Vec2 HeldToUnitLength(const Vec2& v) {
  const float length = glm::length(v);
  return length > 1.0f ? v / length : v;
}
}  // namespace

Input::Input() { InputSink::Install(this); }

Input::~Input() {
  // Scripts hold a pointer back to this object; clearing it keeps one that outlives the Input from
  // using a dangling pointer.
  for (ScriptedInput* script : scripts_) script->input_ = nullptr;
  // Only withdraws itself, so another sink installed in the meantime stays in place.
  if (InputSink::Installed() == this) InputSink::Install(nullptr);
}

// The index found here also addresses `axes_` and a script's axes, so the names must keep the
// order in which UpdateAxes fills them.
int Input::AxisIndex(std::string_view name) {
  for (int i = 0; i < 4; ++i)
    if (kAxisNames[i] == name) return i;
  return -1;
}

// Gives -1 for zero, negative and too large codes. Callers must check for it before indexing,
// since the bitsets do not check the index themselves.
int Input::KeySlot(KeyCode key) {
  const int slot = static_cast<int>(key);
  return slot > 0 && slot < static_cast<int>(kKeySlots) ? slot : -1;
}

// ---- Reads -----------------------------------------------------------------------------------

float Input::GetAxis(std::string_view name) {
  if (!Active()) return 0.0f;
  const int index = AxisIndex(name);
  if (index < 0) {
    Active()->WarnUnknownAxis(name);
    return 0.0f;
  }
  // Only the script added last is asked. An axis it has not set falls through to the computed
  // value, not to an earlier script.
  if (!Active()->scripts_.empty())
    if (const std::optional<float> set = Active()->scripts_.back()->axes_[index]) return *set;
  return Active()->axes_[index];
}

bool Input::GetKey(KeyCode key) {
  const int slot = KeySlot(key);
  return Active() && slot >= 0 && Active()->keysHeld_[slot];
}
bool Input::GetKeyDown(KeyCode key) {
  const int slot = KeySlot(key);
  return Active() && slot >= 0 && Active()->keysDown_[slot];
}
bool Input::GetKeyUp(KeyCode key) {
  const int slot = KeySlot(key);
  return Active() && slot >= 0 && Active()->keysUp_[slot];
}

// Serves held, down and up alike, depending on the set passed in. With two keys bound to a button,
// pressing the second while the first is held counts as a new press of the button.
bool Input::AnyKeyOf(std::string_view button, const std::bitset<kKeySlots>& keys) const {
  for (KeyCode key : bindings_.KeysFor(button))
    if (const int slot = KeySlot(key); slot >= 0 && keys[slot]) return true;
  return false;
}

bool Input::GetButton(std::string_view button) { return Active() && Active()->AnyKeyOf(button, Active()->keysHeld_); }
bool Input::GetButtonDown(std::string_view button) {
  return Active() && Active()->AnyKeyOf(button, Active()->keysDown_);
}
bool Input::GetButtonUp(std::string_view button) { return Active() && Active()->AnyKeyOf(button, Active()->keysUp_); }

bool Input::GetPointer() { return Active() && !Active()->pointers_.empty(); }
bool Input::GetPointerDown() { return Active() && Active()->pointerDown_; }
bool Input::GetPointerUp() { return Active() && Active()->pointerUp_; }
Vec2 Input::pointerPosition() { return Active() ? Active()->pointerPosition_ : Vec2(0.0f); }

bool Input::GetGamepadButton(GamepadButton button) {
  const auto slot = static_cast<std::size_t>(button);
  return Active() && slot < kPadButtons && Active()->padHeld_[slot];
}
bool Input::GetGamepadButtonDown(GamepadButton button) {
  const auto slot = static_cast<std::size_t>(button);
  return Active() && slot < kPadButtons && Active()->padDown_[slot];
}

// The new keys take effect at once; the result only tells whether they could be saved.
bool Input::Rebind(std::string_view button, std::vector<KeyCode> keys) {
  if (!Active()) return false;
  Active()->bindings_.Bind(button, std::move(keys));
  return Active()->SaveBindings();
}

bool Input::Assign(std::string_view button, KeyCode key, std::string* takenFrom) {
  if (!Active()) return false;
  std::string from = Active()->bindings_.Assign(button, key);
  // `takenFrom` is optional, and is written even when the save afterwards fails.
  if (takenFrom) *takenFrom = std::move(from);
  return Active()->SaveBindings();
}

bool Input::ResetKeys() {
  if (!Active()) return false;
  Active()->bindings_.ResetKeys();
  return Active()->SaveBindings();
}

// With no path, as before LoadBindings has run, the bindings live in memory only and that counts
// as success.
bool Input::SaveBindings() const { return bindingsPath_.empty() || bindings_.Save(bindingsPath_); }

// Replaces a capture that is already waiting. The handler runs later, from ApplyKeyDown during an
// Update.
bool Input::CaptureNextKey(std::function<void(KeyCode)> onKey) {
  if (!Active()) return false;
  Active()->keyCapture_ = std::move(onKey);
  return true;
}

void Input::CancelKeyCapture() {
  if (Active()) Active()->keyCapture_ = nullptr;
}

bool Input::capturingKey() { return Active() && Active()->keyCapture_ != nullptr; }

void Input::WarnUnknownAxis(std::string_view name) {
  // Reads happen every frame, so each unknown name is remembered and logged just once.
  if (std::find(warnedAxes_.begin(), warnedAxes_.end(), name) != warnedAxes_.end()) return;
  warnedAxes_.emplace_back(name);
  Log::Warning("There is no input axis named \"" + std::string(name) + "\"; it reads 0.");
}

// ---- Bindings --------------------------------------------------------------------------------

void Input::LoadBindings(const std::string& path) {
  bindings_ = InputBindings::Load(path);
  // Kept so that later changes to the bindings are saved to the file they were loaded from.
  bindingsPath_ = path;
  // The ramp is handed over on loading, unlike the dead zone, which UpdateAxes reads from the
  // bindings each time.
  keyboard_.SetRampSeconds(bindings_.keyRampSeconds());
}

void Input::LoadBindings() { LoadBindings(DataFolder::Path() + "/" + std::string(InputBindings::kFileName)); }

// ---- Events from the window ------------------------------------------------------------------

void Input::Enqueue(const Event& event, bool fromScript) {
  // The flag must match the present mode, so the queue has one kind of source at a time and a
  // script's events are dropped as well when none is registered.
  if (fromScript != scripted()) return;  // a script replaces the devices while it lives
  queue_.push_back(event);
}

void Input::EnqueueText(std::string_view utf8, bool fromScript) {
  if (fromScript != scripted() || utf8.empty()) return;
  Event event{.kind = Event::Kind::Text};
  // Events refer to their text by offset because the shared buffer may move as it grows. "ab"
  // followed by a two-byte character gives offset 0, length 2, then offset 2, length 2.
  event.textOffset = static_cast<std::uint32_t>(queuedText_.size());
  event.textLength = static_cast<std::uint32_t>(utf8.size());
  queuedText_.append(utf8);
  queue_.push_back(event);
}

void Input::PointerDown(int pointerId, const Vec2& pixel) {
  Enqueue({.kind = Event::Kind::PointerDown, .id = pointerId, .pixel = pixel}, false);
}
void Input::PointerMove(int pointerId, const Vec2& pixel) {
  Enqueue({.kind = Event::Kind::PointerMove, .id = pointerId, .pixel = pixel}, false);
}
void Input::PointerUp(int pointerId, const Vec2& pixel) {
  Enqueue({.kind = Event::Kind::PointerUp, .id = pointerId, .pixel = pixel}, false);
}
void Input::KeyDown(KeyCode key) { Enqueue({.kind = Event::Kind::KeyDown, .key = key}, false); }
void Input::KeyUp(KeyCode key) { Enqueue({.kind = Event::Kind::KeyUp, .key = key}, false); }
// The gamepad's number is ignored here and in the two button functions, so several pads act as
// one.
void Input::GamepadAxisMoved(int, GamepadAxis axis, float value) {
  Enqueue({.kind = Event::Kind::PadAxis, .id = static_cast<int>(axis), .value = value}, false);
}
void Input::GamepadButtonDown(int, GamepadButton button) {
  Enqueue({.kind = Event::Kind::PadDown, .id = static_cast<int>(button)}, false);
}
void Input::GamepadButtonUp(int, GamepadButton button) {
  Enqueue({.kind = Event::Kind::PadUp, .id = static_cast<int>(button)}, false);
}
void Input::TextInput(std::string_view utf8) { EnqueueText(utf8, false); }

// ---- The input phase -------------------------------------------------------------------------

void Input::Update() {
  // Edges last from one Update to the next and must be cleared before the queue is applied. A key
  // pressed and released within one batch then reports both down and up, though it is no longer
  // held.
  keysDown_.reset();
  keysUp_.reset();
  padDown_.reset();
  pointerDown_ = false;
  pointerUp_ = false;
  // By index: an interface handler may add events (a script reacting to a click).
  for (std::size_t i = 0; i < queue_.size(); ++i) Apply(Event(queue_[i]));
  queue_.clear();
  // Cleared together with the queue, whose text events point into it.
  queuedText_.clear();
  // Comes last so that the axes reflect the keys, sticks and pointers of this batch.
  UpdateAxes();
}

void Input::Apply(const Event& event) {
  switch (event.kind) {
    case Event::Kind::PointerDown:
      ApplyPointerDown(event.id, event.pixel);
      break;
    case Event::Kind::PointerMove:
      ApplyPointerMove(event.id, event.pixel);
      break;
    case Event::Kind::PointerUp:
      ApplyPointerUp(event.id, event.pixel);
      break;
    case Event::Kind::KeyDown:
      ApplyKeyDown(event.key);
      break;
    case Event::Kind::KeyUp:
      ApplyKeyUp(event.key);
      break;
    case Event::Kind::PadAxis:
      if (event.id >= 0 && event.id < static_cast<int>(kPadAxes))
        padAxes_[event.id] = std::clamp(event.value, -1.0f, 1.0f);
      break;
    case Event::Kind::PadDown:
      // A repeated down for a button already held is ignored, so the down edge appears once per
      // press.
      if (event.id >= 0 && event.id < static_cast<int>(kPadButtons) && !padHeld_[event.id]) {
        padHeld_[event.id] = true;
        padDown_[event.id] = true;
      }
      break;
    case Event::Kind::PadUp:
      // Only the held state changes; no up edge is kept for gamepad buttons.
      if (event.id >= 0 && event.id < static_cast<int>(kPadButtons)) padHeld_[event.id] = false;
      break;
    case Event::Kind::Text:
      if (interceptor_)
        interceptor_->TextInput(std::string_view(queuedText_).substr(event.textOffset, event.textLength));
      break;
  }
}

void Input::ApplyPointerDown(int id, const Vec2& pixel) {
  pointerPosition_ = pixel;
  pointerDown_ = true;
  // A second down for a held pointer still updates the position and the down flag above, but keeps
  // its owner and adds no duplicate entry.
  if (std::any_of(pointers_.begin(), pointers_.end(), [&](const HeldPointer& p) { return p.id == id; })) return;
  PointerOwner owner = PointerOwner::Nobody;
  // The interface chooses first. A pointer it declines takes the joystick if that is free, so a
  // second finger beside the one steering belongs to nobody.
  if (interceptor_ && interceptor_->PointerDown(id, pixel)) {
    owner = PointerOwner::Interface;
  } else if (!joystick_.held()) {
    joystick_.Press(id, pixel);
    owner = PointerOwner::Joystick;
  }
  // Pointers without an owner are listed too: GetPointer counts them, and their release is
  // recognised.
  pointers_.push_back({id, owner});
}

void Input::ApplyPointerMove(int id, const Vec2& pixel) {
  // Set before the lookup, so a mouse moving with no button held still updates the position.
  pointerPosition_ = pixel;
  const auto held = std::find_if(pointers_.begin(), pointers_.end(), [&](const HeldPointer& p) { return p.id == id; });
  if (held == pointers_.end()) return;
  // The owner was settled at the press, so a drag stays with it wherever the pointer goes.
  if (held->owner == PointerOwner::Interface && interceptor_) interceptor_->PointerMove(id, pixel);
  if (held->owner == PointerOwner::Joystick) joystick_.Drag(id, pixel);
}

void Input::ApplyPointerUp(int id, const Vec2& pixel) {
  pointerPosition_ = pixel;
  const auto held = std::find_if(pointers_.begin(), pointers_.end(), [&](const HeldPointer& p) { return p.id == id; });
  if (held == pointers_.end()) return;
  // Copied before the erase, which invalidates `held`. Erasing first also means a handler called
  // below already finds the pointer released.
  const PointerOwner owner = held->owner;
  pointers_.erase(held);
  pointerUp_ = true;
  if (owner == PointerOwner::Interface && interceptor_) interceptor_->PointerUp(id, pixel);
  if (owner == PointerOwner::Joystick) joystick_.Release(id);
}

void Input::ApplyKeyDown(KeyCode key) {
  if (keyCapture_) {
    // Moved out first: the handler may wait for another key.
    const std::function<void(KeyCode)> onKey = std::move(keyCapture_);
    // A moved-from std::function has no guaranteed state, so it is emptied explicitly, and before
    // the call, or a new capture set by the handler would be lost.
    keyCapture_ = nullptr;
    onKey(key);
    return;
  }
  // Neither a captured key nor one given to the interface is marked as held, so ApplyKeyUp later
  // ignores its release.
  if (interceptor_ && interceptor_->WantsKeyboard()) {
    interceptor_->KeyDown(key);
    return;
  }
  const int slot = KeySlot(key);
  // Systems repeat the down event while a key is held; the repeats stop here and make no new edge.
  if (slot < 0 || keysHeld_[slot]) return;
  keysHeld_[slot] = true;
  keysDown_[slot] = true;
}

// Does not ask the interceptor, so a key held before the interface took the keyboard is still
// released properly.
void Input::ApplyKeyUp(KeyCode key) {
  const int slot = KeySlot(key);
  if (slot < 0 || !keysHeld_[slot]) return;
  keysHeld_[slot] = false;
  keysUp_[slot] = true;
}

void Input::UpdateAxes() {
  const auto held = [&](std::string_view button) { return AnyKeyOf(button, keysHeld_) ? 1.0f : 0.0f; };
  // Opposite keys cancel: right and left held together give 1 - 1 = 0.
  const Vec2 target(held(InputBindings::kRight) - held(InputBindings::kLeft),
                    held(InputBindings::kUp) - held(InputBindings::kDown));
  // Unscaled time keeps the ramp independent of the game's time scale.
  keyboard_.Update(target, Time::unscaledDeltaTime());

  const float deadZone = bindings_.gamepadDeadZone();
  const Vec2 leftStick = ApplyStickDeadZone(Vec2(padAxes_[0], padAxes_[1]), deadZone);
  const Vec2 rightStick = ApplyStickDeadZone(Vec2(padAxes_[2], padAxes_[3]), deadZone);
  // The sources compete and are not added up. Right and up together reach (1, 1), about 1.41 long,
  // and are cut to about (0.71, 0.71), so that a diagonal on the keys does not outweigh a full
  // joystick.
  const Vec2 move = Strongest(joystick_.value(), HeldToUnitLength(keyboard_.value()), leftStick);
  axes_ = {move.x, move.y, rightStick.x, rightStick.y};
}

// ---- Scripts ---------------------------------------------------------------------------------

void Input::ReleaseEverything() {
  queue_.clear();
  queuedText_.clear();
  keysHeld_.reset();
  padHeld_.reset();
  padAxes_.fill(0.0f);
  pointers_.clear();
  joystick_.ReleaseAll();
  keyboard_.Reset();
  axes_.fill(0.0f);
}

void Input::AddScript(ScriptedInput& script) {
  // Only the first script clears the state, so that nothing held on the devices carries over;
  // further scripts join without disturbing it.
  if (scripts_.empty()) ReleaseEverything();
  scripts_.push_back(&script);
}

void Input::RemoveScript(ScriptedInput& script) {
  // The list holds plain pointers, so a script has to be removed before it is destroyed.
  std::erase(scripts_, &script);
  // When the last script goes, keys and pointers it left held are dropped before the devices take
  // over again.
  if (scripts_.empty()) ReleaseEverything();
}

}  // namespace engine
