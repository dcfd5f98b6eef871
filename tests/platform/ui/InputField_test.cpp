/*
 * Drives a text field through simulated pointer, text and key input, and checks its text, its
 * label and the end-of-edit event. A press on the field must come first, because input is ignored
 * until it has focus.
 */
#include "platform/ui/InputField.h"

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/Text.h"

using namespace engine;

namespace {

// The developer login: a password field with its label, and room beside it.
class InputFieldTest : public ui_test::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    Canvas& canvas = MakeCanvas();
    RectTransform& box = MakeRect(canvas, "password", {.size = {600, 100}});
    box.sceneObject().AddComponent<UiImage>();
    field_ = &box.sceneObject().AddComponent<InputField>();
    label_ = &MakeRect(box, "label", {.size = {580, 80}}).sceneObject().AddComponent<Text>();
    field_->SetTextComponent(label_);
    // Records the text at each end of an edit, so a test can check both the content and that the
    // event fired exactly once.
    field_->onEndEdit.Add(*field_, "Note", [this] { ended_.push_back(field_->text()); });
  }

  void Type(std::string_view text) {
    input().TextInput(text);
    Frames(1);
  }
  void Key(KeyCode key) {
    // Down and up are both queued before the frame runs, so the field must notice a key that is
    // already released by then.
    input().KeyDown(key);
    input().KeyUp(key);
    Frames(1);
  }

  static constexpr Vec2 kOnField{540, 1200};
  InputField* field_ = nullptr;
  Text* label_ = nullptr;
  std::vector<std::string> ended_;
};

TEST_F(InputFieldTest, APressFocusesAndTypingEditsWhileFocused) {
  Type("ignored");
  EXPECT_EQ(field_->text(), "");
  Press(kOnField);
  Release(kOnField);
  EXPECT_TRUE(field_->isFocused());
  Type("pa");
  Type("ß!");
  Key(KeyCode::Backspace);
  Key(KeyCode::Backspace);  // a two-byte character goes whole
  Type("s");
  EXPECT_EQ(field_->text(), "pas");
  EXPECT_EQ(label_->text(), "pas");
}

TEST_F(InputFieldTest, APasswordShowsBullets) {
  field_->SetContentType(InputField::ContentType::Password);
  // Seven bytes in UTF-8 but six characters, so six bullets are expected: masking counts
  // characters.
  field_->SetText("sécret");
  EXPECT_EQ(label_->text(), "••••••");
  field_->SetText("");
  EXPECT_EQ(label_->text(), "");
}

TEST_F(InputFieldTest, TheEditEndsOnReturnEscapeOrAPressElsewhere) {
  struct Case {
    const char* what;
    std::function<void()> end;
  };
  const Case cases[] = {
      {"return", [this] { Key(KeyCode::Return); }},
      {"escape", [this] { Key(KeyCode::Escape); }},
      {"press elsewhere", [this] { Press(Vec2(100, 100)), Release(Vec2(100, 100)); }},
      {"hidden", [this] { field_->sceneObject().SetActive(false), Frames(1), field_->sceneObject().SetActive(true); }},
  };
  // Each round clears the record and the text, then types the case's own name, so the recorded
  // text identifies the way the edit ended.
  for (const Case& c : cases) {
    ended_.clear();
    field_->SetText("");
    Press(kOnField);
    Release(kOnField);
    Type(c.what);
    c.end();
    EXPECT_FALSE(field_->isFocused()) << c.what;
    EXPECT_EQ(ended_, std::vector<std::string>{c.what});
  }
}

TEST_F(InputFieldTest, TypingDoesNotReachTheGame) {
  Press(kOnField);
  Release(kOnField);
  input().KeyDown(KeyCode::D);
  // Ten frames give a smoothed axis time to move if the held key leaked through.
  Frames(10);
  EXPECT_FALSE(Input::GetKey(KeyCode::D));
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  Key(KeyCode::Return);
  input().KeyDown(KeyCode::D);
  Frames(1);
  EXPECT_TRUE(Input::GetKey(KeyCode::D));
}

TEST_F(InputFieldTest, TheCharacterLimitCountsCharacters) {
  field_->SetCharacterLimit(4);
  Press(kOnField);
  Release(kOnField);
  Type("éé");
  // Only part of this input fits: two characters are already there, so two of the three are taken
  // and the last is dropped.
  Type("ééé");
  EXPECT_EQ(field_->text(), "éééé");
  // Lowering the limit cuts the existing text immediately, without further typing.
  field_->SetCharacterLimit(2);
  EXPECT_EQ(field_->text(), "éé");
}

}  // namespace
