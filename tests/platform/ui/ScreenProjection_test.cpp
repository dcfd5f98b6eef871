/*
 * Projects world points to screen pixels and places a UI element on the result. The fixture
 * supplies the 1080 x 2400 screen but no camera, so a test that needs a projection makes one
 * first. The camera is found by its tag, and its pose is left as created: it looks along +z from
 * the origin.
 */
#include "platform/ui/ScreenProjection.h"

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/render/Camera.h"

using namespace engine;

namespace {

class ScreenProjectionTest : public ui_test::UiFixture {
 protected:
  Camera& MakeMainCamera() {
    SceneObject& object = scene().CreateObject("Main Camera");
    object.SetTag(Camera::kMainCameraTag);
    return object.AddComponent<Camera>();
  }
};

TEST_F(ScreenProjectionTest, WithoutAMainCameraNothingIsInFront) {
  const ScreenPoint point = WorldToScreen(Vec3(0, 0, 5));
  EXPECT_FALSE(point.inFront);
  EXPECT_EQ(point.pixel(), Vec2(0.0f));
}

TEST_F(ScreenProjectionTest, APickupStartsWhereTheFallenEnemyShows) {
  MakeMainCamera();
  const ScreenPoint ahead = WorldToScreen(Vec3(0, 0, 10));
  EXPECT_TRUE(ahead.inFront);
  EXPECT_NEAR(ahead.x, 540.0f, 1e-2f);
  EXPECT_NEAR(ahead.y, 1200.0f, 1e-2f);
  EXPECT_NEAR(ahead.depth, 10.0f, 1e-4f);
  EXPECT_FALSE(WorldToScreen(Vec3(0, 0, -10)).inFront);

  // A pooled pickup, made as a root object, goes under the counter's canvas (keeping its world
  // pose) and takes the screen point as its position.
  Canvas& canvas = MakeCanvas();
  Frames(1);
  SceneObject& money = scene().CreateObject("money");
  RectTransform& pickup = money.AddComponent<RectTransform>();
  pickup.SetSizeDelta({60, 60});
  money.node().SetParent(&canvas.node());
  const ScreenPoint fell = WorldToScreen(Vec3(2, 1, 10));
  pickup.node().SetPosition(Vec3(fell.pixel(), 0.0f));
  Frames(1);
  const PixelRect rect = pickup.worldRect();
  // The pickup is 60 units square with a centred pivot on a canvas of scale 1, so its centre lies
  // 30 pixels in from its corner.
  EXPECT_NEAR(rect.x + 30, fell.x, 1e-3f);
  EXPECT_NEAR(rect.y + 30, fell.y, 1e-3f);
  // A point to the right of and above the view axis must land right of and above the screen's
  // centre, which fixes the sign of both axes.
  EXPECT_GT(fell.x, 540.0f);
  EXPECT_GT(fell.y, 1200.0f);
}

}  // namespace
