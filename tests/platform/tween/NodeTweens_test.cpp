/*
 * Runs tweens on scene nodes through simulated frames and checks both the way and the end: jumps,
 * punches, shakes, turns, rotations and one-axis moves. A test makes objects through the fixture,
 * starts tweens on their nodes and steps the world, either straight to the end or with a sample
 * after each frame where the path matters. End values are mostly compared exactly, because a
 * finished tween must land on its target and not merely near it; values worked out through a
 * parent or as Euler angles mostly get a small tolerance.
 */
#include "platform/tween/NodeTweens.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "TweenFixture.h"
#include "platform/tween/Tweens.h"

using namespace engine;

namespace {
// Sampled once a frame, so peaks and turning points are found to within one frame of motion.
constexpr float kSlack = 1.0f / 60.0f;

class NodeTweensTest : public tween_test::TweenFixture {
 protected:
  // Steps `seconds` and calls `sample` after every frame.
  void Sample(float seconds, const std::function<void()>& sample) {
    // Rounds to the nearest frame count and adds one, so float error cannot stop the sampling just
    // short of the end: with frames of 1/60 s, 0.5 s gives 31 steps.
    const int frames = static_cast<int>(seconds / kFrame + 0.5f) + 1;
    for (int i = 0; i < frames; ++i) {
      world().Step(kFrame);
      sample();
    }
  }
};

// True if each axis on its own is within the tolerance; this is not a distance.
bool Near(const Vec3& a, const Vec3& b, float tolerance) {
  return glm::all(glm::lessThanEqual(glm::abs(a - b), Vec3(tolerance)));
}
}  // namespace

TEST_F(NodeTweensTest, AJumpArcsToItsHeightAndLandsExactlyOnTheEnd) {
  struct Case {
    int jumps;
    float height;
  };
  for (const Case c : {Case{1, 2.0f}, Case{3, 0.5f}}) {
    SCOPED_TRACE(c.jumps);
    SceneObject& ball = MakeObject("ball", {0.0f, 1.0f, 0.0f});
    // The end is as high as the start, so y - 1 below is the height of the arc alone.
    const Vec3 end{4.0f, 1.0f, -2.0f};
    Tweens::Jump(ball.node(), end, c.height, c.jumps, 1.0f).SetEase(Ease::Linear);
    float peak = 0.0f;
    int landings = 0;
    float lastHeight = 0.0f;
    bool rising = true;
    Sample(1.0f, [&] {
      const float h = ball.node().position().y - 1.0f;
      peak = std::max(peak, h);
      if (rising && h < lastHeight) rising = false;
      // A landing is counted only when the ball rises again after falling. The last touchdown has
      // no rise after it, so three jumps give two landings and one jump gives none.
      if (!rising && h > lastHeight) {
        ++landings;
        rising = true;
      }
      lastHeight = h;
    });
    EXPECT_EQ(ball.node().position(), end);
    EXPECT_NEAR(peak, c.height, c.height * 0.01f);
    EXPECT_EQ(landings, c.jumps - 1) << "it comes down between the jumps";
  }
}

TEST_F(NodeTweensTest, ALocalJumpEndsAtItsLocalEndUnderAMovedParent) {
  SceneObject& parent = MakeObject("parent", {10.0f, 0.0f, 0.0f});
  SceneObject& child = MakeObject("child");
  child.node().SetParent(&parent.node(), false);
  Tweens::LocalJump(child.node(), {1.0f, 0.0f, 1.0f}, 1.0f, 1, 0.35f);
  Seconds(0.35f + kSlack);
  EXPECT_EQ(child.node().localPosition(), Vec3(1.0f, 0.0f, 1.0f));
  // The parent stands at x = 10, so local (1, 0, 1) is (11, 0, 1) in the world. The world position
  // is computed through the parent, hence the tolerance.
  EXPECT_TRUE(Near(child.node().position(), {11.0f, 0.0f, 1.0f}, 1e-5f));
}

