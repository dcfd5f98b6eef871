/*
 * Tests agents walking on a navigation surface built from boxes, from the path request to arrival.
 * The usual order is to lay out floors, build the surface, place an agent, set its destination and
 * step frames, since a request is only answered by a later update. Some tests then disturb the
 * walk by stopping, disabling, pushing or warping the agent, or by rebuilding the surface under
 * it. Positions are read from the agent's node, and heights are compared loosely because the
 * surface may lie up to one cell above the geometry.
 */
#include "platform/nav/NavMeshAgent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "NavFixture.h"
#include "platform/core/Time.h"

namespace nav_test {
namespace {

using engine::Distance;
using engine::Magnitude;
using engine::NavMeshAgent;
using engine::NavPathStatus;

constexpr float kFrame = 1.0f / 60.0f;  // the fixture's frame

// ---- Walking around a wall through its gap -------------------------------------------------

struct WallCase {
  const char* name;
  bool carved;  // an obstacle carved out of the floor, or a solid box too tall to climb
};

// Both kinds of wall run through the same test body, so carving and solid geometry must lead to
// the same route.
class WallWithGap : public NavFixture, public ::testing::WithParamInterface<WallCase> {};

// The floor spans x, z in [-10, 10]; the wall lies along z = 0 but for a gap at x in [3, 7].
TEST_P(WallWithGap, AgentWalksThroughTheGapAndStopsWithinItsStoppingDistance) {
  Floor("floor", Vec3(-10, -0.2f, -10), Vec3(10, 0, 10));
  // Either way the wall occupies z from -0.25 to 0.25 and rises to 2 m. The solid one starts at
  // -0.2, level with the underside of the floor.
  const auto wall = [&](const char* name, float minX, float maxX) {
    if (GetParam().carved) {
      Obstacle(name, Vec3(minX, 0, -0.25f), Vec3(maxX, 2, 0.25f));
    } else {
      Floor(name, Vec3(minX, -0.2f, -0.25f), Vec3(maxX, 2, 0.25f));
    }
  };
  wall("wall left", -10, 3);
  wall("wall right", 7, 10);
  navigation().Build();

  NavMeshAgent& agent = Agent(Vec3(-5, 0, -5));
  agent.SetStoppingDistance(0.5f);
  const Vec3 target(-5, 0, 5);
  ASSERT_TRUE(agent.SetDestination(target));

  Vec3 previous = PositionOf(agent);
  // The limit of 540 frames is 9 s; FramesUntil returns -1 if the agent has not arrived by then.
  const int frames = FramesUntil([&] { return Arrived(agent); }, 9 * 60,
                                 [&] {
                                   const Vec3 now = PositionOf(agent);
                                   // Outside the band x is free: the agent starts and ends at x =
                                   // -5, beside the wall and not in the gap.
                                   const bool inWallBand = std::fabs(now.z) < 0.25f;
                                   EXPECT_FALSE(inWallBand && (now.x < 3 || now.x > 7))
                                       << "inside the wall at x " << now.x << ", z " << now.z;
                                   // A change of sign in z marks the one frame in which the wall's
                                   // centre line is crossed, and x must then lie in the gap.
                                   if ((previous.z < 0) != (now.z < 0)) {
                                     EXPECT_GT(now.x, 3.0f) << "crossed the wall line outside the gap";
                                     EXPECT_LT(now.x, 7.0f) << "crossed the wall line outside the gap";
                                   }
                                   previous = now;
                                 });

  // About 19 m around the wall end at 3.5 m/s: 8 s is ample, 9 s means it never arrives.
  ASSERT_GT(frames, 0) << "never arrived; stopped at x " << PositionOf(agent).x << ", z " << PositionOf(agent).z;
  EXPECT_LT(frames, 8 * 60);
  EXPECT_EQ(agent.pathStatus(), NavPathStatus::Complete);
  EXPECT_LE(Flat(PositionOf(agent), target), 0.5f + kArrivalAccuracy);
  // Together with the line above this brackets the halt between 0.3 and 0.56 m from the target.
  EXPECT_GE(Flat(PositionOf(agent), target), 0.5f - 0.2f) << "walked on past its stopping distance";

  const Vec3 stoppedAt = PositionOf(agent);
  Frames(60);
  EXPECT_LT(Distance(PositionOf(agent), stoppedAt), 0.01f) << "an arrived agent stays put";
}

// GoogleTest puts the returned string into the test's name, so the case names must be unique and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Walls, WallWithGap, ::testing::Values(WallCase{"carved", true}, WallCase{"solid", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Path requests, state and the answer on a later update ---------------------------------

class AgentTest : public NavFixture {
 protected:
  // A floor 40 m along x, 6 m across.
  void LongFloor() {
    // The top lies at y = 0, so agents placed at height 0 start on the floor.
    Floor("floor", Vec3(-20, -0.2f, -3), Vec3(20, 0, 3));
    navigation().Build();
  }
};

TEST_F(AgentTest, PathIsPendingUntilTheNextNavigationUpdate) {
  LongFloor();
  NavMeshAgent& agent = Agent(Vec3(-4, 0, 0));
  ASSERT_TRUE(agent.SetDestination(Vec3(4, 0, 0)));
  EXPECT_TRUE(agent.pathPending());
  EXPECT_FALSE(agent.hasPath());
  // While the path is pending the distance is infinite, so a loop waiting for arrival cannot take
  // an unanswered request for a finished walk.
  EXPECT_TRUE(std::isinf(agent.remainingDistance()));

  Frames(1);
  EXPECT_FALSE(agent.pathPending());
  EXPECT_TRUE(agent.hasPath());
  EXPECT_EQ(agent.pathStatus(), NavPathStatus::Complete);
  // The straight line from x = -4 to x = 4 is 8 m; the single frame stepped so far hardly shortens
  // it.
  EXPECT_NEAR(agent.remainingDistance(), 8.0f, 0.1f);
}

TEST_F(AgentTest, DestinationFarFromTheSurfaceOrAnAgentOffItIsRefused) {
  LongFloor();
  NavMeshAgent& agent = Agent(Vec3(0, 0, 0));
  // The floor ends at z = 3, so this point is 37 m off it. A refused request leaves nothing
  // pending, hence a distance of 0 and not infinity.
  EXPECT_FALSE(agent.SetDestination(Vec3(0, 0, 40)));
  EXPECT_FALSE(agent.pathPending());
  EXPECT_EQ(agent.remainingDistance(), 0.0f);

  NavMeshAgent& stranded = Agent(Vec3(0, 0, 40), "stranded");
  EXPECT_FALSE(stranded.isOnNavMesh());
  EXPECT_FALSE(stranded.SetDestination(Vec3(0, 0, 0)));
}

TEST_F(AgentTest, ResetPathDropsThePathAndTheAgentHalts) {
  LongFloor();
  NavMeshAgent& agent = Agent(Vec3(-15, 0, 0));
  agent.SetDestination(Vec3(15, 0, 0));
  Frames(60);
  agent.ResetPath();
  EXPECT_FALSE(agent.hasPath());
  EXPECT_EQ(agent.remainingDistance(), 0.0f);
  Frames(60);
  EXPECT_LT(Magnitude(agent.velocity()), 0.01f);
  // One second at 3.5 m/s covers at most 3.5 m and braking adds less than 1 m, so the agent must
  // halt well short of x = 0.
  EXPECT_LT(PositionOf(agent).x, 0.0f);
}

// Records where the agent's node is when the per-frame and the late hooks run.
struct Probe : engine::Component {
  // Borrowed, and used by the hooks without a null check, so it must be set before the first frame
  // is stepped.
  NavMeshAgent* agent = nullptr;
  Vec3 atUpdate{0.0f};
  Vec3 atLateUpdate{0.0f};
  void OnUpdate() override { atUpdate = agent->node().position(); }
  void OnLateUpdate() override { atLateUpdate = agent->node().position(); }
};

TEST_F(AgentTest, AgentsMoveAfterThePerFrameHooksAndBeforeTheLateHooks) {
  LongFloor();
  NavMeshAgent& agent = Agent(Vec3(-15, 0, 0));
  Probe& probe = scene().CreateObject("probe").AddComponent<Probe>();
  probe.agent = &agent;
  agent.SetDestination(Vec3(15, 0, 0));
  Frames(30);
  // The agent walks towards +x, so a larger x in the late hook proves that it moved between the
  // two hooks of the same frame.
  EXPECT_GT(probe.atLateUpdate.x, probe.atUpdate.x);
  const Vec3 seenLate = probe.atLateUpdate;
  Frames(1);
  EXPECT_EQ(probe.atUpdate, seenLate) << "nothing moves it between the late hook and the next frame's update";
}

// ---- Speed, stopping, time scale, turning ----------------------------------------------------

struct SpeedCase {
  float speed;
};

// Derives from AgentTest for its floor and adds the speed as the parameter.
class AgentSpeed : public AgentTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(AgentSpeed, DistancePerSecondStaysWithinItsSpeed) {
  LongFloor();
  const float speed = GetParam().speed;
  NavMeshAgent& agent = Agent(Vec3(-18, 0, 0));
  agent.SetSpeed(speed);
  // At 50 m/s² even the faster case reaches its 5 m/s in 0.1 s, which leaves full seconds at top
  // speed to measure.
  agent.SetAcceleration(50.0f);
  agent.SetDestination(Vec3(18, 0, 0));

