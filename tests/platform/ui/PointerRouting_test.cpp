/*
 * Checks who receives a pointer press: a UI element or, when nothing blocks it, the on-screen
 * joystick of the playfield. The fixture's Press, Drag and Release feed the input, and the tests
 * read click counters, the button's state and whether the joystick is held. The element that takes
 * a press keeps it until the release, wherever the pointer goes meanwhile.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/render/TextureLibrary.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/PointerTrigger.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

using namespace engine;

namespace {

// A button of 200 x 200 pixels at the screen's centre (540, 1200), over the playfield.
class PointerRoutingTest : public ui_test::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    canvas_ = &MakeCanvas();
    button_ = &MakeButton(*canvas_, "button", Vec2(0.0f));
    button_->onClick.Add(*button_, "Count", [this] { ++clicks_; });
  }

  bool JoystickHeld() { return input().joystick().held(); }

  static constexpr Vec2 kOnButton{540, 1200};
  // Outside the button, which spans 440 to 640 across and 1100 to 1300 up, so a press here reaches
  // the playfield.
  static constexpr Vec2 kBesideButton{900, 500};

  Canvas* canvas_ = nullptr;
  Button* button_ = nullptr;
  int clicks_ = 0;
};

TEST_F(PointerRoutingTest, APressOnAButtonNeverStartsTheJoystick) {
  Press(kOnButton);
  EXPECT_FALSE(JoystickHeld());
  EXPECT_TRUE(button_->pressed());
  // Leaving the button while pressed does not hand the pointer over to the joystick.
  Drag(kOnButton + Vec2(300, 0));
  EXPECT_FALSE(JoystickHeld());
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  Release(kOnButton + Vec2(300, 0));

  Press(kBesideButton);
  EXPECT_TRUE(JoystickHeld());
  // The stick has no fixed place: its base appears where the press landed.
  EXPECT_EQ(input().joystick().basePosition(), kBesideButton);
}

TEST_F(PointerRoutingTest, AClickIsAReleaseOverTheButtonThatWasPressed) {
  struct Case {
    const char* what;
    Vec2 press, release;
    int clicks;
  };
  // The first release is at (630, 1110), moved but still inside the button, so it counts. In the
  // last row the joystick took the press, so a release over the button means nothing to it.
  const Case cases[] = {
      {"press and release on it", kOnButton, kOnButton + Vec2(90, -90), 1},
      {"released beside it", kOnButton, kBesideButton, 0},
      {"pressed beside it, released on it", kBesideButton, kOnButton, 0},
  };
  for (const Case& c : cases) {
    clicks_ = 0;
    Press(c.press);
    EXPECT_EQ(clicks_, 0) << c.what << ": nothing happens on the press";
    Release(c.release);
    EXPECT_EQ(clicks_, c.clicks) << c.what;
    EXPECT_FALSE(button_->pressed()) << c.what;
  }
}

TEST_F(PointerRoutingTest, TheTopmostElementTakesThePress) {
  // A later sibling draws over the button; a canvas with a higher order draws over both.
  Button& over = MakeButton(*canvas_, "over", Vec2(0.0f));
  int overClicks = 0;
  // Both buttons cover the same square; separate counters show which of them got the click.
  over.onClick.Add(over, "Count", [&] { ++overClicks; });
  Press(kOnButton);
  Release(kOnButton);
  EXPECT_EQ(overClicks, 1);
  EXPECT_EQ(clicks_, 0);

  Canvas& popup = MakeCanvas("popup");
  popup.SetSortingOrder(10);
  // Anchors at opposite corners with zero extra size stretch the shade over the whole canvas.
  ui_test::RectSpec full{.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {0, 0}};
  MakeRect(popup, "shade", full).sceneObject().AddComponent<UiImage>();
  Press(kOnButton);
  Release(kOnButton);
  // Still the one click from before the popup: the shade stops the press even though it has no
  // handler.
  EXPECT_EQ(overClicks, 1);
  EXPECT_FALSE(JoystickHeld()) << "a panel without a control still keeps presses from the joystick";
  Press(kBesideButton);
  EXPECT_FALSE(JoystickHeld());
}

TEST_F(PointerRoutingTest, CanvasGroupsDecideWhatThePointerReaches) {
  CanvasGroup& group = button_->sceneObject().AddComponent<CanvasGroup>();

  group.SetInteractable(false);  // still in the way, but does nothing
  // The tint follows the group at once, without a frame in between.
  EXPECT_EQ(button_->StateTint(), Selectable::kDisabledTint);
  Press(kOnButton);
  Release(kOnButton);
  EXPECT_EQ(clicks_, 0);
  EXPECT_FALSE(JoystickHeld());

  group.SetInteractable(true);
  group.SetBlocksRaycasts(false);  // the press goes through to the playfield
  Press(kOnButton);
  EXPECT_TRUE(JoystickHeld());
  Release(kOnButton);
  EXPECT_EQ(clicks_, 0);
}

TEST_F(PointerRoutingTest, InactiveOrDisabledElementsTakeNoPress) {
  struct Case {
    const char* what;
    std::function<void(bool)> hide;
  };
  // Each row takes a function that hides when given true and restores when given false. In the
  // last two rows the Button component itself stays enabled: without a graphic that can be hit, it
  // gets no press.
  const Case cases[] = {
      {"object inactive", [this](bool on) { button_->sceneObject().SetActive(!on); }},
      {"canvas inactive", [this](bool on) { canvas_->sceneObject().SetActive(!on); }},
      {"canvas disabled", [this](bool on) { canvas_->SetEnabled(!on); }},
      {"image disabled", [this](bool on) { button_->sceneObject().GetComponent<UiImage>()->SetEnabled(!on); }},
      {"image not a raycast target",
       [this](bool on) { button_->sceneObject().GetComponent<UiImage>()->SetRaycastTarget(!on); }},
  };
  for (const Case& c : cases) {
    c.hide(true);
    Press(kOnButton);
    EXPECT_TRUE(JoystickHeld()) << c.what;
    // Letting go here frees the joystick, so the next row's check cannot pass on a press left over
    // from this one.
    Release(kOnButton);
    EXPECT_EQ(clicks_, 0) << c.what;
    c.hide(false);
  }
  // Proves that the rows restored everything; otherwise the loop could pass with a button that had
  // stopped working for good.
  Press(kOnButton);
  Release(kOnButton);
  EXPECT_EQ(clicks_, 1);
}

TEST_F(PointerRoutingTest, ALabelOverThePlayfieldDoesNotEatPresses) {
  MakeRect(*canvas_, "counter", {.position = {0, -700}, .size = {600, 200}})
      .sceneObject()
      .AddComponent<Text>()
      .SetText("1.2K");
  // The label is centred at (540, 1200 - 700), so this press lands in the middle of it and still
  // passes through.
  Press(Vec2(540, 500));
  EXPECT_TRUE(JoystickHeld());
}

TEST_F(PointerRoutingTest, APressGoesToTheNearestHandlerAboveTheGraphicHit) {
  // The hidden developer control: a held trigger with an icon inside it.
  RectTransform& control = MakeRect(*canvas_, "control", {.position = {0, 800}, .size = {200, 200}});
  PointerTrigger& trigger = control.sceneObject().AddComponent<PointerTrigger>();
  bool down = false;
  trigger.onPointerDown.Add(trigger, "Down", [&] { down = true; });
  trigger.onPointerUp.Add(trigger, "Up", [&] { down = false; });
  // The control has no graphic of its own, so the icon is what the press hits; the trigger is then
  // found on its parent.
  MakeRect(control, "icon", {.size = {50, 50}}).sceneObject().AddComponent<UiImage>();

  Press(Vec2(540, 2000));
  EXPECT_TRUE(down);
  Drag(kBesideButton);
  // The pointer-up goes to the trigger that got the pointer-down, not to whatever lies under the
  // release.
  Release(kBesideButton);  // let go anywhere
  EXPECT_FALSE(down);
}

TEST_F(PointerRoutingTest, TheJoystickIsDrawnWherePressedAsTwoDiscs) {
  input().joystick().SetRadius(100);
  Press(kBesideButton);
  Drag(kBesideButton + Vec2(300, 0));
  const std::size_t drawn = Drawn().quads().size();
  ASSERT_GE(drawn, 3u);  // the button, the base, the knob
  // The joystick is drawn after the canvases, base before knob, so its quads are the last two in
  // the list.
  const ScreenQuad& base = Drawn().quads()[drawn - 2];
  const ScreenQuad& knob = Drawn().quads()[drawn - 1];
  EXPECT_EQ(base.texture, TextureLibrary::Find("Circle"));
  // A radius of 100 around (900, 500) gives a 200 pixel square. The 300 pixel drag is cut to that
  // radius, which puts the knob's centre at (1000, 500).
  ui_test::ExpectRect(base.rect, {800, 400, 200, 200});
  ui_test::ExpectRect(knob.rect, {955, 455, 90, 90});  // held on the rim
  Release(kBesideButton);
  // Only the button is left, as the discs are drawn just while the stick is held.
  EXPECT_EQ(Drawn().quads().size(), 1u);
}

}  // namespace
