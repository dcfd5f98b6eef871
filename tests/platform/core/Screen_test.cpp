// The game's view inside a window of any shape: within the limits it is the whole drawable,
// beyond them a centred box of the limiting shape with bars on both sides.
#include "platform/core/Screen.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr float kTall = 9.0f / 21.0f;
constexpr float kWide = 16.0f / 9.0f;

struct FitCase {
  const char* name;
  int width, height;
  float narrowest, widest;
  ViewBox expected;
};

const FitCase kFits[] = {
    {"portrait phone inside the limits", 1080, 2400, kTall, kWide, {0, 0, 1080, 2400}},
    {"landscape at the widest shape", 1920, 1080, kTall, kWide, {0, 0, 1920, 1080}},
    {"ultra-wide: bars left and right", 3840, 1080, kTall, kWide, {960, 0, 1920, 1080}},
    {"narrow strip: bars above and below", 400, 1400, kTall, kWide, {0, 233, 400, 933}},
    {"odd spare pixel goes right", 1921, 1000, 0.0f, 1.0f, {460, 0, 1000, 1000}},
    {"no limits: the whole drawable", 5000, 100, 0.0f, 0.0f, {0, 0, 5000, 100}},
    {"only a widest limit leaves tall alone", 100, 5000, 0.0f, kWide, {0, 0, 100, 5000}},
    {"HiDPI drawable of a wide window", 5120, 1440, kTall, kWide, {1280, 0, 2560, 1440}},
    {"minimised window", 0, 0, kTall, kWide, {0, 0, 1, 1}},
};

TEST(ScreenView, FitsTheLargestCentredBoxOfAnAllowedShape) {
  for (const FitCase& c : kFits) {
    SCOPED_TRACE(c.name);
    const ViewBox box = Screen::FitView(c.width, c.height, c.narrowest, c.widest);
    EXPECT_EQ(box.x, c.expected.x);
    EXPECT_EQ(box.y, c.expected.y);
    EXPECT_EQ(box.width, c.expected.width);
    EXPECT_EQ(box.height, c.expected.height);
  }
}

TEST(ScreenView, TheSurfaceKeepsItsSizeAndTheViewIsWhatTheGameSees) {
  Screen::SetAspectLimits(kTall, kWide);
  Screen::SetSurface(3840, 2160 / 2, 2.0f);
  EXPECT_EQ(Screen::surfaceWidth(), 3840);
  EXPECT_EQ(Screen::surfaceHeight(), 1080);
  EXPECT_EQ(Screen::width(), 1920) << "the game lays out for the view";
  EXPECT_EQ(Screen::height(), 1080);
  EXPECT_EQ(Screen::view().x, 960);
  EXPECT_FLOAT_EQ(Screen::pixelScale(), 2.0f);

  // A test or a headless run that sets a size gets it whole, whatever the limits.
  Screen::SetSize(3840, 1080);
  EXPECT_EQ(Screen::width(), 3840);
  EXPECT_EQ(Screen::view().x, 0);

  // Limits the wrong way round keep one shape instead of none.
  Screen::SetAspectLimits(2.0f, 1.0f);
  Screen::SetSurface(3000, 1000);
  EXPECT_EQ(Screen::width(), 1000);
  EXPECT_EQ(Screen::height(), 1000);

  Screen::SetAspectLimits(0.0f, 0.0f);
  Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
}

}  // namespace
