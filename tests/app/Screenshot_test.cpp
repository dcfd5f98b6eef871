// The game's own screenshot run, as `bastion-stack --headless --screenshot FILE` makes it.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <stdlib.h>

#include <string>

#include "../platform/render/GraphicsLeakGuard.h"
#include "framework/GameIdentity.h"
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

}  // namespace
