/*
 * Checks what a UI tree turns into once a frame has run, by reading the quads, texts, items and
 * world placements back from the frame's draw list. The tests build canvases through the fixture,
 * set component properties, call Frames and then compare with Drawn(), so the list is read after
 * the frame that follows a change. Expected rectangles are x, y, width and height in pixels from
 * the bottom-left corner, except on a world-space canvas, where they stay in canvas units around
 * the centre.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/render/TextureLibrary.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

using namespace engine;
using ui_test::ExpectRect;

namespace {

class CanvasDrawingTest : public ui_test::UiFixture {
 protected:
  // An omitted spec gives the fixture's default rectangle, centred and 100 units square, which the
  // text and world canvas tests rely on in their expected numbers.
  UiImage& MakeImage(Component& parent, const char* name, ui_test::RectSpec spec = {}) {
    return MakeRect(parent, name, spec).sceneObject().AddComponent<UiImage>();
  }
  Text& MakeText(Component& parent, const char* name, std::string text) {
    Text& label = MakeRect(parent, name).sceneObject().AddComponent<Text>();
    label.SetText(std::move(text));
    return label;
  }
  // The texts drawn this frame, in drawing order.
  static std::vector<std::string> DrawnTexts() {
    std::vector<std::string> texts;
    // A run is resolved through the list that holds it, and the result is copied into a string so
    // that it can be compared after later frames.
    for (const ScreenDrawList::TextRun& run : Drawn().texts()) texts.emplace_back(Drawn().TextOf(run));
    return texts;
  }
};

TEST_F(CanvasDrawingTest, FilledImagesPutTheirFillIntoTheList) {
  struct Case {
    UiImage::FillMethod method;
    FillOrigin origin;
    bool clockwise;
    float amount;
    FillKind kind;
    FillOrigin drawnOrigin;
    float drawnAmount;
  };
  // The first two rows pass through unchanged. The last two pair a method with an origin from the
  // other axis, which falls back to Bottom for Vertical and Left for Horizontal, and use amounts
  // outside 0 to 1, which are clamped: 1.5 becomes 1 and -1 becomes 0.
  const Case cases[] = {
      {UiImage::FillMethod::Radial360, FillOrigin::Top, false, 0.25f, FillKind::Radial360, FillOrigin::Top, 0.25f},
      {UiImage::FillMethod::Vertical, FillOrigin::Bottom, true, 0.6f, FillKind::Vertical, FillOrigin::Bottom, 0.6f},
      {UiImage::FillMethod::Vertical, FillOrigin::Left, true, 1.5f, FillKind::Vertical, FillOrigin::Bottom, 1.0f},
      {UiImage::FillMethod::Horizontal, FillOrigin::Bottom, true, -1.0f, FillKind::Horizontal, FillOrigin::Left, 0.0f},
  };
  Canvas& canvas = MakeCanvas();
  UiImage& ring = MakeImage(canvas, "ring", {.size = {300, 300}});
  ring.SetType(UiImage::Type::Filled);
  ring.SetColor({1, 0, 0, 1});
  // One image is reused for all rows, so each row must set all four fill properties or it would
  // inherit those of the row before.
  for (const Case& c : cases) {
    ring.SetFillMethod(c.method);
    ring.SetFillOrigin(c.origin);
    ring.SetFillClockwise(c.clockwise);
    ring.SetFillAmount(c.amount);
    Frames(1);
    // Holds for the row with amount 0 too: an empty fill still puts its quad into the list.
    ASSERT_EQ(Drawn().quads().size(), 1u);
    const ScreenQuad& quad = Drawn().quads()[0];
    EXPECT_EQ(quad.fill, c.kind);
    EXPECT_EQ(quad.fillOrigin, c.drawnOrigin);
    EXPECT_EQ(quad.fillClockwise, c.clockwise);
    EXPECT_FLOAT_EQ(quad.fillAmount, c.drawnAmount);
    EXPECT_EQ(quad.color, Color(1, 0, 0, 1));
    // The rectangle stays whole whatever the amount; the fill travels beside it as separate
    // values. A 300 pixel square centred on (540, 1200) starts at (390, 1050).
    ExpectRect(quad.rect, {390, 1050, 300, 300});
  }
  // The fill settings are still on the image here, but they stop reaching the quad once the type
  // is no longer Filled.
  ring.SetType(UiImage::Type::Simple);
  Frames(1);
  EXPECT_EQ(Drawn().quads()[0].fill, FillKind::None);
}

TEST_F(CanvasDrawingTest, ImagesNameTexturesOfTheLibrary) {
  Canvas& canvas = MakeCanvas();
  UiImage& coin = MakeImage(canvas, "coin", {.size = {200, 100}});
  coin.SetSprite("Circle");
  // The 200 x 100 rectangle is wider than the square picture, so the height decides: the drawn
  // square is 100 wide and stays centred, from x = 540 - 50 = 490.
  coin.SetPreserveAspect(true);
  UiImage& plain = MakeImage(canvas, "plain");
  // An unknown name does not drop the image: its quad is still drawn, with texture 0.
  plain.SetSprite("no such picture");
  Frames(1);
  ASSERT_EQ(Drawn().quads().size(), 2u);
  EXPECT_EQ(Drawn().quads()[0].texture, TextureLibrary::Find("Circle"));
  ExpectRect(Drawn().quads()[0].rect, {490, 1150, 100, 100});  // the square picture, not stretched
  EXPECT_EQ(Drawn().quads()[1].texture, 0u);
}

TEST_F(CanvasDrawingTest, CanvasesDrawBySortingOrderThenTreesInChildOrder) {
  // The front canvas is created first on purpose, so creation order alone would give the wrong
  // result.
  Canvas& front = MakeCanvas("front");
  front.SetSortingOrder(5);
  Canvas& back = MakeCanvas("back");
  MakeText(front, "f", "front");
  Text& parent = MakeText(back, "b1", "back 1");
  MakeText(parent, "b1 child", "back 1 child");
  MakeText(back, "b2", "back 2");
  Frames(1);
  EXPECT_EQ(DrawnTexts(), (std::vector<std::string>{"back 1", "back 1 child", "back 2", "front"}));

  // Raising the back canvas from below 5 to 9 swaps the two canvases as whole blocks; the order
  // inside each tree stays parent, its child, then the next sibling.
  back.SetSortingOrder(9);
  Frames(1);
  EXPECT_EQ(DrawnTexts(), (std::vector<std::string>{"front", "back 1", "back 1 child", "back 2"}));
}

TEST_F(CanvasDrawingTest, HiddenThingsAreNotDrawn) {
  Canvas& canvas = MakeCanvas();
  Text& inactive = MakeText(canvas, "inactive", "inactive");
  Text& disabled = MakeText(canvas, "disabled", "disabled");
  // This text is active and enabled itself; it disappears only because its parent object is
  // inactive.
  MakeText(inactive, "under inactive", "under inactive");
  MakeText(canvas, "shown", "shown");
  inactive.sceneObject().SetActive(false);
  disabled.SetEnabled(false);
  Canvas& off = MakeCanvas("off");
  MakeText(off, "on a disabled canvas", "on a disabled canvas");
  // Disabling the Canvas component alone, with its object still active, is enough to hide what is
  // under it.
  off.SetEnabled(false);
  Frames(1);
  EXPECT_EQ(DrawnTexts(), (std::vector<std::string>{"shown"}));
}

TEST_F(CanvasDrawingTest, GroupAlphaMultipliesDownTheTree) {
  Canvas& canvas = MakeCanvas();
  UiImage& panel = MakeImage(canvas, "panel");
  // A group on an element's own object counts for that element as well as for its descendants, so
  // the panel itself is drawn at 0.5.
  panel.sceneObject().AddComponent<CanvasGroup>().SetAlpha(0.5f);
  UiImage& inner = MakeImage(panel, "inner");
  inner.sceneObject().AddComponent<CanvasGroup>().SetAlpha(0.5f);
  inner.SetColor({1, 1, 1, 0.8f});
  Text& label = MakeText(inner, "label", "faded");
  Frames(1);
  ASSERT_EQ(Drawn().quads().size(), 2u);
  EXPECT_FLOAT_EQ(Drawn().quads()[0].color.a, 0.5f);
  EXPECT_FLOAT_EQ(Drawn().quads()[1].color.a, 0.5f * 0.5f * 0.8f);
  // Only group alphas are inherited: 0.5 * 0.5 = 0.25. The 0.8 in the inner image's own colour
  // affects that image and not the label under it.
  EXPECT_FLOAT_EQ(Drawn().texts()[0].style.color.a, 0.25f);

  // The nearest group above the label is the one on the inner image. At alpha 0 both that image
  // and the label are left out of the list instead of being drawn invisibly, so just the panel's
  // quad remains.
  label.sceneObject().GetComponentInParent<CanvasGroup>()->SetAlpha(0.0f);
  Frames(1);
  EXPECT_EQ(Drawn().quads().size(), 1u);
  EXPECT_TRUE(Drawn().texts().empty());
}

TEST_F(CanvasDrawingTest, TextKeepsItsStyleAndGrowsWithItsScale) {
  Screen::SetSize(540, 1200);  // the canvas scale is 0.5
  Canvas& canvas = MakeCanvas();
  Text& combo = MakeText(canvas, "combo", "Combo \n<b>2</b>");
  combo.SetFontSize(60);
  combo.SetAlignment(TextAlign::UpperLeft);
  combo.node().SetLocalScale(Vec3(1.2f));  // a punch, mid-way
  Frames(1);
  ASSERT_EQ(Drawn().texts().size(), 1u);
  const ScreenText& style = Drawn().texts()[0].style;
  // Canvas scale and node scale both multiply the font size: 60 * 0.5 * 1.2 = 36 pixels.
  EXPECT_NEAR(style.fontSize, 60 * 0.5f * 1.2f, 1e-4f);
  EXPECT_EQ(style.align, TextAlign::UpperLeft);
  EXPECT_TRUE(style.richText);
  // The default 100 unit square becomes 100 * 0.5 * 1.2 = 60 pixels, centred on the middle of the
  // 540 x 1200 screen.
  ExpectRect(style.rect, {270 - 30, 600 - 30, 60, 60});
  EXPECT_EQ(DrawnTexts()[0], "Combo \n<b>2</b>");
}

TEST_F(CanvasDrawingTest, AWorldCanvasDrawsInItsOwnUnitsPlacedByItsNode) {
  SceneObject& zone = scene().CreateObject("zone");
  zone.node().SetPosition(Vec3(3, 0, 7));
  SceneObject& holder = scene().CreateObject("price", &zone.node());
  // One canvas unit is 0.01 world units here, yet the rectangles expected below are unscaled,
  // since the scale belongs to the placement and not to the list's rectangles.
  holder.node().SetLocalScale(Vec3(0.01f));
  Canvas& canvas = holder.AddComponent<Canvas>();
  canvas.SetRenderMode(Canvas::RenderMode::WorldSpace);
  canvas.rectTransform().SetSizeDelta({200, 100});
  MakeText(canvas, "label", "12");
  RectTransform& turned = MakeRect(canvas, "turned", {.size = {10, 10}});
  turned.node().SetLocalEulerAngles(Vec3(0, 0, 30));
  turned.sceneObject().AddComponent<UiImage>();
  Frames(1);

  ASSERT_EQ(Drawn().items().size(), 2u);
  // Two placements are needed: one for the canvas itself and one for the rotated element. An
  // item's canvas field is the index of the placement it is drawn with.
  ASSERT_GE(Drawn().worldCanvases().size(), 2u);
  const ScreenDrawList::Item& label = Drawn().items()[0];
  EXPECT_EQ(label.canvas, 0);
  const Mat4& model = Drawn().worldCanvases()[0].model;
  // The fourth column of the matrix is the translation, here inherited from the zone, as the
  // holder has no offset of its own.
  EXPECT_EQ(Vec3(model[3]), Vec3(3, 0, 7));
  ExpectRect(Drawn().texts()[0].style.rect, {-50, -50, 100, 100});
  // The turned element keeps its turn: a placement of its own, its rect unturned.
  const ScreenDrawList::Item& image = Drawn().items()[1];
  EXPECT_EQ(image.canvas, 1);
  ExpectRect(Drawn().quads()[0].rect, {-5, -5, 10, 10});
}

TEST_F(CanvasDrawingTest, ASliderShowsItsValueByItsFillImage) {
  Canvas& canvas = MakeCanvas();
  RectTransform& area = MakeRect(canvas, "progress", {.size = {400, 400}});
  Slider& slider = area.sceneObject().AddComponent<Slider>();
  UiImage& fill = MakeImage(area, "fill", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {0, 0}});
  fill.SetType(UiImage::Type::Filled);
  fill.SetFillMethod(UiImage::FillMethod::Vertical);
  slider.SetFillRect(fill.rectTransform());
  slider.SetRange(0, 100);
  slider.SetValue(50);
  // No frame has run yet: SetValue updates a Filled image at once, to (50 - 0) / (100 - 0) = 0.5.
  EXPECT_FLOAT_EQ(fill.fillAmount(), 0.5f);

  // This image is left unfilled, so the slider shows its value by moving the right anchor instead.
  // At 25 of 100 the anchor is 0.25, and the bar covers 400 * 0.25 = 100 pixels from the area's
  // left edge at 340.
  UiImage& bar = MakeImage(area, "bar", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {0, 0}});
  slider.SetFillRect(bar.rectTransform());
  slider.SetValue(25);
  Frames(1);
  EXPECT_EQ(bar.rectTransform()->anchorMax(), Vec2(0.25f, 1));
  ExpectRect(bar.rectTransform()->worldRect(), {340, 1000, 100, 400});
}

}  // namespace
