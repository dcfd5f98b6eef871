/*
 * Checks that a scene holding a NavMeshSurface gets its walkable surface built as frames run, with
 * no call to build. Each test places sources, runs frames so the surface can catch up, and then
 * probes points with SamplePosition. Showing or hiding a source is enough to change the surface,
 * while moving one needs an explicit Rebuild. The last test takes the same components from a scene
 * file and reads back both the agent's values and the carved ground.
 */
#include "platform/nav/NavMeshSurface.h"

#include <gtest/gtest.h>

#include "../reflect/ReflectFixture.h"
#include "NavFixture.h"
#include "platform/reflect/SceneLoader.h"

namespace nav_test {
namespace {

using engine::NavMeshAgent;
using engine::NavMeshSurface;

class NavMeshSurfaceTest : public NavFixture {
 protected:
  void KeepSurface() { scene().CreateObject("surface").AddComponent<NavMeshSurface>(); }
  // True when the surface lies within 0.5 m, so a probe for a missing piece must be farther than
  // that from whatever is left.
  bool Walkable(const Vec3& at) { return navigation().SamplePosition(at, 0.5f).has_value(); }
};

TEST_F(NavMeshSurfaceTest, WithoutAKeeperNothingIsBuiltUntilAskedFor) {
  Floor("floor", Vec3(-5, -0.2f, -5), Vec3(5, 0, 5));
  Frames(3);
  EXPECT_FALSE(Walkable(Vec3(0.0f)));
}

TEST_F(NavMeshSurfaceTest, AShownLevelBecomesWalkableAndAgentsOnItWalk) {
  KeepSurface();
  engine::SceneObject& level = Floor("level", Vec3(-5, -0.2f, -5), Vec3(5, 0, 5));
  // Hidden before the first frame, so the first update finds no source, and the agent below starts
  // with nothing under it.
  level.SetActive(false);
  NavMeshAgent& agent = Agent(Vec3(-3, 0, 0));
  Frames(2);
  EXPECT_FALSE(Walkable(Vec3(0.0f)));

  level.SetActive(true);
  Frames(1);
  EXPECT_TRUE(Walkable(Vec3(0.0f)));
  ASSERT_TRUE(agent.SetDestination(Vec3(3, 0, 0)));
  EXPECT_GE(FramesUntil([&] { return Arrived(agent); }, 6 * 60), 0) << "the agent never got there";
}

TEST_F(NavMeshSurfaceTest, HidingAPieceTakesItOutAtTheNextUpdateAndShowingItPutsItBack) {
  KeepSurface();
  Floor("left", Vec3(-8, -0.2f, -2), Vec3(0, 0, 2));
  engine::SceneObject& right = Floor("right", Vec3(0, -0.2f, -2), Vec3(8, 0, 2));
  Frames(1);
  ASSERT_TRUE(Walkable(Vec3(4, 0, 0)));

  right.SetActive(false);
  Frames(1);
  EXPECT_FALSE(Walkable(Vec3(4, 0, 0)));
  // The pieces meet at x = 0, so both probes are 4 m from the other piece and show that only the
  // hidden one went.
  EXPECT_TRUE(Walkable(Vec3(-4, 0, 0)));

  right.SetActive(true);
  Frames(1);
  EXPECT_TRUE(Walkable(Vec3(4, 0, 0)));
}

TEST_F(NavMeshSurfaceTest, AMovedSourceIsPickedUpByRebuild) {
  KeepSurface();
  engine::SceneObject& floor = Floor("floor", Vec3(-2, -0.2f, -2), Vec3(2, 0, 2));
  Frames(1);
  // The node sits at the box's centre, so y = -0.1 keeps the top of the 0.2 m slab at 0.
  floor.node().SetPosition(Vec3(20, -0.1f, 0));
  Frames(1);
  EXPECT_TRUE(Walkable(Vec3(0.0f))) << "a move alone rebuilds nothing";
  // Works at once: the checks below run with no frame in between.
  scene().FindObjectOfType<NavMeshSurface>()->Rebuild();
  EXPECT_FALSE(Walkable(Vec3(0.0f)));
  EXPECT_TRUE(Walkable(Vec3(20, 0, 0)));
}

class NavSceneFileTest : public reflect_test::ReflectFixture {};

TEST_F(NavSceneFileTest, AgentsSurfacesAndSourcesComeFromFilesWithValuesBroughtIntoRange) {
  // Only the acceleration is out of range, and it must come back as 0 rather than -2. The crate
  // covers x and z from -1 to 1, which leaves the walker at -3 on open floor.
  Write("scenes/Yard.scene.json", R"({"objects": [
    {"name": "Surface", "components": {"NavMeshSurface": {}}},
    {"name": "Floor", "position": [0, -0.1, 0],
     "components": {"NavWalkable": {"center": [0, 0, 0], "size": [10, 0.2, 10]}}},
    {"name": "Crate", "components": {"NavObstacle": {"center": [0, 0.5, 0], "size": [2, 1, 2]}}},
    {"name": "Walker", "position": [-3, 0, -3],
     "components": {"NavMeshAgent": {"speed": 5, "acceleration": -2, "radius": 0.3, "stoppingDistance": 0.5}}}
  ]})");
  engine::reflect::ReadError error;
  ASSERT_TRUE(engine::reflect::SceneLoader::Load(scene(), "scenes/Yard.scene.json", &error)) << error.Text();
  Frames(1);

  const NavMeshAgent* agent = scene().FindObjectOfType<NavMeshAgent>();
  ASSERT_NE(agent, nullptr);
  EXPECT_FLOAT_EQ(agent->speed(), 5.0f);
  EXPECT_FLOAT_EQ(agent->acceleration(), 0.0f);
  EXPECT_FLOAT_EQ(agent->radius(), 0.3f);
  EXPECT_FLOAT_EQ(agent->stoppingDistance(), 0.5f);
  EXPECT_TRUE(agent->isOnNavMesh());
  engine::NavigationWorld& navigation = world().navigation();
  EXPECT_TRUE(navigation.SamplePosition(Vec3(4, 0, 4), 0.5f).has_value());
  EXPECT_FALSE(navigation.SamplePosition(Vec3(0, 0, 0), 0.5f).has_value()) << "the crate carves its footprint";
}

}  // namespace
}  // namespace nav_test
