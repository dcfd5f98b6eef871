/*
 * Checks where UI elements end up on the screen for given anchors, pivots, sizes and screen sizes.
 * The tests build a canvas and its elements with the helpers of UiFixture, starting from a 1080 x
 * 2400 screen, and compare worldRect in pixels with rectangles worked out by hand. Anchored
 * positions and size deltas are in canvas units, which the CanvasScaler's factor turns into
 * pixels. The screen size is global state, and a frame is run after changing it so that the canvas
 * can follow before anything is read.
 */
#include "platform/ui/RectTransform.h"

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/reflect/JsonText.h"
#include "platform/reflect/Type.h"
#include "platform/ui/CanvasScaler.h"

using namespace engine;
using ui_test::ExpectRect;
using ui_test::RectSpec;

namespace {

class RectTransformTest : public ui_test::UiFixture {};

// Expected rectangles in screen pixels, given as left, bottom, width and height, with y growing
// upwards.
struct ScreenCase {
  int width, height;
  PixelRect topRight, bottomBar, inPanel;
};

// The same layout for 1080 x 2400 on two screens: the canvas scales with the width (0.5 on the
// half-size screen), pinned elements keep their distance from their anchors in canvas units.
TEST_F(RectTransformTest, AnchorsAndPivotsPlaceElementsOnEveryScreenSize) {
  Canvas& canvas = MakeCanvas();
  RectTransform& topRight =
      MakeRect(canvas, "topRight",
               {.anchorMin = {1, 1}, .anchorMax = {1, 1}, .pivot = {1, 1}, .position = {-20, -30}, .size = {200, 100}});
  RectTransform& bottomBar = MakeRect(
      canvas, "bottomBar",
      {.anchorMin = {0, 0}, .anchorMax = {1, 0}, .pivot = {0.5f, 0}, .position = {0, 40}, .size = {-100, 150}});
  RectTransform& panel = MakeRect(canvas, "panel", {.size = {600, 400}});
  RectTransform& inPanel =
      MakeRect(panel, "inPanel",
               {.anchorMin = {0, 0}, .anchorMax = {0, 0}, .pivot = {0, 0}, .position = {10, 20}, .size = {50, 50}});

  // On the full screen, topRight has its left edge at 1080 - 20 - 200 = 860 and its bottom at 2400
  // - 30 - 100 = 2270. The bar's size is relative to the stretched width, 1080 - 100 = 980. The
  // centred panel begins at (240, 1000), which puts inPanel at (250, 1020).
  const ScreenCase cases[] = {
      {1080, 2400, {860, 2270, 200, 100}, {50, 40, 980, 150}, {250, 1020, 50, 50}},
      {540, 1200, {430, 1135, 100, 50}, {25, 20, 490, 75}, {125, 510, 25, 25}},
      {1080, 2400, {860, 2270, 200, 100}, {50, 40, 980, 150}, {250, 1020, 50, 50}},  // and back
  };
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    Screen::SetSize(c.width, c.height);
    Frames(1);
    ExpectRect(topRight.worldRect(), c.topRight);
    ExpectRect(bottomBar.worldRect(), c.bottomBar);
    ExpectRect(inPanel.worldRect(), c.inPanel);
    // The anchored position is in canvas units, so it must not change with the screen.
    EXPECT_EQ(topRight.anchoredPosition(), Vec2(-20, -30));
  }
}

TEST_F(RectTransformTest, ScalerMatchesWidthHeightOrTheirGeometricBlend) {
  struct Case {
    float match, width, height, scale;
  };
  // Against 1080 x 2400, a width of 1440 gives a ratio of 4/3 and a height of 2400 gives 1. An
  // even blend is their geometric mean, the square root of 4/3, about 1.1547.
  const Case cases[] = {
      {0.0f, 1080, 2400, 1.0f},        {1.0f, 1080, 2400, 1.0f}, {0.0f, 540, 1200, 0.5f},
      {0.0f, 1440, 2400, 4.0f / 3.0f}, {1.0f, 1440, 2400, 1.0f}, {0.5f, 1440, 2400, 1.1547005f},
  };
  CanvasScaler& scaler = scene().CreateObject("scaler").AddComponent<CanvasScaler>();
  for (const Case& c : cases) {
    scaler.SetMatchWidthOrHeight(c.match);
    EXPECT_NEAR(scaler.ScaleFactorFor(c.width, c.height), c.scale, 1e-5f) << c.match << " " << c.width;
  }
}

TEST_F(RectTransformTest, AnExpandingCanvasKeepsThePortraitLayoutWholeAndHiDpiKeepsItsUnits) {
  struct Case {
    const char* name;
    int width, height;
    float uiScale;
    Vec2 units;  // the canvas's size in its own units
  };
  // Expand uses the smaller of the two ratios, so neither side drops below the reference. For 1920
  // x 1080 that is 1080 / 2400 = 0.45, and 1920 / 0.45 = 4266.667. An interface scale of 1.25
  // divides the units: 1080 / 1.25 = 864.
  const Case cases[] = {
      {"portrait reference", 1080, 2400, 1.0f, {1080, 2400}},
      {"landscape: as tall as the reference", 1920, 1080, 1.0f, {4266.667f, 2400}},
      {"taller phone: as wide as the reference", 1080, 2640, 1.0f, {1080, 2640}},
      {"the same window on a HiDPI screen", 2160, 4800, 1.0f, {1080, 2400}},
      {"large interface: fewer units, bigger elements", 1080, 2400, 1.25f, {864, 1920}},
  };
  Canvas& canvas = MakeCanvas();
  CanvasScaler* scaler = canvas.sceneObject().GetComponent<CanvasScaler>();
  ASSERT_NE(scaler, nullptr);
  scaler->SetMode(CanvasScaler::Mode::ScaleWithScreenSize);
  scaler->SetReferenceResolution({1080, 2400});
  scaler->SetScreenMatchMode(CanvasScaler::ScreenMatchMode::Expand);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen::SetSize(c.width, c.height);
    Screen::SetUiScale(c.uiScale);
    Frames(1);
    const Vec2 size = canvas.rectTransform().size();
    EXPECT_NEAR(size.x, c.units.x, 0.01f);
    EXPECT_NEAR(size.y, c.units.y, 0.01f);
  }
  // UiFixture::TearDown itself puts back only the screen size, so the interface scale is restored
  // here.
  Screen::SetUiScale(1.0f);
}

