/*
 * Edits a UTF-8 string by whole characters and mirrors it into an optional label. Each edit
 * changes text_ and then calls Show, which derives the label's content from the content type.
 * Focus is not stored here: the UiSystem holds the one focused field, and this class asks it.
 */
#include "platform/ui/InputField.h"

#include "platform/core/Context.h"
#include "platform/reflect/Type.h"
#include "platform/ui/UiSystem.h"

namespace engine {

namespace {

// In UTF-8 every byte after a character's first has the form 10xxxxxx, so counting the other bytes
// counts characters.
bool ContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

int CountCharacters(std::string_view utf8) {
  int count = 0;
  for (char c : utf8)
    if (!ContinuationByte(c)) ++count;
  return count;
}

// The first `limit` characters of `utf8`.
std::string_view FirstCharacters(std::string_view utf8, int limit) {
  if (limit <= 0) return {};
  int seen = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (ContinuationByte(utf8[i])) continue;
    // Stops at the first byte of the character after the last allowed one, so no character is
    // split: "éa" with limit 1 keeps 2 bytes.
    if (seen == limit) return utf8.substr(0, i);
    ++seen;
  }
  return utf8;
}

}  // namespace

void InputField::SetText(std::string text) {
  if (characterLimit_ > 0) text.resize(FirstCharacters(text, characterLimit_).size());
  text_ = std::move(text);
  Show();
}

void InputField::SetContentType(ContentType type) {
  contentType_ = type;
  Show();
}

void InputField::SetCharacterLimit(int limit) {
  characterLimit_ = limit < 0 ? 0 : limit;
  // Passes the text through SetText again to cut it to the new limit and refresh the label.
  SetText(std::move(text_));
}

void InputField::SetTextComponent(Text* label) {
  textComponent_ = label;
  Show();
}

std::string InputField::displayText() const {
  if (contentType_ == ContentType::Standard) return text_;
  std::string bullets;
  for (int i = CountCharacters(text_); i > 0; --i) bullets += kBullet;
  return bullets;
}

void InputField::Show() {
  if (Text* label = textComponent_.get()) label->SetText(displayText());
}

bool InputField::isFocused() const {
  const UiSystem* ui = TryCurrent<UiSystem>();
  return ui && ui->focusedField() == this;
}

void InputField::Focus() {
  if (UiSystem* ui = TryCurrent<UiSystem>(); ui && IsInteractable()) ui->SetFocus(this);
}

void InputField::EndEdit() {
  UiSystem* ui = TryCurrent<UiSystem>();
  // Without this test, a field that lacks the focus would take it from another one, for example
  // when it is disabled.
  if (!ui || ui->focusedField() != this) return;
  ui->SetFocus(nullptr);
}

void InputField::Type(std::string_view utf8) {
  // Only the room left is filled: with limit 5 and 3 characters present, 2 are accepted. Zero or
  // negative room yields an empty view, and the text stays as it is.
  if (characterLimit_ > 0) utf8 = FirstCharacters(utf8, characterLimit_ - CountCharacters(text_));
  if (utf8.empty()) return;
  text_ += utf8;
  Show();
}

void InputField::DeleteBackward() {
  if (text_.empty()) return;
  // Steps back from the last byte to the character's first, so a three-byte bullet goes in one
  // press.
  std::size_t end = text_.size() - 1;
  while (end > 0 && ContinuationByte(text_[end])) --end;
  text_.erase(end);
  Show();
}

// Describe binds the members rather than the setters, so the label is brought into line with them
// here.
void InputField::OnCreate() { Show(); }

void InputField::OnPointerDown(const PointerEvent& event) {
  Selectable::OnPointerDown(event);
  Focus();
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  EndEdit();
}

void InputField::Describe(reflect::TypeBuilder<InputField>& type) {
  type.Base<Selectable>()
      .Field("text", &InputField::text_)
      .Field("contentType", &InputField::contentType_)
      .Field("characterLimit", &InputField::characterLimit_)
      .Field("textComponent", &InputField::textComponent_)
      .Field("onEndEdit", &InputField::onEndEdit);
}

}  // namespace engine
