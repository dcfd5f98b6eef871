#pragma once
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/Ref.h"
#include "platform/scene/CallbackList.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace engine {

namespace reflect {
template <class T>
class TypeBuilder;
template <class E>
struct EnumNames;
}  // namespace reflect

// A one-line text field. A press on it gives it the keyboard focus; typed text is appended,
// Backspace takes off the last character, and Return, Escape, a press elsewhere or losing the
// object end the edit: the focus goes and `onEndEdit` runs (its calls read text()). A password
// field shows one bullet per character in its text component.
class InputField : public Selectable {
 public:
  enum class ContentType { Standard, Password };
  static constexpr std::string_view kBullet = "\xE2\x80\xA2";

  static void Describe(reflect::TypeBuilder<InputField>& type);

  CallbackList onEndEdit;

  const std::string& text() const { return text_; }
  // Cut to the character limit; no call runs.
  void SetText(std::string text);
  ContentType contentType() const { return contentType_; }
  void SetContentType(ContentType type);
  // Characters (not bytes); 0 for no limit.
  int characterLimit() const { return characterLimit_; }
  void SetCharacterLimit(int limit);
  // The label that shows the text (or the bullets).
  Text* textComponent() const { return textComponent_.get(); }
  void SetTextComponent(Text* label);
  // What the label shows.
  std::string displayText() const;

  bool isFocused() const;
  void Focus();
  // Takes the focus away, running onEndEdit; nothing when the field has no focus.
  void EndEdit();
  // Editing while focused (the user interface routes the keyboard here).
  void Type(std::string_view utf8);
  void DeleteBackward();

  void OnCreate() override;
  void OnPointerDown(const PointerEvent& event) override;
  void OnDisable() override;

 private:
  void Show();

  std::string text_;
  ContentType contentType_ = ContentType::Standard;
  int characterLimit_ = 0;
  Ref<Text> textComponent_;
};

}  // namespace engine

template <>
struct engine::reflect::EnumNames<engine::InputField::ContentType> {
  static constexpr std::array<std::pair<const char*, engine::InputField::ContentType>, 2> values{{
      {"Standard", engine::InputField::ContentType::Standard},
      {"Password", engine::InputField::ContentType::Password},
  }};
};
