/*
 * Checks immediate-mode labels: a component issues them from OnGui during the frame, and they land
 * in the same text list as the canvas texts, behind them in order. Input rectangles count y down
 * from the top edge, the listed ones up from the bottom.
 */
#include "platform/ui/Gui.h"

#include <gtest/gtest.h>

#include <string>

#include "UiFixture.h"
#include "platform/ui/Text.h"

using namespace engine;

namespace {

// The frame-time overlay: draws its two labels in the GUI pass, after the canvases.
class Overlay : public Component {
 public:
  void OnGui() override {
    const int w = Screen::width(), h = Screen::height();
    GuiStyle style;
    style.fontSize = static_cast<float>(2 * h / 100);
    style.color = Color::Black();
    style.bold = true;
    // Integer division truncates: at 1080 x 2400, a is 900 and b is 2400 * 265 / 3440 = 184. The
    // rectangle is therefore 450, 92, 180, 2216, the numbers the test expects before the flip.
    const int a = w * 900 / 1080, b = h * 265 / 3440;
    const GuiRect rect{a * 0.5f, b * 0.5f, static_cast<float>(w - a), static_cast<float>(h - b)};
    Gui::Label(rect, "16.7 ms\n(60 fps)", style);
    // Both labels share one rectangle; the leading newlines push this text below the two lines of
    // the first.
    Gui::Label(rect, "\n\n02 : 05", style);
  }
};

class GuiTest : public ui_test::UiFixture {};

TEST_F(GuiTest, LabelsLandInTheFrameListMeasuredFromTheTopLeft) {
  Canvas& canvas = MakeCanvas();
  MakeRect(canvas, "hud").sceneObject().AddComponent<Text>().SetText("HUD");
  scene().CreateObject("overlay").AddComponent<Overlay>();
  Frames(1);

  ASSERT_EQ(Drawn().texts().size(), 3u);
  EXPECT_EQ(Drawn().TextOf(Drawn().texts()[0]), "HUD");
  const ScreenText& frame = Drawn().texts()[1].style;
  ui_test::ExpectRect(frame.rect, {450, 2400 - 92 - 2216, 180, 2216});
  EXPECT_EQ(frame.fontSize, 48.0f);
  EXPECT_EQ(frame.color, Color::Black());
  EXPECT_EQ(frame.align, TextAlign::UpperLeft);
  EXPECT_TRUE(frame.richText);
  EXPECT_EQ(Drawn().TextOf(Drawn().texts()[1]), "<b>16.7 ms\n(60 fps)</b>");
  EXPECT_EQ(Drawn().TextOf(Drawn().texts()[2]), "<b>\n\n02 : 05</b>");
}

TEST_F(GuiTest, PlainLabelsAreNotReadAsRichText) {
  // Called outside OnGui and without a frame, the label is still listed at once. Its top edge at 0
  // flips to y = 2400 - 0 - 50 = 2350.
  Gui::Label({0, 0, 100, 50}, "<b>", GuiStyle{});
  ASSERT_EQ(Drawn().texts().size(), 1u);
  EXPECT_FALSE(Drawn().texts()[0].style.richText);
  ui_test::ExpectRect(Drawn().texts()[0].style.rect, {0, 2350, 100, 50});
}

}  // namespace
