#include "defense/BoundUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/scene/Node.h"
#include "platform/scene/SceneObject.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

using BoundUtilTest = test_support::WorldFixture;

// The area is a rectangle of `size` metres in the node's right/up plane: the node's scale does not
// stretch it, and its rotation turns it.
TEST_F(BoundUtilTest, RandomPointsFillTheRectangleInTheNodesPlane) {
  SceneObject& object = scene().CreateObject("SpawnArea");
  object.node().SetPosition({5.0f, 1.0f, -3.0f});
  object.node().SetEulerAngles({0.0f, 90.0f, 30.0f});
  object.node().SetLocalScale({10.0f, 10.0f, 10.0f});
  auto& area = object.AddComponent<BoundUtil>();
  area.size = {6.0f, 2.0f};

  const Node& node = object.node();
  float minAcross = 0, maxAcross = 0, minAlong = 0, maxAlong = 0;
  for (int i = 0; i < 500; ++i) {
    const Vec3 offset = area.GetRandomPoint() - node.position();
    const float across = glm::dot(offset, node.right());
    const float along = glm::dot(offset, node.up());
    ASSERT_NEAR(glm::dot(offset, node.forward()), 0.0f, 1e-4f);
    minAcross = std::min(minAcross, across);
    maxAcross = std::max(maxAcross, across);
    minAlong = std::min(minAlong, along);
    maxAlong = std::max(maxAlong, along);
  }
  EXPECT_GE(minAcross, -3.0f - 1e-4f);
  EXPECT_LE(maxAcross, 3.0f + 1e-4f);
  EXPECT_GE(minAlong, -1.0f - 1e-4f);
  EXPECT_LE(maxAlong, 1.0f + 1e-4f);
  // Spread over the whole rectangle, not a corner or a line of it.
  EXPECT_LT(minAcross, -2.5f);
  EXPECT_GT(maxAcross, 2.5f);
  EXPECT_LT(minAlong, -0.8f);
  EXPECT_GT(maxAlong, 0.8f);
}

}  // namespace
