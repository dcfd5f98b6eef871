// The game's own screenshot run, as `bastion-stack --headless --screenshot FILE` makes it.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <stdlib.h>

#include <string>

#include "../platform/render/GraphicsLeakGuard.h"
#include "framework/GameIdentity.h"
#include "framework/GameScreen.h"
#include "platform/app/App.h"
#include "platform/app/EngineTypes.h"
#include "platform/app/Window.h"
#include "support/GameSceneFixture.h"
#include "support/TempFolder.h"

namespace {

// The level transition's cover, a flat #1D3557, hides the whole picture for the first second.
TEST(Screenshot, TheDefaultShotShowsTheFirstLevelRatherThanTheTransitionCover) {
  test_support::KeepGraphicsDriversLoaded();
  {
    std::string error;
    if (!engine::Window::Open({.width = 160, .height = 120, .offscreen = true}, error))
      GTEST_SKIP() << "No offscreen window can be opened here: " << error;
  }
  test_support::TempFolder data;
  test_support::UseShippedGame();
  engine::AppOptions options;
  options.identity = KORVEL::GameIdentity();
  options.headless = true;
  options.dataDir = data.Path();
  options.screenshot = data.File("shot.png");
  {
    engine::App app(options);
    ASSERT_EQ(app.Run(), 0);
  }
  test_support::ForgetShippedAssets();

  int width = 0, height = 0, channels = 0;
  unsigned char* png = stbi_load(options.screenshot.c_str(), &width, &height, &channels, 3);
  ASSERT_NE(png, nullptr);
  int covered = 0;
  for (int i = 0; i < width * height; ++i) {
    const unsigned char* p = png + i * 3;
    covered += std::abs(p[0] - 0x1D) < 4 && std::abs(p[1] - 0x35) < 4 && std::abs(p[2] - 0x57) < 4;
  }
  stbi_image_free(png);
  EXPECT_LT(covered, width * height / 10) << covered << " of " << width * height << " pixels are the cover's colour";
}

struct WindowCase {
  const char* name;
  int width, height;
  int barsLeft, barsBelow;  // the expected size of the bars on each side
};

// Windows of every shape: inside the game's shapes the picture fills them; beyond, the game sits
// in the middle between black bars.
const WindowCase kWindows[] = {
    {"portrait", 270, 600, 0, 0},
    {"landscape", 640, 360, 0, 0},
    {"ultra-wide", 960, 270, 240, 0},
    {"narrow strip", 180, 630, 0, 105},
};

bool Black(const unsigned char* p) { return p[0] < 3 && p[1] < 3 && p[2] < 3; }

TEST(Screenshot, EveryWindowShapeShowsTheGameUnstretchedBetweenBars) {
  test_support::KeepGraphicsDriversLoaded();
  {
    std::string error;
    if (!engine::Window::Open({.width = 160, .height = 120, .offscreen = true}, error))
      GTEST_SKIP() << "No offscreen window can be opened here: " << error;
  }
  for (const WindowCase& c : kWindows) {
    SCOPED_TRACE(c.name);
    test_support::TempFolder data;
    test_support::UseShippedGame();
    engine::AppOptions options;
    options.identity = KORVEL::GameIdentity();
    options.narrowestView = KORVEL::kNarrowestScreen;
    options.widestView = KORVEL::kWidestScreen;
    options.headless = true;
    options.dataDir = data.Path();
    options.width = c.width;
    options.height = c.height;
    options.windowSizeGiven = true;
    options.frames = 5;
    options.screenshot = data.File("shot.png");
    {
      engine::App app(options);
      ASSERT_EQ(app.Run(), 0);
    }
    test_support::ForgetShippedAssets();

    int width = 0, height = 0, channels = 0;
    unsigned char* png = stbi_load(options.screenshot.c_str(), &width, &height, &channels, 3);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    // Rows of the file run top to bottom; the bars are the same size on both sides.
    auto at = [&](int x, int yFromBottom) { return png + ((height - 1 - yFromBottom) * width + x) * 3; };
    auto blackShare = [&](int x0, int y0, int x1, int y1) {
      int black = 0, all = 0;
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) black += Black(at(x, y)), ++all;
      return all ? static_cast<double>(black) / all : 0.0;
    };
    const int viewRight = width - c.barsLeft, viewTop = height - c.barsBelow;
    if (c.barsLeft > 0) {
      EXPECT_EQ(blackShare(0, 0, c.barsLeft, height), 1.0) << "the left bar";
      EXPECT_EQ(blackShare(viewRight, 0, width, height), 1.0) << "the right bar";
    }
    if (c.barsBelow > 0) {
      EXPECT_EQ(blackShare(0, 0, width, c.barsBelow), 1.0) << "the bottom bar";
      EXPECT_EQ(blackShare(0, viewTop, width, height), 1.0) << "the top bar";
    }
    // The view itself is the game, up to its edges: no black column or row inside it.
    EXPECT_LT(blackShare(c.barsLeft, c.barsBelow, viewRight, viewTop), 0.05);
    EXPECT_FALSE(Black(at(c.barsLeft, height / 2)) && Black(at(viewRight - 1, height / 2))) << "the view's side edges";
    EXPECT_FALSE(Black(at(width / 2, c.barsBelow)) && Black(at(width / 2, viewTop - 1))) << "the view's top and bottom";
    stbi_image_free(png);
  }
}

}  // namespace
