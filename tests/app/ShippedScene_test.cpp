// The shipped game scene as a player first sees it: drawn with OpenGL (offscreen), with a finger
// held on the floor, and checked at known places of the picture.
#include <gtest/gtest.h>

#include <memory>

#include "../platform/render/GraphicsLeakGuard.h"
#include "platform/app/Window.h"
#include "platform/core/Screen.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/Image.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "support/GameSceneFixture.h"

using namespace engine;

namespace {
constexpr int kWidth = 540;
constexpr int kHeight = 1200;

class ShippedScene : public test_support::GameSceneFixture {
 protected:
  void SetUp() override {
    test_support::KeepGraphicsDriversLoaded();
    GameSceneFixture::SetUp();
    std::string error;
    window_ = Window::Open({.width = kWidth, .height = kHeight, .offscreen = true}, error);
    if (window_) gl_ = GlRenderBackend::Create(error);
    if (!gl_) GTEST_SKIP() << "No OpenGL 3.3 context can be made here: " << error;
    render_ = &world().AttachRenderer(*gl_);
  }
  void TearDown() override {
    world().DetachRenderer();
    render_ = nullptr;
    gl_.reset();
    window_.reset();
    GameSceneFixture::TearDown();
  }

  Image Draw() {
    render_->Render();
    Image image;
    EXPECT_TRUE(gl_->ReadPixels(image));
    return image;
  }
  static bool Greenish(Color32 c) { return c.g > c.r + 20 && c.g > c.b + 20; }
  static bool Brownish(Color32 c) { return c.r > c.g && c.g > c.b && c.r < 200; }
  static bool White(Color32 c) { return c.r > 230 && c.g > 230 && c.b > 230; }

  std::unique_ptr<Window> window_;
  std::unique_ptr<GlRenderBackend> gl_;
  RenderSystem* render_ = nullptr;  // the world\'s
};
}  // namespace

TEST_F(ShippedScene, LevelOneShowsTheFloorTheFenceTheHudAndTheJoystick) {
  LoadShippedScene();
  ASSERT_EQ(Screen::width(), kWidth);
  Seconds(1.2f);  // the transition cover lifts after 1 s

  ScriptedInput finger;
  const Vec2 press{270.0f, 330.0f};  // on the near floor, away from every button
  finger.PointerDown(press);
  Frames(2);
  finger.PointerMove(press + Vec2(40.0f, 0.0f));
  Frames(2);
  const Image picture = Draw();
  ASSERT_EQ(picture.width, kWidth);

  const Camera* camera = Camera::main();
  ASSERT_NE(camera, nullptr);
  const Vec3 floor = camera->WorldToScreenPoint(Vec3(-5.0f, 0.0f, 2.0f));
  const Vec3 fence = camera->WorldToScreenPoint(Vec3(-5.0f, 1.8f, 11.8f));
  const Color32 f = picture.At(static_cast<int>(floor.x), static_cast<int>(floor.y));
  EXPECT_TRUE(Greenish(f)) << "the floor at " << floor.x << "," << floor.y << ": " << int(f.r) << " " << int(f.g) << " "
                           << int(f.b);
  EXPECT_TRUE(Brownish(picture.At(static_cast<int>(fence.x), static_cast<int>(fence.y)))) << "the fence";

  // The level label sits at the top centre: some of its strokes are white.
  int whiteInLabel = 0;
  for (int y = kHeight - 60; y < kHeight - 25; ++y)
    for (int x = 200; x < 340; ++x) whiteInLabel += White(picture.At(x, y));
  EXPECT_GT(whiteInLabel, 20) << "the LEVEL 1 label";

  // The joystick: a light, see-through base where the finger went down, and its knob where the
  // finger is now.
  const Color32 plainFloor = picture.At(100, 330);
  const Color32 base = picture.At(240, 330);
  const Color32 knob = picture.At(310, 330);
  EXPECT_GT(base.r, plainFloor.r + 20) << "the joystick's base lightens the floor";
  EXPECT_TRUE(White(knob) || (knob.r > 220 && knob.g > 220 && knob.b > 200)) << "the knob";
  finger.PointerUp(press);
}

TEST_F(ShippedScene, TheMenuButtonOpensTheSettingsScreen) {
  LoadShippedScene();
  Seconds(1.2f);
  SceneObject* panel = nullptr;
  for (const auto& o : scene().objects())
    if (o->name() == "Panel" && o->node().parent() && o->node().parent()->sceneObject().name() == "SettingsScreen")
      panel = o.get();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->activeSelf());
  ScriptedInput finger;
  finger.Click(Vec2(kWidth - 22.0f, kHeight - 22.0f));
  Frames(2);
  EXPECT_TRUE(panel->activeSelf());
}
