/*
 * Checks how Camera maps between world, screen and viewport, and how it picks the main camera and
 * its aspect. Screen points are in pixels with x growing to the right, y growing upwards from the
 * bottom edge, and z holding the depth along the view axis. Expected values come from plain
 * trigonometry on a 60 degree vertical field, not from the camera's own matrices. Tests add
 * cameras to the fixture's scene, and those that loop over poses destroy the camera and run a
 * frame before adding the next.
 */
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "RenderFixture.h"
#include "support/VectorExpectations.h"

using namespace engine;

namespace {
class CameraTest : public test_support::RenderFixture {};

constexpr float kCentreX = 270.0f, kCentreY = 600.0f;  // of the 540 x 1200 screen
// Half of the 60 degree vertical field. At depth 10 the top edge of the view is 10 * tan 30, about
// 5.77, above the axis.
const float kTan30 = std::tan(glm::radians(30.0f));

using test_support::ExpectNear;
}  // namespace

TEST_F(CameraTest, KnownPointsLandOnKnownPixels) {
  const float tan10 = std::tan(glm::radians(10.0f));
  // The casts matter if the sizes are integers: 540 / 1200 would then be 0 instead of 0.45.
  const float aspect = static_cast<float>(kWidth) / static_cast<float>(kHeight);
  // The right edge at depth 10 is 5.77 * 0.45, about 2.6, which must land on x = 540. For the
  // level point seen by the tilted camera, y is 600 + 600 * 0.1763 / 0.5774, about 783. Its z is
  // 10 * cos 10, about 9.85, since z is depth along the axis and not distance. A point behind the
  // camera keeps a negative z.
  const struct {
    const char* label;
    Vec3 position, euler, world, screen;
  } cases[] = {
      {"straight ahead", Vec3(0), Vec3(0), Vec3(0, 0, 10), Vec3(kCentreX, kCentreY, 10)},
      {"top edge", Vec3(0), Vec3(0), Vec3(0, 10 * kTan30, 10), Vec3(kCentreX, 1200, 10)},
      {"right edge is +x", Vec3(0), Vec3(0), Vec3(10 * kTan30 * aspect, 0, 10), Vec3(540, kCentreY, 10)},
      {"left edge is -x", Vec3(0), Vec3(0), Vec3(-10 * kTan30 * aspect, 0, 10), Vec3(0, kCentreY, 10)},
      {"moved camera", Vec3(3, 2, -5), Vec3(0), Vec3(3, 2, 5), Vec3(kCentreX, kCentreY, 10)},
      // Euler (10, 0, 0) tilts the view down: a point level with the camera shows above the
      // centre, by the 10 degrees between it and the view axis.
      {"look-down, level point", Vec3(0, 5, 0), Vec3(10, 0, 0), Vec3(0, 5, 10),
       Vec3(kCentreX, kCentreY + kCentreY * tan10 / kTan30, 10 * std::cos(glm::radians(10.0f)))},
      {"look-down, on the axis", Vec3(0, 5, 0), Vec3(10, 0, 0),
       Vec3(0, 5 - 20 * std::sin(glm::radians(10.0f)), 20 * std::cos(glm::radians(10.0f))),
       Vec3(kCentreX, kCentreY, 20)},
      {"turned to +x", Vec3(0), Vec3(0, 90, 0), Vec3(10, 0, 0), Vec3(kCentreX, kCentreY, 10)},
      {"behind the camera", Vec3(0), Vec3(0), Vec3(0, 0, -4), Vec3(kCentreX, kCentreY, -4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Camera& camera = AddCamera(c.position, c.euler);
    ExpectNear(camera.WorldToScreenPoint(c.world), c.screen, 0.05f);
    scene().Destroy(camera.sceneObject());
    Frames(1);
  }
}

TEST_F(CameraTest, ScreenPointsAndRaysReturnToTheWorldPoint) {
  const struct {
    Vec3 position, euler;
  } poses[] = {{Vec3(0), Vec3(0)}, {Vec3(0, 12, -9), Vec3(10, 0, 0)}, {Vec3(4, 3, 2), Vec3(35, -60, 5)}};
  // (2, -1, 6) falls outside the view, whose half width at depth 6 is about 1.56, so the round
  // trip is also tested for a point off the screen.
  const Vec3 points[] = {Vec3(0, 0, 10), Vec3(2, -1, 6), Vec3(-3, 4, 25)};
  for (const auto& pose : poses) {
    Camera& camera = AddCamera(pose.position, pose.euler);
    for (const Vec3& local : points) {
      const Vec3 world = pose.position + Euler(pose.euler) * local;  // in front of the camera
      const Vec3 screen = camera.WorldToScreenPoint(world);
      // Works because screen still carries the depth in z. The ray below gets x and y alone, so it
      // can fix a line but not a point on it.
      ExpectNear(camera.ScreenToWorldPoint(screen), world, 1e-3f);
      const Ray ray = camera.ScreenPointToRay(Vec2(screen));
      EXPECT_NEAR(Magnitude(ray.direction), 1.0f, 1e-5f);
      const Vec3 toPoint = world - ray.origin;
      // Taking away the part of toPoint that runs along the ray leaves its perpendicular distance
      // from the ray. This relies on direction having length 1, which is checked first.
      EXPECT_NEAR(Magnitude(toPoint - ray.direction * glm::dot(toPoint, ray.direction)), 0.0f, 1e-3f)
          << "the ray through the pixel passes through the point";
      // The ray starts on the near plane, not at the camera's position, so its origin is
      // nearClipPlane ahead measured along forward.
      EXPECT_NEAR(glm::dot(ray.origin - pose.position, camera.node().forward()), camera.nearClipPlane(), 1e-4f);
    }
    scene().Destroy(camera.sceneObject());
    Frames(1);
  }
}

TEST_F(CameraTest, MainIsTheFirstEnabledTaggedCameraByCreation) {
  EXPECT_EQ(Camera::main(), nullptr);
  // Created before the others, so it would be picked if main went by creation order and ignored
  // the tag.
  Camera& untagged = scene().CreateObject("Minimap").AddComponent<Camera>();
  Camera& first = AddCamera(Vec3(0), Vec3(0));
  Camera& second = AddCamera(Vec3(1), Vec3(0));
  EXPECT_EQ(Camera::main(), &first);
  first.SetEnabled(false);
  EXPECT_EQ(Camera::main(), &second);
  first.SetEnabled(true);
  EXPECT_EQ(Camera::main(), &first) << "enabled again, it is still the first created";
  // Switches the camera off through its object this time, leaving the component enabled; main must
  // skip it just the same. It stays off, so destroying second leaves no candidate.
  first.sceneObject().SetActive(false);
  EXPECT_EQ(Camera::main(), &second);
  scene().Destroy(second.sceneObject());
  EXPECT_EQ(Camera::main(), nullptr) << "a destroyed camera is gone at once";
  EXPECT_TRUE(untagged.isActiveAndEnabled());
}

TEST_F(CameraTest, AspectFollowsTheScreenUnlessSized) {
  Camera& camera = AddCamera(Vec3(0), Vec3(0));
  EXPECT_FLOAT_EQ(camera.aspect(), 540.0f / 1200.0f);
  Screen::SetSize(800, 400);
  EXPECT_FLOAT_EQ(camera.aspect(), 2.0f);
  // An explicit pixel size takes over from the screen, which is still 800 x 400: the centre moves
  // to x = 50, not 400.
  camera.SetPixelSize(100, 100);
  EXPECT_FLOAT_EQ(camera.aspect(), 1.0f);
  EXPECT_NEAR(camera.WorldToScreenPoint(Vec3(0, 0, 5)).x, 50.0f, 1e-3f);
}

// Camera at the origin looking along +z with the field of view chosen for the 540 x 1200
// portrait: the points at the sides and the top of that view, 10 m ahead.
TEST_F(CameraTest, ScreensNarrowerThanTheReferenceKeepItsWidthAndWiderOnesItsHeight) {
  const float referenceAspect = 540.0f / 1200.0f;
  const Vec3 rightEdge(10 * kTan30 * referenceAspect, 0, 10), topEdge(0, 10 * kTan30, 10);
  // At 400 x 1200 the aspect is 1/3, so keeping the width needs a half-angle tangent of 0.577 *
  // 0.45 * 3, about 0.78, or a field of about 75.9 degrees. The old top then sits at 0.5 + 0.5 *
  // 400 / 540, about 0.87 of the height. On the square screen the field stays 60 and the old right
  // edge moves in to 0.725.
  const struct {
    const char* label;
    int width, height;
    float verticalFieldOfView;
    float rightEdgeX, topEdgeY;  // as fractions of the screen
  } cases[] = {
      {"the reference", 540, 1200, 60.0f, 1.0f, 1.0f},
      {"narrower: the sides stay at the edges", 400, 1200,
       glm::degrees(2 * std::atan(kTan30 * referenceAspect / (400.0f / 1200.0f))), 1.0f, 0.5f + 0.5f * 400.0f / 540.0f},
      {"square: the top stays at the top", 1000, 1000, 60.0f, 0.5f + 0.5f * referenceAspect, 1.0f},
      {"landscape", 1920, 1080, 60.0f, 0.5f + 0.5f * referenceAspect * 1080.0f / 1920.0f, 1.0f},
  };
  // One camera serves all cases, so its field must follow the current screen size and not keep the
  // value of the case before.
  Camera& camera = AddCamera(Vec3(0), Vec3(0));
  camera.SetReferenceAspect(referenceAspect);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Screen::SetSize(c.width, c.height);
    EXPECT_NEAR(camera.verticalFieldOfView(), c.verticalFieldOfView, 1e-3f);
    EXPECT_NEAR(camera.WorldToViewportPoint(rightEdge).x, c.rightEdgeX, 1e-4f);
    EXPECT_NEAR(camera.WorldToViewportPoint(topEdge).y, c.topEdgeY, 1e-4f);
    // A point at x shows at the fraction 0.5 + 0.5 * x / halfWidth, solved here for halfWidth. For
    // the square screen that is 2.6 / 0.45, about 5.77.
    EXPECT_NEAR(camera.HalfExtentsAt(10.0f).x, rightEdge.x / (2.0f * (c.rightEdgeX - 0.5f)), 1e-3f)
        << "the half width agrees with the projection";
    ExpectNear(camera.ScreenToWorldPoint(camera.WorldToScreenPoint(rightEdge)), rightEdge, 1e-3f);
  }
  // Zero turns the reference off, so the 400 x 1200 screen that widened the field above now leaves
  // it at 60.
  camera.SetReferenceAspect(0.0f);
  Screen::SetSize(400, 1200);
  EXPECT_FLOAT_EQ(camera.verticalFieldOfView(), 60.0f) << "without a reference the vertical field is kept";
}
