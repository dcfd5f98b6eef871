/*
 * Checks that a renderer's world bounds are the axis-aligned box around its local box once scale,
 * rotation and parent are applied. Each case hangs a node under a parent, gives its renderer a
 * local box and compares the resulting centre and extents.
 */
#include "platform/render/Renderer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/scene/SceneObject.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {
class RendererTest : public test_support::WorldFixture {};

// Compares each axis by itself within 1e-4, as the turned case cannot be exact in floats.
void ExpectVec(const Vec3& actual, const Vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}
}  // namespace

TEST_F(RendererTest, WorldBoundsEncloseTheLocalBoxAsTheNodePlacesIt) {
  const float h = std::sqrt(0.5f);  // sin and cos of 45 degrees
  const struct {
    const char* label;
    Vec3 parentScale;
    Vec3 position;  // local, under the parent at the origin
    Vec3 eulerY;
    Vec3 scale;
    // Bounds3 takes a centre and a full size, while extents are half sizes: a size of 2 gives
    // extents of 1. In the moved case the local centre (1, 1, 0) is scaled by (2, 3, 1) and then
    // moved by 5 along x, giving (7, 3, 0).
    Bounds3 local;
    Vec3 center;
    Vec3 extents;
  } cases[] = {
      {"identity", Vec3(1), Vec3(0), Vec3(0), Vec3(1), Bounds3(Vec3(0), Vec3(2)), Vec3(0), Vec3(1)},
      {"moved and scaled", Vec3(1), Vec3(5, 0, 0), Vec3(0), Vec3(2, 3, 1), Bounds3(Vec3(1, 1, 0), Vec3(2)),
       Vec3(7, 3, 0), Vec3(2, 3, 1)},
      // Stretched along x to (2,1,1), then turned: each corner reaches 2h + h along x and z.
      {"turned 45 degrees", Vec3(1), Vec3(0), Vec3(0, 45, 0), Vec3(2, 1, 1), Bounds3(Vec3(1, 0, 0), Vec3(2)),
       Vec3(2 * h, 0, -2 * h), Vec3(3 * h, 1, 3 * h)},
      {"under a scaled parent", Vec3(2), Vec3(1, 0, 0), Vec3(0), Vec3(1), Bounds3(Vec3(0), Vec3(1)), Vec3(2, 0, 0),
       Vec3(1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    SceneObject& parent = scene().CreateObject("parent");
    parent.node().SetLocalScale(c.parentScale);
    SceneObject& drawn = scene().CreateObject("drawn", &parent.node());
    drawn.node().SetLocalPosition(c.position);
    drawn.node().SetLocalEulerAngles(c.eulerY);
    drawn.node().SetLocalScale(c.scale);
    Renderer& renderer = drawn.AddComponent<Renderer>();
    renderer.SetLocalBounds(c.local);
    ExpectVec(renderer.bounds().center, c.center);
    ExpectVec(renderer.bounds().extents, c.extents);
  }
}
