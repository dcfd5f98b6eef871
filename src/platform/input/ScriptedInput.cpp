/*
 * Lets code play the part of the input devices. Key, pointer and text calls go into the queue of
 * the Input found at construction, while axis values stay here as optional overrides. The object
 * registers itself with that Input when built and unregisters when destroyed, so its lifetime
 * bounds the scripted period. Without an Input, the queueing calls do nothing.
 */
#include "platform/input/ScriptedInput.h"

#include <algorithm>
#include <string>

#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"

namespace engine {

ScriptedInput::ScriptedInput() : input_(TryCurrent<Input>()) {
  if (input_)
    input_->AddScript(*this);
  else
    Log::Error("Scripted input needs a running input; nothing it does will be seen.");
}

ScriptedInput::~ScriptedInput() {
  if (input_) input_->RemoveScript(*this);
}

int ScriptedInput::AxisIndexOrWarn(std::string_view name) const {
  const int index = Input::AxisIndex(name);
  if (index < 0) Log::Warning("There is no input axis named \"" + std::string(name) + "\" to set.");
  return index;
}

void ScriptedInput::SetAxis(std::string_view name, float value) {
  // The index check keeps an unknown name from writing outside the array; a value of 1.5 is stored
  // as 1.
  if (const int index = AxisIndexOrWarn(name); index >= 0) axes_[index] = std::clamp(value, -1.0f, 1.0f);
}

void ScriptedInput::ClearAxis(std::string_view name) {
  // An empty slot means the script sets nothing for this axis, unlike 0, which is a set value.
  if (const int index = AxisIndexOrWarn(name); index >= 0) axes_[index].reset();
}

void ScriptedInput::ClearAxes() { axes_.fill(std::nullopt); }

void ScriptedInput::KeyDown(KeyCode key) {
  // The last argument marks the event as coming from a script rather than a device.
  if (input_) input_->Enqueue({.kind = Input::Event::Kind::KeyDown, .key = key}, true);
}
void ScriptedInput::KeyUp(KeyCode key) {
  if (input_) input_->Enqueue({.kind = Input::Event::Kind::KeyUp, .key = key}, true);
}
void ScriptedInput::PointerDown(const Vec2& pixel, int pointerId) {
  if (input_) input_->Enqueue({.kind = Input::Event::Kind::PointerDown, .id = pointerId, .pixel = pixel}, true);
}
void ScriptedInput::PointerMove(const Vec2& pixel, int pointerId) {
  if (input_) input_->Enqueue({.kind = Input::Event::Kind::PointerMove, .id = pointerId, .pixel = pixel}, true);
}
void ScriptedInput::PointerUp(const Vec2& pixel, int pointerId) {
  if (input_) input_->Enqueue({.kind = Input::Event::Kind::PointerUp, .id = pointerId, .pixel = pixel}, true);
}
void ScriptedInput::Click(const Vec2& pixel, int pointerId) {
  // Both events are queued in one call, press first, at the same spot.
  PointerDown(pixel, pointerId);
  PointerUp(pixel, pointerId);
}
void ScriptedInput::Type(std::string_view utf8) {
  if (input_) input_->EnqueueText(utf8, true);
}

}  // namespace engine