TEST_F(NodeTweensTest, PunchAndShakeSwingAroundTheOriginalScaleAndReturnToIt) {
  struct Case {
    const char* name;
    std::function<Tween(Node&)> start;
    // The two punches differ only in the last argument: with 1 the scale swings to both sides of
    // the original, with 0 it must stay on the punch's side.
    bool goesBelow;  // swings past the original away from the punch
  };
  const Case cases[] = {
      {"punch", [](Node& n) { return Tweens::PunchScale(n, Vec3(1.2f), 0.5f, 8, 1.0f); }, true},
      {"stiff punch", [](Node& n) { return Tweens::PunchScale(n, Vec3(1.2f), 0.5f, 8, 0.0f); }, false},
      {"shake",
       [](Node& n) {
         return Tweens::ShakeScale(n, 0.5f, {0.125f, 0.125f, 0.0f});
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& label = MakeObject("label");
    const Vec3 original{1.0f, 2.0f, 3.0f};
    label.node().SetLocalScale(original);
    c.start(label.node());
    // Both limits start far outside the scales in play, so the first sample replaces them.
    Vec3 low(100.0f);
    Vec3 high(-100.0f);
    Sample(0.5f, [&] {
      low = glm::min(low, label.node().localScale());
      high = glm::max(high, label.node().localScale());
    });
    EXPECT_EQ(label.node().localScale(), original);
    EXPECT_GT(high.x, original.x + 0.05f) << "it moved";
    if (c.goesBelow) {
      EXPECT_LT(low.x, original.x - 0.05f);
    } else {
      EXPECT_GE(low.x, original.x - 1e-5f);
    }
    // Compares two truths: z must stay untouched for the shake, whose z strength is 0, and must
    // have moved for both punches, which push on all axes.
    EXPECT_EQ(low.z == original.z && high.z == original.z, std::string(c.name) == "shake")
        << "a shake of no strength on an axis leaves it alone";
  }
}

TEST_F(NodeTweensTest, TurningToFaceAPointTurnsAboutTheVerticalAxisOnly) {
  SceneObject& cannon = MakeObject("cannon", {1.0f, 0.0f, 1.0f});
  cannon.node().SetEulerAngles({20.0f, 0.0f, 0.0f});            // the barrel's tilt
  // Seen from the cannon the point is 5 along x, 8 up and 0 along z. With the height ignored that
  // is a yaw of 90 degrees.
  Tweens::TurnToFace(cannon.node(), {6.0f, 8.0f, 1.0f}, 0.3f);  // to the right, and high up
  Seconds(0.3f + kSlack);
  const Vec3 euler = EulerAngles(cannon.node().rotation());
  EXPECT_NEAR(euler.x, 20.0f, 1e-3f) << "the tilt stays";
  EXPECT_NEAR(euler.y, 90.0f, 1e-3f);
  EXPECT_NEAR(euler.z, 0.0f, 1e-3f);
}

TEST_F(NodeTweensTest, RotationsTakeTheShortestWay) {
  SceneObject& heli = MakeObject("heli");
  heli.node().SetEulerAngles({0.0f, 350.0f, 0.0f});
  Tweens::Rotate(heli.node(), Vec3(0.0f, 10.0f, 0.0f), 0.2f).SetEase(Ease::Linear);
  Seconds(0.1f);
  const float yaw = EulerAngles(heli.node().rotation()).y;
  // From 350 to 10 the short way is 20 degrees, so half the time brings it to 0, which may read as
  // just under 360. One frame is 1/12 of the turn, about 1.7 degrees, and the 2 degrees allowed
  // cover it.
  EXPECT_TRUE(yaw < 2.0f || yaw > 358.0f) << "through 0, not through 180: " << yaw;
  Seconds(0.1f + kSlack);
  EXPECT_NEAR(EulerAngles(heli.node().rotation()).y, 10.0f, 1e-3f);

  SceneObject& lever = MakeObject("lever");
  lever.node().SetParent(&heli.node(), false);
  Tweens::LocalRotate(lever.node(), Vec3(0.0f, 0.0f, -60.0f), 0.4f).SetEase(Ease::OutBounce);
  Seconds(0.4f + kSlack);
  // The bounce must still settle exactly on the target, and the parent's own yaw of 10 degrees
  // must not leak into the local rotation.
  EXPECT_EQ(lever.node().localRotation(), Euler(0.0f, 0.0f, -60.0f));
}

TEST_F(NodeTweensTest, OneAxisTweensShareANodeWithoutFightingAndLocalFormsUseTheParent) {
  SceneObject& parent = MakeObject("parent", {0.0f, 5.0f, 0.0f});
  SceneObject& box = MakeObject("box");
  box.node().SetParent(&parent.node(), false);
  // Five tweens run on one node at once, and some end earlier than others. Each may write only its
  // own axis, or it would undo what the rest have done.
  Tweens::LocalMoveX(box.node(), 2.0f, 0.5f);
  Tweens::MoveY(box.node(), 1.0f, 0.25f);  // world Y
  Tweens::LocalMoveZ(box.node(), -1.0f, 0.5f);
  Tweens::ScaleZ(box.node(), 3.5f, 0.5f);
  Tweens::ScaleY(box.node(), 0.5f, 0.25f);
  Seconds(0.5f + kSlack);
  // World y = 1 under a parent at y = 5 is local y = -4; x and z were given in local terms and
  // arrive as they are.
  EXPECT_EQ(box.node().localPosition(), Vec3(2.0f, -4.0f, -1.0f));
  EXPECT_EQ(box.node().localScale(), Vec3(1.0f, 0.5f, 3.5f));

  Tweens::LocalMove(box.node(), Vec3(0.0f), 0.1f);
  Tweens::Scale(box.node(), 0.0f, 0.1f);
  Seconds(0.1f + kSlack);
  EXPECT_EQ(box.node().position(), Vec3(0.0f, 5.0f, 0.0f));
  EXPECT_EQ(box.node().localScale(), Vec3(0.0f));
}