  // Entry 0 is the start and entry i the position after i frames, so entries 60 apart are one
  // second apart.
  std::vector<Vec3> track{PositionOf(agent)};
  FramesUntil([&] { return Arrived(agent); }, 30 * 60, [&] { track.push_back(PositionOf(agent)); });
  float fastestSecond = 0.0f;
  for (std::size_t i = 60; i < track.size(); ++i) {
    const float perSecond = Distance(track[i], track[i - 60]);
    // For a speed of 5 the limit is 5 + 5/60, about 5.08 m in any one second.
    EXPECT_LE(perSecond, speed + speed * kFrame) << "in the second up to frame " << i << " (one frame of slack)";
    fastestSecond = std::max(fastestSecond, perSecond);
  }
  // This also catches an agent that never moves: the fastest second would stay at 0 and pass the
  // upper limit alone.
  EXPECT_GT(fastestSecond, speed * 0.9f) << "it walks at about its speed on an open floor";
}

INSTANTIATE_TEST_SUITE_P(Speeds, AgentSpeed, ::testing::Values(SpeedCase{2.0f}, SpeedCase{5.0f}));

TEST_F(AgentTest, StoppedAgentBrakesToAHaltKeepsItsPathAndWalksOnWhenReleased) {
  LongFloor();
  NavMeshAgent& agent = Agent(Vec3(-18, 0, 0));
  const Vec3 target(18, 0, 0);
  agent.SetDestination(target);
  Frames(60);
  // Taken before the stop because both limits below derive from it. From 3.5 m/s at 8 m/s² braking
  // lasts 0.4375 s or 26.25 frames, which rounds up to 27 and allows 28 with the slack.
  const float speed = Magnitude(agent.velocity());
  ASSERT_GT(speed, 3.0f);

  agent.SetIsStopped(true);
  const Vec3 stoppedAt = PositionOf(agent);
  const int frames = FramesUntil([&] { return Magnitude(agent.velocity()) < 0.01f; }, 120);
  ASSERT_GT(frames, 0);
  // Braking at its acceleration (8 m/s²) from its speed, plus one frame of slack.
  EXPECT_LE(frames, static_cast<int>(std::ceil(speed / agent.acceleration() / kFrame)) + 1);
  // The braking distance is v²/2a: 3.5² / 16 is about 0.77 m. The frame of slack adds about 0.06
  // m.
  const float braking = speed * speed / (2.0f * agent.acceleration());
  EXPECT_LE(Distance(PositionOf(agent), stoppedAt), braking + speed * kFrame);

  const Vec3 haltedAt = PositionOf(agent);
  Frames(60);
  EXPECT_LT(Distance(PositionOf(agent), haltedAt), 0.001f);
  EXPECT_TRUE(agent.hasPath());

  // No new SetDestination call: the path kept during the halt is enough to walk on.
  agent.SetIsStopped(false);
  EXPECT_GT(FramesUntil([&] { return Arrived(agent); }, 15 * 60), 0);
  EXPECT_LT(Flat(PositionOf(agent), target), kArrivalAccuracy);
}

struct TimeScaleCase {
  float scale;
};

class AgentTimeScale : public AgentTest, public ::testing::WithParamInterface<TimeScaleCase> {};

TEST_P(AgentTimeScale, MovesWithTheScaledFrameTime) {
  LongFloor();
  NavMeshAgent& agent = Agent(Vec3(-15, 0, 0));
  agent.SetSpeed(2.0f);
  // One frame at 200 m/s² can add 3.3 m/s, more than the speed of 2, so speeding up barely affects
  // the distance measured.
  agent.SetAcceleration(200.0f);
  agent.SetDestination(Vec3(15, 0, 0));
  // Steps once at normal scale so that the path is answered before the scale changes.
  Frames(1);
  engine::Time::SetTimeScale(GetParam().scale);
  const Vec3 start = PositionOf(agent);
  Frames(60);
  // One real second at the scale, with one frame of slack for the start.
  EXPECT_NEAR(Distance(PositionOf(agent), start), 2.0f * GetParam().scale, 2.0f * kFrame);
}

// At 0.5 the agent covers 1 m in the 60 frames; at 0 it must stay within 0.033 m of its start.
INSTANTIATE_TEST_SUITE_P(Scales, AgentTimeScale,
                         ::testing::Values(TimeScaleCase{1.0f}, TimeScaleCase{0.5f}, TimeScaleCase{0.0f}));

TEST_F(AgentTest, TurnsTowardsItsVelocityAtItsAngularSpeed) {
  LongFloor();
  NavMeshAgent& agent = Agent(Vec3(-15, 0, 0));
  agent.SetAngularSpeed(120.0f);
  agent.SetDestination(Vec3(15, 0, 0));  // along +x; the node faces +z
  engine::Quat previous = agent.node().rotation();
  float largestTurn = 0.0f;
  // The condition never holds, so this runs exactly 120 frames and the returned -1 means nothing
  // here.
  FramesUntil([] { return false; }, 120,
              [&] {
                largestTurn = std::max(largestTurn, engine::Angle(previous, agent.node().rotation()));
                previous = agent.node().rotation();
              });
  // At 120 degrees per second a frame may turn the node by 2 degrees. The quarter turn from +z to
  // +x then takes about 45 frames, well within the 120.
  EXPECT_LE(largestTurn, 120.0f * kFrame + 0.01f);
  EXPECT_GT(glm::dot(agent.node().forward(), engine::axis::right), 0.99f);
}

// ---- Warp, enabling, moving the node, agents before the surface ------------------------------

TEST_F(AgentTest, WarpJumpsToTheSurfaceAndDropsThePath) {
  LongFloor();
  NavMeshAgent& agent = Agent(Vec3(-15, 0, 0));
  agent.SetDestination(Vec3(15, 0, 0));
  Frames(30);

  // The point is 0.3 m above the floor; the warp has to bring the agent down onto the surface.
  EXPECT_TRUE(agent.Warp(Vec3(10, 0.3f, 1)));
  EXPECT_LT(Flat(PositionOf(agent), Vec3(10, 0, 1)), 0.05f);
  EXPECT_TRUE(OnTop(PositionOf(agent).y, 0.0f)) << "at y " << PositionOf(agent).y;
  EXPECT_FALSE(agent.hasPath());
  EXPECT_FALSE(agent.pathPending());
  EXPECT_EQ(Magnitude(agent.velocity()), 0.0f);
  Frames(30);
  EXPECT_LT(Flat(PositionOf(agent), Vec3(10, 0, 1)), 0.05f) << "no path, so it stays";

  const Vec3 before = PositionOf(agent);
  // This target is 27 m past the floor's edge. A failed warp must leave the agent where it was,
  // still on the surface.
  EXPECT_FALSE(agent.Warp(Vec3(0, 0, 30)));
  EXPECT_EQ(PositionOf(agent), before);
  EXPECT_TRUE(agent.isOnNavMesh());
}

TEST_F(AgentTest, DisabledAgentLeavesTheCrowdAndRejoinsWhereItsNodeIs) {
  LongFloor();
  NavMeshAgent& agent = Agent(Vec3(-15, 0, 0));
  agent.SetDestination(Vec3(15, 0, 0));
  Frames(30);

  agent.SetEnabled(false);
  EXPECT_FALSE(agent.isOnNavMesh());
  EXPECT_FALSE(agent.hasPath());
  // A disabled agent is out of the crowd, so it refuses destinations even though the floor is
  // there.
  EXPECT_FALSE(agent.SetDestination(Vec3(15, 0, 0)));
  const Vec3 leftAt = PositionOf(agent);
  Frames(30);
  EXPECT_EQ(PositionOf(agent), leftAt);

  // Moved while disabled, so the agent must read its node's position when enabled and settle from
  // 0.2 m onto the surface.
  agent.node().SetPosition(Vec3(5, 0.2f, 2));
  agent.SetEnabled(true);
  EXPECT_TRUE(agent.isOnNavMesh());
  EXPECT_LT(Flat(PositionOf(agent), Vec3(5, 0, 2)), 0.05f);
  EXPECT_TRUE(OnTop(PositionOf(agent).y, 0.0f)) << "at y " << PositionOf(agent).y;
  EXPECT_FALSE(agent.hasPath()) << "the destination is forgotten";
  ASSERT_TRUE(agent.SetDestination(Vec3(-5, 0, 2)));
  EXPECT_GT(FramesUntil([&] { return Arrived(agent); }, 10 * 60), 0);
  EXPECT_LT(Flat(PositionOf(agent), Vec3(-5, 0, 2)), kArrivalAccuracy);
}

TEST_F(AgentTest, MovingTheNodeSlidesTheAgentThereAndItWalksOn) {
  LongFloor();
  NavMeshAgent& agent = Agent(Vec3(-15, 0, 0));
  const Vec3 target(15, 0, 0);
  agent.SetDestination(target);
  Frames(30);
  // The push is 1.5 m sideways, which stays on the floor because its edge is at z = 3.
  const Vec3 pushedTo = PositionOf(agent) + Vec3(0, 0, 1.5f);
  agent.node().SetPosition(pushedTo);
  Frames(1);
  // If the crowd's own position won, the node would be pulled back and end up about 1.5 m from
  // here.
  EXPECT_LT(Distance(PositionOf(agent), pushedTo), 0.2f) << "the crowd follows the node instead of pulling it back";
  EXPECT_GT(FramesUntil([&] { return Arrived(agent); }, 15 * 60), 0);
  EXPECT_LT(Flat(PositionOf(agent), target), kArrivalAccuracy);
}

TEST_F(AgentTest, AgentEnabledBeforeTheFirstBuildStandsOnTheSurfaceOnceBuilt) {
  Floor("floor", Vec3(-20, -0.2f, -3), Vec3(20, 0, 3));
  NavMeshAgent& agent = Agent(Vec3(0, 0.1f, 0));
  EXPECT_FALSE(agent.isOnNavMesh());
  // Without a surface there is nothing to path on, so the request is refused and not stored for
  // later.
  EXPECT_FALSE(agent.SetDestination(Vec3(5, 0, 0)));

  navigation().Build();
  // Build has to place agents that are already waiting; the agent is not enabled again here.
  EXPECT_TRUE(agent.isOnNavMesh());
  ASSERT_TRUE(agent.SetDestination(Vec3(5, 0, 0)));
  EXPECT_GT(FramesUntil([&] { return Arrived(agent); }, 5 * 60), 0);
}

TEST_F(AgentTest, CrowdGrowsPastItsInitialCapacity) {
  engine::NavSettings settings = navigation().settings();
  // With room for two, the third agent forces the crowd to grow while two others already have
  // destinations, and those must survive it.
  settings.initialAgentCapacity = 2;
  navigation().SetSettings(settings);
  Floor("floor", Vec3(-20, -0.2f, -6), Vec3(20, 0, 6));
  navigation().Build();
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 5; ++i) {
    // The lanes are z = -4, -2, 0, 2 and 4, inside the floor's half width of 6, and each agent
    // keeps to its own.
    const float lane = -4.0f + 2.0f * static_cast<float>(i);
    agents.push_back(&Agent(Vec3(-15, 0, lane)));
    ASSERT_TRUE(agents.back()->SetDestination(Vec3(15, 0, lane)));
  }
  Frames(60);
  for (NavMeshAgent* agent : agents) {
    EXPECT_TRUE(agent->isOnNavMesh());
    // Reaching 3.5 m/s at 8 m/s² and holding it for the rest of the second covers about 2.7 m, so
    // 2 m of progress leaves some margin.
    EXPECT_GT(PositionOf(*agent).x, -13.0f) << agent->name() << " walks";
  }
}

TEST_F(AgentTest, NewSettingsRebuildTheSurfaceAndAgentsKeepTheirDestinations) {
  LongFloor();
  NavMeshAgent& agent = Agent(Vec3(-15, 0, 0));
  const Vec3 target(15, 0, 0);
  agent.SetDestination(target);
  Frames(30);
  engine::NavSettings settings = navigation().settings();
  // A wider agent keeps further from the edges, but the floor is 6 m across, so its middle line
  // stays walkable.
  settings.agentRadius = 1.0f;
  navigation().SetSettings(settings);
  EXPECT_TRUE(agent.isOnNavMesh());
  // The rebuild asks for the old destination again by itself, and the answer comes with a later
  // update as for any request.
  EXPECT_TRUE(agent.pathPending());
  EXPECT_GT(FramesUntil([&] { return Arrived(agent); }, 15 * 60), 0);
  EXPECT_LT(Flat(PositionOf(agent), target), kArrivalAccuracy);
}

// ---- A bridge deck taken away and put back ----------------------------------------------------

struct BridgeCase {
  const char* name;
  bool secondDeck;        // a second, longer way over at x in [6, 9]
  bool disableComponent;  // take the deck away by disabling its source instead of hiding it
};

// Each case removes the deck in one of two ways and may offer another way across.
class Bridge : public NavFixture, public ::testing::WithParamInterface<BridgeCase> {};

// Two floors, z in [-10, -2] and [2, 10], joined by a deck at x in [-1.5, 1.5].
TEST_P(Bridge, RebuildWithoutTheDeckRepathsTheAgentOrLeavesItAPartialPath) {
  Floor("near floor", Vec3(-10, -0.2f, -10), Vec3(10, 0, -2));
  Floor("far floor", Vec3(-10, -0.2f, 2), Vec3(10, 0, 10));
  // The deck reaches 0.5 m into each floor, from z = -2.5 to 2.5, so the surfaces join without a
  // seam.
  engine::SceneObject& deck = Floor("deck", Vec3(-1.5f, -0.2f, -2.5f), Vec3(1.5f, 0, 2.5f));
  if (GetParam().secondDeck) Floor("second deck", Vec3(6, -0.2f, -2.5f), Vec3(9, 0, 2.5f));
  navigation().Build();

  NavMeshAgent& agent = Agent(Vec3(0, 0, -8));
  const Vec3 target(0, 0, 8);
  ASSERT_TRUE(agent.SetDestination(target));
  // One frame is enough for the answer and leaves the agent near z = -8, far from the deck when it
  // goes. The complete status shows that the deck was in use as a link.
  Frames(1);
  ASSERT_EQ(agent.pathStatus(), NavPathStatus::Complete);

  if (GetParam().disableComponent) {
    deck.GetComponent<engine::NavWalkable>()->SetEnabled(false);
  } else {
    deck.SetActive(false);
  }
  // The deck must be hidden or disabled before this call, since the rebuild works from the sources
  // as they are then.
  engine::Navigation::Rebuild();
  EXPECT_GT(navigation().lastBuiltTiles(), 0);
  EXPECT_LT(navigation().lastBuiltTiles(), navigation().tileCount()) << "only the tiles around the deck";
  EXPECT_TRUE(agent.pathPending()) << "the destination is asked for again";

  Vec3 previous = PositionOf(agent);
  // Without a second deck there is no way across, so a crossing in those cases fails the check on
  // x as well.
  const auto crossings = [&] {
    const Vec3 now = PositionOf(agent);
    if ((previous.z < 0) != (now.z < 0)) {
      EXPECT_GT(now.x, 6.0f) << "crossed where the deck was";
      EXPECT_LT(now.x, 9.0f);
    }
    previous = now;
  };
  // A partial path also ends in an arrival: the remaining distance is counted to the end of that
  // path, which here lies on the near floor at least 10 m short of the target.
  const int frames = FramesUntil([&] { return Arrived(agent); }, 15 * 60, crossings);
  ASSERT_GT(frames, 0);
  if (GetParam().secondDeck) {
    EXPECT_EQ(agent.pathStatus(), NavPathStatus::Complete);
    EXPECT_LT(Flat(PositionOf(agent), target), kArrivalAccuracy);
    // With the second deck the agent has reached the target, so there is no wait for the deck's
    // return to test.
    return;
  }
  EXPECT_EQ(agent.pathStatus(), NavPathStatus::Partial);
  EXPECT_LT(PositionOf(agent).z, -2.0f) << "it waits on its own floor";

  // The deck comes back: the agent walks over it.
  if (GetParam().disableComponent) {
    deck.GetComponent<engine::NavWalkable>()->SetEnabled(true);
  } else {
    deck.SetActive(true);
  }
  // The destination is not set again: the agent has to remember the real target beyond its partial
  // path and take it up once the deck is back.
  engine::Navigation::Rebuild();
  EXPECT_GT(FramesUntil([&] { return Arrived(agent); }, 10 * 60), 0);
  EXPECT_EQ(agent.pathStatus(), NavPathStatus::Complete);
  EXPECT_LT(Flat(PositionOf(agent), target), kArrivalAccuracy);
}

INSTANTIATE_TEST_SUITE_P(Decks, Bridge,
                         ::testing::Values(BridgeCase{"hidden", false, false}, BridgeCase{"disabled", false, true},
                                           BridgeCase{"hiddenWithSecondDeck", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nav_test
