/*
 * Tests helpers for money text, cached waits, showing and hiding, vector edits, pose copying,
 * directions and random picks. Cases that work on plain values call the helper directly, while
 * those that need nodes or running frames use the fixture, whose world supplies the scene and
 * steps the time. The random cases draw many times and check what the draws cover, not a
 * particular sequence.
 */
#include "framework/Extentions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/Node.h"
#include "platform/scene/SceneObject.h"
#include "support/WorldFixture.h"

using namespace engine;
using KORVEL::Extentions;

namespace {

// Has no behaviour of its own; it is there so that Show and Hide can be handed a component instead
// of an object.
struct Marker : Component {};

class ExtentionsTest : public test_support::WorldFixture {
 protected:
  // The parent link is made first and the position is then set in world space, so position means
  // the same with or without a parent.
  SceneObject& Make(const char* name, const Vec3& position = Vec3(0.0f), SceneObject* parent = nullptr) {
    SceneObject& object = scene().CreateObject(name, parent ? &parent->node() : nullptr);
    object.node().SetPosition(position);
    return object;
  }
};

void ExpectVec(const Vec3& actual, const Vec3& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace

TEST(ExtentionsAbbreviate, WritesTheShortMoneyFormat) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0, "0"},           {0.4, "0"},       {0.5, "1"},                // halves away from zero, not to even
      {2.5, "3"},         {-0.4, "0"},                                 // no sign on a zero
      {-0.5, "-1"},       {-5, "-5"},       {-1234567.5, "-1234568"},  // negative amounts stay plain whole numbers
      {1000, "1000"},     {1234.5, "1235"}, {9999, "9999"},
      {9999.5, "10000"},  // still the small branch: rounding comes after the branch is chosen
      {10000, "10K"},     {12500, "13K"},   {15400, "15K"},
      {999500, "1000K"},  {1e6, "1M"},      {1.5e6, "2M"},
      {1e9, "1B"},        {1e12, "1T"},     {1e15, "1000T"},
      {1e18, "1000000T"},
  };
  for (const auto& c : cases) EXPECT_EQ(Extentions::Abbreviate(c.value), c.text) << "value " << c.value;
}

TEST(ExtentionsWaitFor, OneCachedWaitPerExactDuration) {
  const WaitForSeconds& half = Extentions::WaitFor(0.5f);
  // Addresses are compared, not durations, because the point is that no second wait is made. The
  // first reference is read again after two more durations were asked for, so it has to stay valid
  // while the cache grows.
  EXPECT_EQ(&Extentions::WaitFor(0.5f), &half);
  EXPECT_NE(&Extentions::WaitFor(0.25f), &half);
  EXPECT_NE(&Extentions::WaitFor(0.5001f), &half);
  EXPECT_FLOAT_EQ(half.seconds(), 0.5f);
}

TEST_F(ExtentionsTest, CachedWaitRunsOnScaledTime) {
  struct Waiter : Component {
    bool done = false;
    Routine Run() {
      co_await Extentions::WaitFor(0.5f);
      done = true;
    }
    void OnStart() override { StartRoutine(Run()); }
  };
  Waiter& waiter = Make("waiter").AddComponent<Waiter>();
  // At double speed the 0.5 scaled seconds pass in 0.25 real ones. The two checks sit one frame
  // before and one frame after that moment, so a wait on unscaled time would fail the second.
  Time::SetTimeScale(2.0f);
  Seconds(0.25f - kFrame);  // one frame of slack below a quarter second of real time
  EXPECT_FALSE(waiter.done);
  Seconds(2.0f * kFrame);
  EXPECT_TRUE(waiter.done);
  // Puts the global time scale back to normal so that later tests run at their usual speed.
  Time::SetTimeScale(1.0f);
}

TEST_F(ExtentionsTest, ShowAndHideSetTheOwnFlagOfObjectsAndComponents) {
  SceneObject& parent = Make("parent");
  SceneObject& child = Make("child", Vec3(0.0f), &parent);
  Marker& marker = child.AddComponent<Marker>();

  Extentions::Hide(parent);
  EXPECT_FALSE(parent.activeSelf());
  EXPECT_TRUE(child.activeSelf()) << "the own flag, not the hierarchy";
  // Given a component, Hide switches off the object that carries it, which is why the child's flag
  // is checked and not the marker's.
  Extentions::Hide(marker);
  EXPECT_FALSE(child.activeSelf());
  Extentions::Show(marker);
  Extentions::Show(parent);
  EXPECT_TRUE(child.activeInHierarchy());
}

