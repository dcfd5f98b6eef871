/*
 * Shows the keys bound to one button and lets the player replace them. Listen hands the input
 * system a callback, OnKey receives the key and assigns it, and Show rebuilds the label from the
 * current bindings. Enabled rows share one list, through which a row ends another's wait and
 * redraws them all after a swap or reset.
 */
#include "framework/KeyBindingRow.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/KeyNames.h"
#include "platform/reflect/Type.h"
#include "platform/ui/Text.h"

namespace KORVEL {

namespace {
// The rows on screen, so that a swap or a reset shows on all of them.
std::vector<KeyBindingRow*>& Rows() {
  // Holds plain pointers it does not own; they stay valid because OnDisable takes each row out.
  static std::vector<KeyBindingRow*> rows;
  return rows;
}

std::string Upper(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}
}  // namespace

void KeyBindingRow::Describe(engine::reflect::TypeBuilder<KeyBindingRow>& type) {
  type.Field("button", &KeyBindingRow::button).Field("label", &KeyBindingRow::label);
  type.Operation("Listen", &KeyBindingRow::Listen)
      .Operation("Cancel", &KeyBindingRow::Cancel)
      .Operation("ResetAllKeys", &KeyBindingRow::ResetAllKeys);
}

std::string KeyBindingRow::KeyText(engine::KeyCode key) {
  std::string_view name = engine::KeyName(key);
  if (name.empty()) return "?";
  // The length test limits this to a single character after "Alpha", so "Alpha1" gives "1".
  if (name.starts_with("Alpha") && name.size() == 6) return std::string(name.substr(5));
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    // A space goes in only where a capital follows a small letter: "LeftArrow" splits before the
    // A, while a digit is never split off.
    if (i > 0 && std::isupper(c) && std::islower(static_cast<unsigned char>(name[i - 1]))) out += ' ';
    out += static_cast<char>(std::toupper(c));
  }
  return out;
}

void KeyBindingRow::OnEnable() {
  Rows().push_back(this);
  Show();
}

void KeyBindingRow::OnDisable() {
  // A row that goes (the screen closed) stops waiting, so no key goes to a row no one sees.
  if (listening_) engine::Input::CancelKeyCapture();
  listening_ = false;
  std::erase(Rows(), this);
}

void KeyBindingRow::Listen() {
  for (KeyBindingRow* row : Rows())
    if (row != this && row->listening_) {
      row->listening_ = false;
      row->Show();
    }
  // The flag takes the capture's result, so a request that was not accepted leaves the row showing
  // its keys. The callback holds `this`, which is why OnDisable has to cancel a pending capture.
  listening_ = engine::Input::CaptureNextKey([this](engine::KeyCode key) { OnKey(key); });
  Show();
}

void KeyBindingRow::Cancel() {
  if (!listening_) return;
  engine::Input::CancelKeyCapture();
  listening_ = false;
  Show();
}

void KeyBindingRow::ResetAllKeys() {
  // Waiting rows are cancelled first, so none still shows the prompt after the reset.
  for (KeyBindingRow* row : Rows()) row->Cancel();
  if (!engine::Input::ResetKeys()) engine::Log::Warning("The default keys hold for this run but could not be saved.");
  ShowAll();
}

void KeyBindingRow::OnKey(engine::KeyCode key) {
  // Tested before CanAssign, so Escape always ends the wait and is never bound from here.
  if (key == engine::KeyCode::Escape) {
    listening_ = false;
    Show();
    return;
  }
  if (!engine::InputBindings::CanAssign(key)) {
    // A capture delivers one key, so it has to be requested again for the row to go on waiting.
    listening_ = engine::Input::CaptureNextKey([this](engine::KeyCode next) { OnKey(next); });
    return;
  }
  listening_ = false;
  std::string takenFrom;
  if (!engine::Input::Assign(button, key, &takenFrom))
    engine::Log::Warning("The new key for " + button + " holds for this run but could not be saved.");
  // Another button may have given up this key, so redrawing this row alone could leave a stale
  // label.
  ShowAll();
}

void KeyBindingRow::ShowAll() {
  for (KeyBindingRow* row : Rows()) row->Show();
}

void KeyBindingRow::Show() {
  engine::Text* text = label.get();
  if (!text) return;
  std::string line = Upper(button) + ": ";
  if (listening_) {
    line += "PRESS A KEY";
  } else {
    // Stands in when no Input is current. It is static because `keys` refers into it.
    static const engine::InputBindings kDefaults = engine::InputBindings::Defaults();
    const engine::Input* input = engine::TryCurrent<engine::Input>();
    const std::vector<engine::KeyCode>& keys = input ? input->bindings().KeysFor(button) : kDefaults.KeysFor(button);
    if (keys.empty()) line += "NONE";
    for (std::size_t i = 0; i < keys.size(); ++i) line += (i ? " / " : "") + KeyText(keys[i]);
  }
  text->SetText(line);
}

}  // namespace KORVEL
