#pragma once
#include <string>
#include <string_view>

#include "platform/core/Ref.h"
#include "platform/input/KeyCode.h"
#include "platform/scene/Component.h"

namespace engine {
class Text;
namespace reflect {
template <class T>
class TypeBuilder;
}
}  // namespace engine

namespace KORVEL {

// One row of the controls screen: it shows the keys of one button of the key bindings
// ("LEFT: A / LEFT ARROW"). Pressing the row (Listen) makes it wait for a key: the next key
// pressed becomes the button's first key, at once and in the bindings file, and a button that had
// that key takes the replaced one (every row shows the swap). Escape cancels; a key that cannot
// be bound keeps the row waiting. Only one row waits at a time.
class KeyBindingRow : public engine::Component {
 public:
  static void Describe(engine::reflect::TypeBuilder<KeyBindingRow>& type);

  void Listen();
  void Cancel();
  // Every button back to its default keys (the controls screen's reset).
  void ResetAllKeys();
  bool listening() const { return listening_; }
  // Every row shows its button's keys again (after a reset of all keys).
  static void ShowAll();
  // "LeftArrow" as a player reads it: "LEFT ARROW"; "Alpha1": "1".
  static std::string KeyText(engine::KeyCode key);

  std::string button;  // a button of the bindings file: "Left", "Push", ...
  engine::Ref<engine::Text> label;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnKey(engine::KeyCode key);
  void Show();

  bool listening_ = false;
};

}  // namespace KORVEL
