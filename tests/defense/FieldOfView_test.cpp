#include "defense/FieldOfView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Layers.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "support/WorldFixture.h"

using engine::Vec3;

namespace {

constexpr int kTargetLayer = 8;
constexpr int kObstacleLayer = 9;

// An eye at the origin looking along +Z (90° cone, 10 m) among targets, walls and clutter.
class FieldOfViewTest : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    engine::SceneObject& eye = scene().CreateObject("Eye");
    view_ = &eye.AddComponent<FieldOfView>();
    view_->viewRadius = 10.0f;
    view_->viewAngle = 90.0f;
    view_->targetMask = engine::Layers::Bit(kTargetLayer);
    view_->obstacleMask = engine::Layers::Bit(kObstacleLayer);
  }

  engine::SceneObject& Box(const std::string& name, const Vec3& at, int layer, const Vec3& size = Vec3(1.0f)) {
    engine::SceneObject& object = scene().CreateObject(name);
    object.SetLayer(layer);
    object.node().SetPosition(at);
    object.AddComponent<engine::BoxCollider>().SetSize(size);
    return object;
  }

  // The targets and what stands around them; the comments say what each one checks.
  void BuildField() {
    Box("ahead", Vec3(0.0f, 0.0f, 5.0f), kTargetLayer);
    Box("diagonal", Vec3(3.0f, 0.0f, 5.0f), kTargetLayer);  // 31° off the axis
    Box("wide", Vec3(6.0f, 0.0f, 3.0f), kTargetLayer);      // 63°: outside the cone
    Box("far", Vec3(0.0f, 0.0f, 12.0f), kTargetLayer);      // beyond the radius
    Box("behind", Vec3(-2.0f, 0.0f, -5.0f), kTargetLayer);
    Box("hidden", Vec3(-3.0f, 0.0f, 6.0f), kTargetLayer);  // a wall stands in the way
    Box("wall", Vec3(-1.5f, 0.0f, 3.0f), kObstacleLayer, Vec3(1.0f, 2.0f, 0.2f));
    // A wall past "diagonal" on the same line: only the stretch up to the target counts.
    Box("wall beyond", Vec3(4.2f, 0.0f, 7.0f), kObstacleLayer, Vec3(1.0f, 2.0f, 0.2f));
    // Neither a target nor an obstacle, on the way to "ahead".
    Box("clutter", Vec3(0.0f, 0.0f, 2.5f), 0, Vec3(0.5f));
  }

  std::vector<std::string> Visible() const {
    std::vector<std::string> names;
    for (const engine::NodeRef& target : view_->visibleTargets)
      names.push_back(target ? target->sceneObject().name() : "(gone)");
    return names;
  }

  FieldOfView* view_ = nullptr;
};

TEST_F(FieldOfViewTest, SeesTargetsInsideTheConeWithinReachThatNoObstacleHides) {
  struct Case {
    float yaw;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {0.0f, {"ahead", "diagonal"}},
      {90.0f, {"wide"}},  // looking along +X, "diagonal" is 59° off
      {180.0f, {"behind"}},
  };
  BuildField();
  Frames(1);
  for (const Case& c : cases) {
    SCOPED_TRACE("yaw " + std::to_string(c.yaw));
    view_->node().SetEulerAngles(Vec3(0.0f, c.yaw, 0.0f));
    view_->FindVisibleTargets();
    EXPECT_EQ(Visible(), c.expected);
  }
}

TEST_F(FieldOfViewTest, SearchesEveryFifthOfASecondAndForgetsTargetsThatLeft) {
  engine::SceneObject& target = Box("ahead", Vec3(0.0f, 0.0f, 5.0f), kTargetLayer);
  Frames(1);
  Seconds(0.15f);
  EXPECT_TRUE(Visible().empty()) << "no search before the first 0.2 s";
  Seconds(0.1f);  // 0.27 s: one frame of slack past the first search
  EXPECT_EQ(Visible(), std::vector<std::string>{"ahead"});
  target.node().SetPosition(Vec3(0.0f, 0.0f, -5.0f));
  Seconds(0.22f);
  EXPECT_TRUE(Visible().empty());
}

TEST_F(FieldOfViewTest, DirFromAngleAddsTheOwnYawUnlessTheAngleIsGlobal) {
  struct Case {
    float yaw;
    float angle;
    bool global;
    Vec3 expected;
  };
  const Case cases[] = {
      {0.0f, 0.0f, false, {0.0f, 0.0f, 1.0f}},   {0.0f, 90.0f, false, {1.0f, 0.0f, 0.0f}},
      {90.0f, 0.0f, false, {1.0f, 0.0f, 0.0f}},  {90.0f, 0.0f, true, {0.0f, 0.0f, 1.0f}},
      {0.0f, -90.0f, false, {-1.0f, 0.0f, 0.0f}}, {90.0f, 90.0f, false, {0.0f, 0.0f, -1.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("yaw " + std::to_string(c.yaw) + " angle " + std::to_string(c.angle));
    view_->node().SetEulerAngles(Vec3(0.0f, c.yaw, 0.0f));
    const Vec3 direction = view_->DirFromAngle(c.angle, c.global);
    EXPECT_NEAR(direction.x, c.expected.x, 1e-4f);
    EXPECT_EQ(direction.y, 0.0f);
    EXPECT_NEAR(direction.z, c.expected.z, 1e-4f);
  }
}

}  // namespace
