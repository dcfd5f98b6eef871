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
#include "platform/app/World.h"
#include "platform/devtools/Inspector.h"
#include "platform/scene/Scene.h"
#include "services/DeveloperOptions.h"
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

// The share of the pixels in the lower half of a shot that are the inspector window's near-black.
double DarkShareOfLowerHalf(const std::string& file) {
  int width = 0, height = 0, channels = 0;
  unsigned char* png = stbi_load(file.c_str(), &width, &height, &channels, 3);
  if (!png) return -1.0;
  int dark = 0, all = 0;
  for (int y = height / 2; y < height; ++y)
    for (int x = 0; x < width; ++x, ++all) {
      const unsigned char* p = png + (y * width + x) * 3;
      dark += p[0] < 48 && p[1] < 48 && p[2] < 48;
    }
  stbi_image_free(png);
  return static_cast<double>(dark) / all;
}

// Developer mode on and an object picked: the shot shows the inspector over the level.
TEST(Screenshot, DeveloperModeDrawsTheInspectorOverTheGame) {
  test_support::KeepGraphicsDriversLoaded();
  {
    std::string error;
    if (!engine::Window::Open({.width = 160, .height = 120, .offscreen = true}, error))
      GTEST_SKIP() << "No offscreen window can be opened here: " << error;
  }
  test_support::TempFolder data;
  auto shoot = [&data](const std::string& name, bool developer) {
    test_support::UseShippedGame();  // as a fresh start of the program finds the game
    engine::AppOptions options;
    options.identity = KORVEL::GameIdentity();
    options.headless = true;
    options.dataDir = data.Path();
    options.screenshot = data.File(name);
    options.autoplay = true;  // the hook below, in place of the bot
    engine::App::SetAutoplay([developer](engine::World& world) {
      if (!developer) return;
      DeveloperOptions::OnSwitchedDevMode.Invoke(true);
      engine::SceneObject* player = world.scene().Find("Player");
      world.inspector().Reveal(*player);
      world.inspector().Select(player);
    });
    engine::App app(options);
    const int code = app.Run();
    engine::App::SetAutoplay(nullptr);
    return code == 0 ? DarkShareOfLowerHalf(options.screenshot) : -1.0;
  };
  const double plain = shoot("plain.png", false);
  const double developer = shoot("developer.png", true);
  test_support::ForgetShippedAssets();
  ASSERT_GE(plain, 0.0);
  EXPECT_LT(plain, 0.05) << "the level alone is bright";
  EXPECT_GT(developer, 0.3) << "the inspector's window covers much of the lower half";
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
