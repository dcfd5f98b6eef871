/*
 * Checks the walkable surface built from floors, triangles and obstacles, and the paths found over
 * it. Tests lay out geometry in the fixture's world, call Build, and then query through the static
 * Navigation functions. After a change to the geometry, Rebuild has to run before a query can see
 * it. Expected positions allow for the grid: the surface may lie up to a cell above the geometry
 * and ends about an agent radius inside its edges.
 */
#include "platform/nav/Navigation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "NavFixture.h"
#include "platform/core/Math.h"
#include "platform/nav/NavMemory.h"

namespace nav_test {
namespace {

using engine::Navigation;

class SurfaceTest : public NavFixture {};

// ---- Nearest walkable point ------------------------------------------------------------------

struct SampleCase {
  const char* name;
  Vec3 point;
  float maxDistance;
  std::optional<Vec3> expected;  // the edge's place is known to a cell
  // Widens the tolerance on x from 0.01 to 0.15, since the surface's border falls on a cell
  // boundary rather than exactly at the agent radius.
  bool edge = false;
};

// A floor x, z in [-5, 5] with its top at y = 0; the surface keeps the agent radius (0.5 m,
// rounded up to whole cells) from the edge, so it ends at about x = 4.4.
TEST_F(SurfaceTest, SamplePositionFindsTheNearestWalkablePointWithinTheDistance) {
  Floor("floor", Vec3(-5, -0.2f, -5), Vec3(5, 0, 5));
  EXPECT_FALSE(Navigation::SamplePosition(Vec3(0, 0, 0), 10.0f)) << "nothing is walkable before the first build";
  Navigation::Build();

  // Distances count from the surface, not from the floor's edge: x = 6.5 is 2.1 m from the border
  // at 4.4 and is found within 3 m, while x = 8 is 3.6 m away and is not. A negative distance
  // finds nothing, even for a point on the surface.
  const SampleCase cases[] = {
      {"on the surface", Vec3(1, 0, 1), 0.5f, Vec3(1, 0, 1)},
      {"1 m above", Vec3(1, 1, 1), 2.0f, Vec3(1, 0, 1)},
      {"1 m above, looking 0.5 m", Vec3(1, 1, 1), 0.5f, std::nullopt},
      {"2.5 m above", Vec3(1, 2.5f, 1), 3.0f, Vec3(1, 0, 1)},
      {"3.5 m above", Vec3(1, 3.5f, 1), 3.0f, std::nullopt},
      {"2 m off the edge", Vec3(6.5f, 0, 0), 3.0f, Vec3(4.4f, 0, 0), true},
      {"3.5 m off the edge", Vec3(8, 0, 0), 3.0f, std::nullopt},
      {"negative distance", Vec3(1, 0, 1), -1.0f, std::nullopt},
  };
  for (const SampleCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<Vec3> found = Navigation::SamplePosition(c.point, c.maxDistance);
    // Stops the test on a mismatch, so that below neither optional is read while empty.
    ASSERT_EQ(found.has_value(), c.expected.has_value());
    if (!found) continue;
    EXPECT_NEAR(found->x, c.expected->x, c.edge ? 0.15f : 0.01f);
    EXPECT_NEAR(found->z, c.expected->z, 0.01f);
    EXPECT_TRUE(OnTop(found->y, 0.0f)) << "at y " << found->y;
  }
}

// ---- Which sources count, and which tiles a rebuild touches --------------------------------

struct RemovalCase {
  const char* name;
  // Plain function pointers are enough because the lambdas in the table capture nothing; the piece
  // to act on is passed in.
  void (*remove)(engine::SceneObject& piece);
  void (*restore)(engine::SceneObject& piece);  // null: the piece is gone for good
};

class PieceRemoval : public NavFixture, public ::testing::WithParamInterface<RemovalCase> {};

// A 60 × 60 m level of 4 × 4 m floor pieces; the piece at the centre goes away and comes back.
TEST_P(PieceRemoval, RebuildDropsOnlyThatPieceAndRedoesOnlyTheTilesAroundIt) {
  engine::SceneObject* centre = nullptr;
  for (int x = 0; x < 15; ++x)
    for (int z = 0; z < 15; ++z) {
      // Piece 7 starts at -30 + 4 * 7 = -2 and ends at 2, so piece (7, 7) is centred on the
      // origin. Its node sits at y = -0.1, the middle of its 0.2 m thickness, which is where the
      // "moved" case has to put it back.
      const Vec3 min(-30.0f + 4.0f * static_cast<float>(x), -0.2f, -30.0f + 4.0f * static_cast<float>(z));
      engine::SceneObject& piece = Floor("piece", min, min + Vec3(4, 0.2f, 4));
      if (x == 7 && z == 7) centre = &piece;
    }
  Navigation::Build();
  const int allTiles = navigation().tileCount();
  EXPECT_EQ(navigation().lastBuiltTiles(), allTiles);
  const Vec3 middle(0, 0, 0);
  ASSERT_TRUE(Navigation::SamplePosition(middle, 0.1f));

  GetParam().remove(*centre);  // a destroyed source counts as gone at once, before the sweep
  Navigation::Rebuild();
  EXPECT_GT(navigation().lastBuiltTiles(), 0);
  // Nine tiles are a 3 × 3 block, so the bound fails if a local change rebuilds the whole level.
  EXPECT_LE(navigation().lastBuiltTiles(), 9);
  // The hole is 4 m wide and the surface keeps the agent radius from its rim.
  EXPECT_FALSE(Navigation::SamplePosition(middle, 2.0f));
  // The hole's rim is at z = 2 and the surface resumes about 0.5 m beyond it, so z = 5 is well
  // inside the neighbouring piece.
  EXPECT_TRUE(Navigation::SamplePosition(Vec3(0, 0, 5), 0.1f)) << "the neighbours stay walkable";

  Navigation::Rebuild();
  EXPECT_EQ(navigation().lastBuiltTiles(), 0) << "nothing changed since";

  // After a destroy there is nothing to restore, and `centre` must not be used again.
  if (!GetParam().restore) return;
  GetParam().restore(*centre);
  Navigation::Rebuild();
  EXPECT_TRUE(Navigation::SamplePosition(middle, 0.1f));
}

// The last argument names each test after its case. GoogleTest accepts only letters, digits and
// underscores there, so a case name must not contain spaces.
INSTANTIATE_TEST_SUITE_P(
    Ways, PieceRemoval,
    ::testing::Values(RemovalCase{"hidden", [](engine::SceneObject& p) { p.SetActive(false); },
                                  [](engine::SceneObject& p) { p.SetActive(true); }},
                      RemovalCase{
                          "disabled",
                          [](engine::SceneObject& p) { p.GetComponent<engine::NavWalkable>()->SetEnabled(false); },
                          [](engine::SceneObject& p) { p.GetComponent<engine::NavWalkable>()->SetEnabled(true); }},
                      RemovalCase{"moved", [](engine::SceneObject& p) { p.node().SetPosition(Vec3(100, 0, 100)); },
                                  [](engine::SceneObject& p) { p.node().SetPosition(Vec3(0, -0.1f, 0)); }},
                      RemovalCase{"destroyed", [](engine::SceneObject& p) { p.scene().Destroy(p); }, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Geometry: triangle facing, mirroring, rotated obstacles ---------------------------------

struct TriangleCase {
  const char* name;
  bool facingUp;
  Vec3 scale;
  bool walkable;
};

// The order of a triangle's corners decides which way it faces, and a scale with one negative axis
// reverses that order. The quad 0, 1, 2 faces up. Mirrored in x it must still count as facing up,
// while the reversed quad flipped in y ends up facing up although its corners, all at y = 0, have
// not moved.
TEST_F(SurfaceTest, TrianglesAreWalkableWhenTheyFaceUpAsPlaced) {
  const TriangleCase cases[] = {
      {"facing up", true, Vec3(1), true},
      {"facing down", false, Vec3(1), false},
      {"facing up, mirrored", true, Vec3(-1, 1, 1), true},
      {"facing down, upside down", false, Vec3(1, -1, 1), true},
  };
  for (const TriangleCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::SceneObject& object = scene().CreateObject(c.name);
    object.node().SetLocalScale(c.scale);
    std::vector<Vec3> corners{Vec3(-4, 0, -4), Vec3(-4, 0, 4), Vec3(4, 0, 4), Vec3(4, 0, -4)};
    std::vector<int> quad = c.facingUp ? std::vector<int>{0, 1, 2, 0, 2, 3} : std::vector<int>{0, 2, 1, 0, 3, 2};
    object.AddComponent<engine::NavWalkable>().SetTriangles(corners, quad);
    Navigation::Build();
    EXPECT_EQ(Navigation::SamplePosition(Vec3(0, 0, 0), 0.5f).has_value(), c.walkable);
    // The cases share one world and one spot, so this quad has to be gone before the next Build,
    // or a walkable one would hide a failure in the case after it.
    scene().Destroy(object);
    Frames(1);
  }
}

TEST_F(SurfaceTest, TiltedBoxIsWalkableOnTopUpToTheSlopeLimit) {
  const struct {
    float degrees;
    bool walkable;
  } cases[] = {{0.0f, true}, {20.0f, true}, {60.0f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.degrees) + " degrees");
    engine::SceneObject& ramp = scene().CreateObject("ramp");
    ramp.node().SetEulerAngles(Vec3(0, 0, c.degrees));
    ramp.AddComponent<engine::NavWalkable>().SetBox(Vec3(0.0f), Vec3(10, 0.2f, 4));
    Navigation::Build();
    // The box is 0.2 m thick and turns about its centre, so its top is 0.1 / cos above the origin:
    // 0.1 m when flat, about 0.106 m at 20 degrees and 0.2 m at 60. Sampling at that height means
    // the steep case fails for its slope and not for its distance.
    const float top = 0.1f / std::cos(glm::radians(c.degrees));  // over the ramp's middle
    const std::optional<Vec3> found = Navigation::SamplePosition(Vec3(0, top, 0), 0.3f);
    ASSERT_EQ(found.has_value(), c.walkable);
    if (found) {
      // On a slope a cell's surface is the highest point of the ramp over it.
      const engine::NavSettings& grid = navigation().settings();
      EXPECT_GE(found->y, top - 0.001f);
      // At 20 degrees the ramp climbs about 0.36 of a cell's width across one cell, which comes on
      // top of the one cell of height rounding. When flat that term is zero.
      EXPECT_LE(found->y, top + grid.cellHeight + grid.cellSize * std::tan(glm::radians(c.degrees)) + 0.001f);
    }
    scene().Destroy(ramp);
    Frames(1);
  }
}

TEST_F(SurfaceTest, ObstacleCarvesItsRotatedFootprintWithTheAgentRadiusAround) {
  Floor("floor", Vec3(-10, -0.2f, -10), Vec3(10, 0, 10));
  engine::SceneObject& block = Obstacle("block", Vec3(-2, 0, -2), Vec3(2, 2, 2));
  block.node().SetEulerAngles(Vec3(0, 45, 0));  // a diamond reaching 2.83 m along x and z
  Navigation::Build();

  // The nearest free ground lies square to a side, 2 m of block plus at least 0.5 m of agent
  // radius away, just out of reach. The block's top, 2 m up, is within reach, so this also shows
  // that an obstacle offers no surface of its own.
  EXPECT_FALSE(Navigation::SamplePosition(Vec3(0, 0, 0), 2.5f)) << "the middle of the block";
  EXPECT_FALSE(Navigation::SamplePosition(Vec3(3.1f, 0, 0), 0.1f)) << "within the agent radius of its tip";
  // Measured square to the diamond's side, this point is 5 / 1.414 - 2 = 1.54 m away, more than
  // the agent radius. Carving the axis-aligned bounds, which reach 2.83 m, would wrongly remove
  // it.
  EXPECT_TRUE(Navigation::SamplePosition(Vec3(2.5f, 0, 2.5f), 0.1f)) << "a corner of its axis-aligned bounds";

  block.SetActive(false);
  Navigation::Rebuild();
  EXPECT_TRUE(Navigation::SamplePosition(Vec3(0, 0, 0), 0.1f));
}

TEST_F(SurfaceTest, NavigationLibrariesAllocateThroughTheHooksAndFreeEverything) {
  // Counted while the fixture's first world already stands, so the later count has to be taken
  // with a world standing too.
  const std::int64_t liveBefore = engine::NavMemory::liveBlocks();
  {
    Floor("floor", Vec3(-10, -0.2f, -10), Vec3(10, 0, 10));
    const std::uint64_t before = engine::NavMemory::allocationCount();
    Navigation::Build();
    EXPECT_GT(engine::NavMemory::allocationCount(), before);
  }
  // The old world goes before the new one is made, so the two never hold blocks at the same time.
  world_.reset();
  world_ = std::make_unique<engine::World>();
  EXPECT_EQ(engine::NavMemory::liveBlocks(), liveBefore) << "a fresh world holds what the first held at the start";
}

}  // namespace
}  // namespace nav_test

namespace nav_test {
namespace {

// ---- Ways over the surface ---------------------------------------------------------------------

// Two floors with a gap between them (z from 2 to 5) and a bridge 2 m wide over it at x in [2, 4].
TEST_F(SurfaceTest, APathCrossesAGapByItsBridgeAndStopsShortWhenTheBridgeIsGone) {
  Floor("near", Vec3(-6, -0.2f, -6), Vec3(6, 0, 2));
  Floor("far", Vec3(-6, -0.2f, 5), Vec3(6, 0, 10));
  // The box is 3 m wide, and keeping the agent radius from both sides leaves about x 2 to 4 to
  // walk on. It overlaps each floor by 1 m in z so that the three surfaces join.
  engine::SceneObject& bridge = Floor("bridge", Vec3(1.5f, -0.2f, 1), Vec3(4.5f, 0, 6));
  Navigation::Build();

  std::vector<Vec3> corners;
  const Vec3 from(-4, 0, -2), to(-4, 0, 8);
  ASSERT_TRUE(Navigation::FindPath(from, to, corners));
  // A straight way would have just two corners, its start and its end.
  ASSERT_GE(corners.size(), 3u) << "round by the bridge, not straight over the gap";
  EXPECT_LT(Flat(corners.front(), from), 0.1f);
  EXPECT_LT(Flat(corners.back(), to), 0.1f);
  for (std::size_t i = 1; i < corners.size(); ++i) {
    // Every leg that crosses the gap's edges does so over the bridge.
    const Vec3 &a = corners[i - 1], &b = corners[i];
    for (const float edge : {2.0f, 5.0f}) {
      // A product of zero or more means the leg does not pass from one side of the edge to the
      // other. Skipping those also keeps the division below from meeting a leg with equal z at
      // both ends.
      if ((a.z - edge) * (b.z - edge) >= 0.0f) continue;
      // Finds x where the leg meets the edge: a leg from z = 1 to z = 3 meets the edge at 2
      // halfway along its run in x.
      const float x = a.x + (b.x - a.x) * (edge - a.z) / (b.z - a.z);
      EXPECT_GE(x, 1.5f) << "leg " << i;
      EXPECT_LE(x, 4.5f) << "leg " << i;
    }
  }

  const std::size_t capacity = corners.capacity();
  bridge.SetActive(false);
  Navigation::Rebuild();
  // False does not mean that `corners` is empty: when only the goal is out of reach, they hold the
  // way to where the surface ends. With no surface near the start, as in the last check, they are
  // cleared.
  EXPECT_FALSE(Navigation::FindPath(from, to, corners)) << "no way over";
  ASSERT_FALSE(corners.empty());
  EXPECT_LT(corners.back().z, 2.0f) << "it leads to the near edge at most";
  EXPECT_EQ(corners.capacity(), capacity) << "the storage is kept";

  EXPECT_FALSE(Navigation::FindPath(Vec3(-4, 0, -30), to, corners)) << "a start far off the surface";
  EXPECT_TRUE(corners.empty());
}

}  // namespace
}  // namespace nav_test