TEST_F(RectTransformTest, MovingTheNodeMovesTheAnchoredPositionAndReparentingKeepsTheNode) {
  Canvas& canvas = MakeCanvas();
  RectTransform& badge =
      MakeRect(canvas, "badge",
               {.anchorMin = {1, 1}, .anchorMax = {1, 1}, .pivot = {1, 1}, .position = {-20, -30}, .size = {200, 100}});
  // A tween or a pickup flight moves UI elements by their node, in pixels.
  badge.node().SetPosition(Vec3(500, 1000, 0));
  // The anchor is the top right corner: 500 - 1080 = -580 and 1000 - 2400 = -1400. The pivot is
  // the badge's own top right, so its rectangle extends left and down from (500, 1000).
  EXPECT_EQ(badge.anchoredPosition(), Vec2(-580, -1400));
  ExpectRect(badge.worldRect(), {300, 900, 200, 100});

  RectTransform& panel = MakeRect(canvas, "panel", {.anchorMin = {0, 0}, .anchorMax = {0, 0}, .size = {300, 300}});
  // The badge keeps its place on the screen under the new parent, so its anchored position has to
  // absorb the difference.
  badge.node().SetParent(&panel.node());
  Frames(1);
  EXPECT_EQ(Vec2(badge.node().position()), Vec2(500, 1000));
  ExpectRect(badge.worldRect(), {300, 900, 200, 100});
}

TEST_F(RectTransformTest, ChangingAnchorsKeepsTheAnchoredPosition) {
  Canvas& canvas = MakeCanvas();
  RectTransform& label = MakeRect(canvas, "label", {.position = {100, 50}, .size = {10, 10}});
  // The label jumps from the middle of the canvas to its lower left corner, because the offset
  // from the anchor is kept, not the place on the screen. The centred pivot then puts the edge at
  // 100 - 5 = 95.
  label.SetAnchors({0, 0}, {0, 0});
  EXPECT_EQ(label.anchoredPosition(), Vec2(100, 50));
  ExpectRect(label.worldRect(), {95, 45, 10, 10});
  label.SetPivot({0, 0});
  ExpectRect(label.worldRect(), {100, 50, 10, 10});
}

TEST_F(RectTransformTest, SetSizeAccountsForStretchingAnchors) {
  Canvas& canvas = MakeCanvas();
  RectTransform& bar = MakeRect(canvas, "bar", {.anchorMin = {0, 0.5f}, .anchorMax = {1, 0.5f}, .size = {0, 10}});
  EXPECT_EQ(bar.size(), Vec2(1080, 10));
  bar.SetSize(Vec2(1000, 20));
  // Along a stretched axis the delta is the size minus the distance between the anchors, 1000 -
  // 1080 = -80. Vertically the anchors coincide, so the delta is the height itself.
  EXPECT_EQ(bar.sizeDelta(), Vec2(-80, 20));
}

TEST_F(RectTransformTest, TheAnchoredPositionFromDataIsAppliedWhenTheElementTakesItsPlace) {
  Canvas& canvas = MakeCanvas();
  SceneObject& object = scene().CreateObject("fromFile", &canvas.node());
  object.SetActive(false);  // as a loaded scene: the fields are read before any hook runs
  RectTransform& rect = object.AddComponent<RectTransform>();
  std::string error;
  const std::optional<Data> data = json::Parse(
      R"({"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "anchoredPosition": [40, -60],
          "sizeDelta": [300, 120]})",
      false, &error);
  ASSERT_TRUE(data) << error;
  reflect::ReadContext context(reflect::ReadMode::Authored, "Hud.scene.json");
  ASSERT_TRUE(reflect::Read(*data, rect, context)) << context.error()->Text();
  object.SetActive(true);
  // The pivot is the top left corner, placed 60 below the top edge; subtracting the height of 120
  // gives the bottom.
  ExpectRect(rect.worldRect(), {40, 2400 - 60 - 120, 300, 120});
  EXPECT_EQ(rect.anchoredPosition(), Vec2(40, -60));
}

TEST_F(RectTransformTest, ScreenPointsConvertToCanvasUnits) {
  Screen::SetSize(540, 1200);
  Canvas& canvas = MakeCanvas();
  Frames(1);
  EXPECT_NEAR(canvas.scaleFactor(), 0.5f, 1e-6f);
  // Canvas points are measured from the centre, here (270, 600). The offset of (50, 100) pixels
  // divided by the scale 0.5 is (100, 200).
  const Vec2 point = canvas.ScreenToCanvasPoint(Vec2(270 + 50, 600 + 100));
  EXPECT_NEAR(point.x, 100.0f, 1e-4f);
  EXPECT_NEAR(point.y, 200.0f, 1e-4f);
}

}  // namespace