// An axis left out or passed as {} keeps its old value, so {}, {}, 9 changes z alone and (1, 2, 3)
// becomes (1, 2, 9).
TEST(ExtentionsWith, ReplacesOnlyTheGivenComponents) {
  EXPECT_EQ(Extentions::With(Vec3(1, 2, 3), 7.0f), Vec3(7, 2, 3));
  EXPECT_EQ(Extentions::With(Vec3(1, 2, 3), {}, {}, 9.0f), Vec3(1, 2, 9));
  EXPECT_EQ(Extentions::With(Vec3(1, 2, 3)), Vec3(1, 2, 3));
}

TEST_F(ExtentionsTest, SetPositionCopiesTheWorldPose) {
  SceneObject& turned = Make("turned", Vec3(10, 0, 0));
  turned.node().SetRotation(Euler(0, 90, 0));
  SceneObject& reference = Make("reference", Vec3(0.0f), &turned);
  reference.node().SetLocalPosition(Vec3(0, 1, 2));
  reference.node().SetLocalRotation(Euler(30, 0, 0));
  SceneObject& mover = Make("mover");
  // The reference sits under a turned parent and the mover under a shifted one scaled by two, so
  // copying local values would give a different world pose and fail here.
  mover.node().SetParent(&Make("scaled parent", Vec3(-3, 0, 0)).node());
  mover.node().parent()->SetLocalScale(Vec3(2.0f));

  Extentions::SetPosition(mover.node(), reference.node());
  ExpectVec(mover.node().position(), reference.node().position());
  EXPECT_LT(Angle(mover.node().rotation(), reference.node().rotation()), 0.01f);
}

TEST_F(ExtentionsTest, DirectionToIsAUnitVectorOrZeroForNodesTooClose) {
  Node& source = Make("source", Vec3(1, 1, 1)).node();
  Node& destination = Make("destination", Vec3(4, 5, 1)).node();
  Node& close = Make("close", Vec3(1.000005f, 1, 1)).node();
  // The offset is (3, 4, 0) with length 5, hence (0.6, 0.8, 0).
  ExpectVec(Extentions::DirectionTo(source, destination), Vec3(0.6f, 0.8f, 0.0f));
  EXPECT_EQ(Extentions::DirectionTo(source, source), Vec3(0.0f));
  EXPECT_EQ(Extentions::DirectionTo(source, close), Vec3(0.0f)) << "1e-5 or less counts as equal";
}

TEST(ExtentionsLists, RandomPicksEveryElementAndReportsAnEmptyList) {
  // The fixed seed makes the draws repeatable. With three letters and 100 draws, missing one by
  // chance is next to impossible.
  Random::InitState(5);
  const std::vector<char> list{'a', 'b', 'c'};
  std::string seen;
  for (int i = 0; i < 100; ++i) {
    const char pick = Extentions::Random(list);
    if (seen.find(pick) == std::string::npos) seen += pick;
  }
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, "abc");

  LogCapture log;
  // An empty list gives the type's default value, 0 for int, and logs one error.
  EXPECT_EQ(Extentions::Random(std::vector<int>{}), 0);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

// Every point lies inside the box, the draws cover the box's corners' octants, and a flat box
// gives points in its plane.
TEST(ExtentionsRandomPointInBounds, DrawsInsideTheBoxOnEveryAxis) {
  const engine::Bounds3 box =
      engine::Bounds3::FromMinMax(engine::Vec3(-2.0f, 0.0f, 5.0f), engine::Vec3(4.0f, 1.0f, 6.0f));
  bool octants[8] = {};
  for (int i = 0; i < 400; ++i) {
    const engine::Vec3 p = Extentions::RandomPointInBounds(box);
    ASSERT_TRUE(box.Contains(p)) << p.x << ", " << p.y << ", " << p.z;
    const engine::Vec3 d = p - box.center;
    // Each axis adds one bit to the index. The centre is (1, 0.5, 5.5), so the point (3, 0.2, 5.9)
    // lies above it on x and z and marks octant 1 + 4 = 5.
    octants[(d.x > 0 ? 1 : 0) + (d.y > 0 ? 2 : 0) + (d.z > 0 ? 4 : 0)] = true;
  }
  for (bool seen : octants) EXPECT_TRUE(seen);
  const engine::Bounds3 flat(engine::Vec3(1.0f, 2.0f, 3.0f), engine::Vec3(2.0f, 0.0f, 2.0f));
  EXPECT_FLOAT_EQ(Extentions::RandomPointInBounds(flat).y, 2.0f);
}
