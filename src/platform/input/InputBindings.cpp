/*
 * Keeps a table of buttons and their keys plus two tuning numbers, turns them into JSON text and
 * back, and edits the table when a key is rebound. Reading starts from the built-in defaults and
 * lays the text's entries over them, so a partial file still gives a full set. Parsing touches no
 * file; Load adds the file handling around it and falls back to the defaults whenever the text is
 * refused. Assign reads a button's keys through KeysFor and, like the parser, stores the new list
 * through Bind.
 */
#include "platform/input/InputBindings.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/input/KeyNames.h"
#include "platform/reflect/Data.h"
#include "platform/reflect/JsonText.h"
#include "platform/storage/Files.h"

namespace engine {

namespace {

constexpr std::string_view kButtonsKey = "buttons";
constexpr std::string_view kRampKey = "keyRampSeconds";
constexpr std::string_view kDeadZoneKey = "gamepadDeadZone";
// A bindings file is a few hundred bytes; this leaves room for any keyboard.
constexpr std::size_t kMaxFileBytes = Files::kMegabyte;

// An empty array passes and leaves the button with no keys. One bad entry fails the whole list,
// and `keys` may then hold the entries before it, so the caller must drop it on false.
bool ReadKeys(const Data& list, std::vector<KeyCode>& keys, std::string& error) {
  if (!list.isArray()) {
    error = "expected an array of key names, got " + list.Describe();
    return false;
  }
  keys.clear();
  for (const Data& entry : list.array()) {
    const std::optional<KeyCode> key = entry.isString() ? KeyFromName(entry.asString()) : std::nullopt;
    if (!key) {
      error = "expected a key name, got " + entry.Describe();
      return false;
    }
    keys.push_back(*key);
  }
  return true;
}

// An absent entry counts as success and leaves `out` as it was, which is how the default survives.
// The range is checked before narrowing to float.
bool ReadShare(const Data* value, std::string_view name, float low, float high, float& out, std::string& error) {
  if (!value) return true;
  if (!value->isNumber() || value->asDouble() < low || value->asDouble() > high) {
    error = fmt::format("/{}: expected a number from {} to {}, got {}", name, low, high, value->Describe());
    return false;
  }
  out = static_cast<float>(value->asDouble());
  return true;
}

std::string IgnoredKeysText(const std::string& path, const std::vector<std::string>& keys) {
  std::string names;
  // Two names come out as "a", "b": the first adds only its opening quote, later ones a comma as
  // well.
  for (const std::string& key : keys) names += (names.empty() ? "\"" : ", \"") + key + "\"";
  return "The key bindings in " + path + " have " + (keys.size() == 1 ? "an entry " : "entries ") + names +
         " the game does not know; " + (keys.size() == 1 ? "it is" : "they are") + " ignored.";
}

}  // namespace

InputBindings InputBindings::Defaults() {
  InputBindings defaults;
  defaults.buttons_.emplace(kLeft, std::vector<KeyCode>{KeyCode::A, KeyCode::LeftArrow});
  defaults.buttons_.emplace(kRight, std::vector<KeyCode>{KeyCode::D, KeyCode::RightArrow});
  defaults.buttons_.emplace(kUp, std::vector<KeyCode>{KeyCode::W, KeyCode::UpArrow});
  defaults.buttons_.emplace(kDown, std::vector<KeyCode>{KeyCode::S, KeyCode::DownArrow});
  defaults.buttons_.emplace(kPush, std::vector<KeyCode>{KeyCode::Space});
  defaults.buttons_.emplace(kPause, std::vector<KeyCode>{KeyCode::Escape, KeyCode::P});
  return defaults;
}

// The reference points into the table, so a later Bind of the same button changes what the caller
// sees; an unknown button gets one shared empty list.
const std::vector<KeyCode>& InputBindings::KeysFor(std::string_view button) const {
  static const std::vector<KeyCode> none;
  const auto found = buttons_.find(button);
  return found == buttons_.end() ? none : found->second;
}

// Replaces the whole list rather than adding to it. A key that other buttons hold is not taken
// from them; only Assign does that.
void InputBindings::Bind(std::string_view button, std::vector<KeyCode> keys) {
  const auto found = buttons_.find(button);
  if (found != buttons_.end())
    found->second = std::move(keys);
  else
    buttons_.emplace(std::string(button), std::move(keys));
}

bool InputBindings::CanAssign(KeyCode key) { return key != KeyCode::Escape && !KeyName(key).empty(); }

std::string InputBindings::Assign(std::string_view button, KeyCode key) {
  if (!CanAssign(key)) return {};
  // Works on a copy, because KeysFor gives a const reference that may be the shared empty list;
  // Bind stores the result at the end.
  std::vector<KeyCode> keys = KeysFor(button);
  if (std::find(keys.begin(), keys.end(), key) != keys.end()) return {};  // already one of its keys
  // Escape keeps its place (it pauses and cancels wherever a player looks for it); the new key
  // takes the first other one.
  std::optional<KeyCode> replaced;
  const auto slot = std::find_if(keys.begin(), keys.end(), [](KeyCode k) { return k != KeyCode::Escape; });
  if (slot == keys.end()) {
    keys.push_back(key);
  } else {
    replaced = *slot;
    *slot = key;
  }
  std::string takenFrom;
  // With the defaults, assigning W to "Push" gives Push [W] and Up [Space, UpArrow], and returns
  // "Up". Should several buttons hold the key, each gives it up and the last in name order is
  // returned.
  for (auto& [name, others] : buttons_) {
    if (name == button) continue;
    const auto found = std::find(others.begin(), others.end(), key);
    if (found == others.end()) continue;
    takenFrom = name;
    // With nothing to swap in, or when the other button already has the replaced key, the key is
    // just erased, so no list gains a duplicate. That can leave the other button without keys.
    if (replaced && std::find(others.begin(), others.end(), *replaced) == others.end())
      *found = *replaced;
    else
      others.erase(found);
  }
  Bind(button, std::move(keys));
  return takenFrom;
}

std::string InputBindings::ToText() const {
  Data buttons = Data::MakeObject();
  for (const auto& [name, keys] : buttons_) {
    Data list = Data::MakeArray();
    // A key without a name is left out, since an entry that is not a key name would make FromText
    // refuse the whole file.
    for (KeyCode key : keys)
      if (const std::string_view keyName = KeyName(key); !keyName.empty()) list.Push(Data(keyName));
    buttons.Set(name, std::move(list));
  }
  Data root = Data::MakeObject();
  root.Set(kButtonsKey, std::move(buttons));
  root.Set(kRampKey, Data(keyRampSeconds_));
  root.Set(kDeadZoneKey, Data(gamepadDeadZone_));
  return json::WritePretty(root) + "\n";
}

std::optional<InputBindings> InputBindings::FromText(std::string_view text, std::string* error,
                                                     std::vector<std::string>* ignored) {
  std::string fault;
  // Callers may pass no `error`; the reason is then dropped and only the empty result tells of the
  // failure.
  const auto fail = [&](std::string why) -> std::optional<InputBindings> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  const std::optional<Data> root = json::Parse(text, false, &fault);
  if (!root) return fail(fault);
  if (!root->isObject()) return fail("expected an object, got " + root->Describe());

  // A button in the text replaces its whole default list: {"buttons": {"Left": ["Space"]}} drops
  // both A and LeftArrow from Left, while Push keeps Space too.
  InputBindings bindings = Defaults();
  if (const Data* buttons = root->Find(kButtonsKey)) {
    if (!buttons->isObject()) return fail("/buttons: expected an object, got " + buttons->Describe());
    for (const auto& [name, list] : buttons->members()) {
      std::vector<KeyCode> keys;
      if (!ReadKeys(list, keys, fault)) return fail("/buttons/" + name + ": " + fault);
      bindings.Bind(name, std::move(keys));
    }
  }
  if (!ReadShare(root->Find(kRampKey), kRampKey, 0.0f, 10.0f, bindings.keyRampSeconds_, fault) ||
      !ReadShare(root->Find(kDeadZoneKey), kDeadZoneKey, 0.0f, 0.95f, bindings.gamepadDeadZone_, fault))
    return fail(fault);
  // Filled only once everything else has been accepted, so on failure the list is untouched.
  if (ignored) {
    ignored->clear();
    for (const auto& [key, value] : root->members())
      if (key != kButtonsKey && key != kRampKey && key != kDeadZoneKey) ignored->push_back(key);
  }
  return bindings;
}

InputBindings InputBindings::Load(const std::string& path) {
  InputBindings defaults = Defaults();
  const Files::EntryKind kind = Files::KindOf(path);
  if (kind == Files::EntryKind::Link) {
    // Neither read nor replaced: the file it points at is not the game's.
    Log::Warning("The key bindings file " + path + " is a symbolic link; it was left alone and the defaults are used.");
    return defaults;
  }
  // The result of the write is not checked: the defaults apply to this run even if the file could
  // not be created.
  if (kind == Files::EntryKind::Missing) {
    defaults.Save(path);
    return defaults;
  }
  // Separates a file over the limit, which is moved aside below like a malformed one, from one
  // that could not be read at all.
  bool tooLarge = false;
  const std::optional<std::string> text = Files::ReadFile(path, Files::Links::Refuse, kMaxFileBytes, &tooLarge);
  if (!text && !tooLarge) return defaults;  // unreadable: logged, and left as it is
  // Preset for the oversized case, where FromText never runs; a parse failure overwrites it with
  // its own reason.
  std::string error = Files::TooLargeText(kMaxFileBytes);
  std::vector<std::string> ignored;
  if (text) {
    if (std::optional<InputBindings> read = FromText(*text, &error, &ignored)) {
      if (!ignored.empty()) Log::Warning(IgnoredKeysText(path, ignored));
      return *read;
    }
  }
  const std::optional<std::string> aside = Files::MoveAside(path);
  Log::Warning("The key bindings in " + path + " could not be read (" + error + "); the defaults are used" +
               (aside ? " and the file was kept as " + *aside + "." : "."));
  // A bad file that could not be moved is not overwritten, so nothing of it is lost.
  if (aside) defaults.Save(path);
  return defaults;
}

bool InputBindings::Save(const std::string& path) const { return Files::WriteFileAtomic(path, ToText()); }

}  // namespace engine
