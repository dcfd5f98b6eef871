/*
 * Drives BotBrain by hand, without a scene or physics: a test fills in a BotView, calls Decide
 * with a time step and checks the returned stick, the push flag and the errand. The brain keeps
 * state between calls (the current errand, timers for stalls, presses and detours, ways out given
 * up), so the order of calls and the time passed in matter as much as the view. Nothing moves by
 * itself: a test that needs the player, an enemy or the stack to change writes that into the view
 * between calls. Most tests start from one small level and alter it.
 */
#include "autoplay/BotBrain.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>

using engine::Vec2;
using engine::Vec3;

namespace {

// Time passed to Decide for one ordinary frame. Tests that must rule out the press pace as a cause
// pass BotBrain::kPressInterval instead.
constexpr float kFrame = 1.0f / 60.0f;

// A small level seen from above: the player at the origin facing +Z with room for five bombs,
// a bomb shelf 5 m to the right and an open cannon 5 m ahead.
BotView SmallLevel() {
  BotView view;
  view.player.position = {0, 0, 0};
  view.player.forward = {0, 0, 1};
  view.player.capacity = 5;
  view.shelves.push_back({{5, 0, 0}});
  // The cannon starts open and empty with room for ten, so a case makes it full by setting held to
  // 10 and locked by clearing accepting.
  view.stations.push_back({{0, 0, 5}, 0, 10, true});
  return view;
}

// The default facing is -Z, towards the origin for an enemy placed ahead of the player. The facing
// matters for an enemy on the fence, because the bot's spot lies in front of it.
SeenEnemy EnemyAt(Vec3 position, EnemyPose pose, Vec3 forward = {0, 0, -1}) {
  SeenEnemy enemy;
  enemy.position = position;
  enemy.forward = forward;
  enemy.pose = pose;
  return enemy;
}

// Compares with a tolerance because directions are normalised. Stick x is world X and stick y is
// world Z, so {0, 1} means walking towards +Z.
void ExpectStick(const Vec2& actual, const Vec2& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

// One row of the table below: arrange alters a fresh SmallLevel, and errand and stick are what the
// first decision must give. The name also becomes the test's name, so it has to stay unique after
// its punctuation is replaced.
struct ChoiceCase {
  const char* name;
  std::function<void(BotView&)> arrange;
  BotErrand errand;
  Vec2 stick;
};

class BotBrainChoice : public ::testing::TestWithParam<ChoiceCase> {};

// Uses a new brain for each case, so the choice rests on the view alone and not on an errand
// already under way. Errands are compared by name, which makes a mismatch readable in the output.
// No case expects a push.
TEST_P(BotBrainChoice, PicksTheErrandAndSteersForIt) {
  const ChoiceCase& c = GetParam();
  BotView view = SmallLevel();
  c.arrange(view);
  BotBrain brain;
  const BotCommand command = brain.Decide(view, kFrame);
  EXPECT_EQ(ErrandName(brain.errand()), ErrandName(c.errand));
  ExpectStick(command.stick, c.stick);
  EXPECT_FALSE(command.push);
}

// The rows together fix the order of priorities. Changing one rule in the brain can move several
// of them, so read the neighbouring rows before adjusting an expected value.
INSTANTIATE_TEST_SUITE_P(
    Cases, BotBrainChoice,
    ::testing::Values(ChoiceCase{"empty stack walks to the shelf", [](BotView&) {}, BotErrand::Fetch, {1, 0}},
                      ChoiceCase{"stands in the shelf until full",
                                 [](BotView& v) {
                                   // About 0.14 m from the shelf's point, which counts as standing
                                   // there. With 4 of 5 bombs the errand is still Fetch, but the
                                   // stick rests.
                                   v.player.position = {4.9f, 0, 0.1f};
                                   v.player.carried = 4;
                                 },
                                 BotErrand::Fetch,
                                 {0, 0}},
                      ChoiceCase{"nearest of two shelves",
                                 [](BotView& v) {
                                   // 2 m away against 5 m for the first shelf, so the stick turns
                                   // to -X.
                                   v.shelves.push_back({{-2, 0, 0}});
                                 },
                                 BotErrand::Fetch,
                                 {-1, 0}},
                      ChoiceCase{"a full stack walks to the cannon",
                                 [](BotView& v) { v.player.carried = 5; },
                                 BotErrand::Deliver,
                                 {0, 1}},
                      ChoiceCase{"some bombs and no shelf: delivers what it has",
                                 [](BotView& v) {
                                   v.shelves.clear();
                                   v.player.carried = 2;
                                 },
                                 BotErrand::Deliver,
                                 {0, 1}},
                      ChoiceCase{"a full cannon is not fed",
                                 [](BotView& v) {
                                   v.player.carried = 5;
                                   // Ten held of ten leaves no room. The stack is full as well, so
                                   // the shelf is no use either and the bot idles.
                                   v.stations[0].held = 10;
                                 },
                                 BotErrand::Idle,
                                 {0, 0}},
                      ChoiceCase{"a locked cannon is not fed",
                                 [](BotView& v) {
                                   v.player.carried = 5;
                                   v.stations[0].accepting = false;
                                 },
                                 BotErrand::Idle,
                                 {0, 0}},
                      ChoiceCase{"the open cannon of two",
                                 [](BotView& v) {
                                   v.player.carried = 5;
                                   v.stations[0].accepting = false;
                                   // At 6 m this cannon is farther than the locked one at 5 m;
                                   // being open outweighs being near.
                                   v.stations.push_back({{-6, 0, 0}, 0, 10, true});
                                 },
                                 BotErrand::Deliver,
                                 {-1, 0}},
                      // The enemy hangs facing into the level (-Z); the bot stands in front of it, inside.
                      ChoiceCase{"an enemy on the fence comes first",
                                 [](BotView& v) {
                                   // The stack is empty here, which would otherwise send the bot
                                   // to the shelf, so the row shows Hunt winning over Fetch.
                                   v.enemies.push_back(EnemyAt({0, 2, 10}, EnemyPose::OnFence));
                                 },
                                 BotErrand::Hunt,
                                 {0, 1}},
                      ChoiceCase{"a climbing enemy is out of reach",
                                 [](BotView& v) {
                                   v.enemies.push_back(EnemyAt({0, 4, 10}, EnemyPose::Climbing));
                                 },
                                 BotErrand::Fetch,
                                 {1, 0}},
                      // It gets up and chases: the bot waits 2.5 m on its near side, at (-6.5, 0).
                      ChoiceCase{"a downed enemy is waited for at its spot",
                                 [](BotView& v) {
                                   v.enemies.push_back(EnemyAt({-9, 0, 0}, EnemyPose::Down));
                                 },
                                 BotErrand::Hunt,
                                 {-1, 0}},
                      // The strip behind the fence is nearer, but the fence stands in the way: the
                      // side edge from x = 10.4 it is, from the spot (-2.5, 10).
                      ChoiceCase{"a way out behind the fence is none",
                                 [](BotView& v) {
                                   // The strip behind the fence starts at z = 13.2, only 3.2 m
                                   // from the enemy, but the wall from z = 11.8 to 12.2 lies
                                   // between. The side edge is 10.4 m away and open. Pushing
                                   // towards +X means standing at (-2.5, 10), and that vector
                                   // divided by its length of 10.31 gives the expected stick.
                                   v.enemies.push_back(EnemyAt({0, 0, 10}, EnemyPose::Chasing));
                                   v.edges.push_back(engine::Bounds3({0, 0.5f, 13.8f}, {22, 3, 1.2f}));
                                   v.edges.push_back(engine::Bounds3({11, 0.5f, 0}, {1.2f, 3, 30}));
                                   v.walls.push_back(engine::Bounds3({0, 1.25f, 12}, {20, 2.5f, 0.4f}));
                                 },
                                 BotErrand::Hunt,
                                 {-0.24253563f, 0.97014250f}},
                      // With an open edge from x = 10.4 the bot heads for the spot 2.5 m inside the enemy, (5.5, 4).
                      ChoiceCase{"a chaser is stroked towards the nearest open edge",
                                 [](BotView& v) {
                                   // The side edge is 2.4 m from the enemy and the far edge,
                                   // starting at z = 14.4, is 10.4 m away. The walk from the
                                   // origin to (5.5, 4) is 6.80 m long, hence 5.5 / 6.80 = 0.809
                                   // and 4 / 6.80 = 0.588.
                                   v.enemies.push_back(EnemyAt({8, 0, 4}, EnemyPose::Chasing));
                                   v.edges.push_back(engine::Bounds3({11, 0.5f, 0}, {1.2f, 3, 30}));
                                   v.edges.push_back(engine::Bounds3({0, 0.5f, 15}, {22, 3, 1.2f}));
                                 },
                                 BotErrand::Hunt,
                                 {0.80873609f, 0.58817166f}},
                      ChoiceCase{"a chaser with no edge in sight is walked up to",
                                 [](BotView& v) {
                                   v.enemies.push_back(EnemyAt({0, 0, -6}, EnemyPose::Chasing));
                                 },
                                 BotErrand::Hunt,
                                 {0, -1}},
                      ChoiceCase{"a full stack goes to an empty cannon before a chaser",
                                 [](BotView& v) {
                                   v.player.carried = 5;
                                   // The chaser is 6 m behind and the cannon 5 m ahead. The next
                                   // row keeps the same positions and only puts bombs in the
                                   // cannon, so the cannon's stock is what tips the choice.
                                   v.enemies.push_back(EnemyAt({0, 0, -6}, EnemyPose::Chasing));
                                 },
                                 BotErrand::Deliver,
                                 {0, 1}},
                      ChoiceCase{"a cannon with bombs left waits while a chaser is hunted",
                                 [](BotView& v) {
                                   v.player.carried = 5;
                                   v.stations[0].held = 3;
                                   v.enemies.push_back(EnemyAt({0, 0, -6}, EnemyPose::Chasing));
                                 },
                                 BotErrand::Hunt,
                                 {0, -1}},
                      ChoiceCase{"a zone the wallet pays whole comes before the shelf",
                                 [](BotView& v) {
                                   // 50 covers the whole price of 40. The next row has 30 for the
                                   // same pad, and the bot goes to the shelf rather than pay a
                                   // part.
                                   v.money = 50;
                                   v.pads.push_back({PadKind::Zone, {-5, 0, 0}, 40, true});
                                 },
                                 BotErrand::Pay,
                                 {-1, 0}},
                      ChoiceCase{"a zone the wallet cannot pay whole waits for more money",
                                 [](BotView& v) {
                                   v.money = 30;
                                   v.pads.push_back({PadKind::Zone, {-5, 0, 0}, 40, true});
                                 },
                                 BotErrand::Fetch,
                                 {1, 0}},
                      ChoiceCase{"a pad that is hidden or paid up asks for nothing",
                                 [](BotView& v) {
                                   v.money = 500;
                                   // Neither pad may attract the bot although the wallet would
                                   // cover both: this one is not shown, and the next has a price
                                   // of 0.
                                   v.pads.push_back({PadKind::Zone, {-5, 0, 0}, 40, false});
                                   v.pads.push_back({PadKind::Station, {0, 0, -5}, 0, true});
                                 },
                                 BotErrand::Fetch,
                                 {1, 0}},
                      ChoiceCase{"the nearest of the pads it affords",
                                 [](BotView& v) {
                                   v.money = 500;
                                   // Both pads are affordable out of 500. The Station at 3 m wins
                                   // over this one at 8 m although it costs twice as much, so
                                   // distance decides and not price.
                                   v.pads.push_back({PadKind::Panel, {-8, 0, 0}, 100, true});
                                   v.pads.push_back({PadKind::Station, {0, 0, -3}, 200, true});
                                 },
                                 BotErrand::Pay,
                                 {0, -1}},
                      ChoiceCase{"a chaser is hunted before paying",
                                 [](BotView& v) {
                                   v.money = 50;
                                   v.pads.push_back({PadKind::Zone, {-5, 0, 0}, 40, true});
                                   v.enemies.push_back(EnemyAt({0, 0, -6}, EnemyPose::Chasing));
                                 },
                                 BotErrand::Hunt,
                                 {0, -1}},
                      ChoiceCase{"nothing to do stands still",
                                 [](BotView& v) {
                                   v.shelves.clear();
                                   v.stations.clear();
                                 },
                                 BotErrand::Idle,
                                 {0, 0}}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in a parameter name, so every
      // other character becomes an underscore: "nearest of two shelves" turns into
      // "nearest_of_two_shelves". The cast matters because std::isalnum is undefined for negative
      // char values.
      std::string name = info.param.name;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

// Runs one brain through a whole cycle. A stack that is no longer full must not end a delivery;
// only an empty one does. Between shelf and cannon the way is diagonal, 5 m along each axis, so
// each stick component is 1 / sqrt(2) = 0.7071 in size.
TEST(BotBrain, ARoundTripFillsAtTheShelfAndEmptiesAtTheCannon) {
  BotView view = SmallLevel();
  BotBrain brain;
  view.player.position = {5, 0, 0};
  view.player.carried = 5;
  ExpectStick(brain.Decide(view, kFrame).stick, Vec2(-0.70710678f, 0.70710678f));
  EXPECT_EQ(brain.errand(), BotErrand::Deliver);

  // Standing in the delivery zone it stays while bombs leave, though the stack is no longer full.
  view.player.position = {0, 0, 5};
  for (int carried = 5; carried > 0; --carried) {
    view.player.carried = carried;
    ExpectStick(brain.Decide(view, kFrame).stick, Vec2(0.0f));
    EXPECT_EQ(brain.errand(), BotErrand::Deliver) << carried << " bombs left";
  }
  view.player.carried = 0;
  ExpectStick(brain.Decide(view, kFrame).stick, Vec2(0.70710678f, -0.70710678f));
  EXPECT_EQ(brain.errand(), BotErrand::Fetch);
}

TEST(BotBrain, ADeliveryUnderWayFinishesBeforeTheHunt) {
  BotView view = SmallLevel();
  BotBrain brain;
  view.player.carried = 5;
  // This first decision, taken with a full stack, puts the brain on Deliver. The later calls
  // depend on that remembered errand, since with 3 of 5 bombs the stack is no longer full.
  brain.Decide(view, kFrame);
  view.player.position = {0, 0, 5};
  view.player.carried = 3;
  view.enemies.push_back(EnemyAt({8, 2, 10}, EnemyPose::OnFence));
  brain.Decide(view, kFrame);
  EXPECT_EQ(brain.errand(), BotErrand::Deliver);
  // Running out of bombs ends the delivery, and the enemy on the fence, in view all along, is
  // taken up in the same call.
  view.player.carried = 0;
  brain.Decide(view, kFrame);
  EXPECT_EQ(brain.errand(), BotErrand::Hunt);
}

TEST(BotBrain, ACannonThatFillsUpSendsTheBotOnWithItsBombs) {
  BotView view = SmallLevel();
  BotBrain brain;
  view.player.carried = 5;
  brain.Decide(view, kFrame);
  view.player.position = {0, 0, 5};
  view.player.carried = 2;
  // Ten of ten: the cannon fills while the bot stands at it with 2 bombs left. A delivery under
  // way is dropped when its cannon has no more room.
  view.stations[0].held = 10;
  brain.Decide(view, kFrame);
  // Not full, so it tops up at the shelf rather than wait at a cannon without room.
  EXPECT_EQ(brain.errand(), BotErrand::Fetch);
}

// A zone serves only on entry; one that stops serving a carrier standing in it is walked out of
// and into again.
TEST(BotBrain, StepsOutOfAZoneThatStoppedServingAndBackIn) {
  BotView view = SmallLevel();
  view.player.position = {5.1f, 0, 0};
  view.player.carried = 2;
  BotBrain brain;
  // A second of standing without a new item already counts towards the stall. If the arrival below
  // did not restart the wait, the bot would step out early and the next loop would fail.
  for (float t = 0.0f; t < 1.0f; t += kFrame) brain.Decide(view, kFrame);
  // An item arrives: the wait starts over, and the bot stands on for almost all of it.
  ++view.player.carried;
  // Stops two frames short of the limit because summed float steps need not hit it exactly. The
  // loop after it allows four frames for the first non-zero stick.
  for (float t = 0.0f; t < BotBrain::kStallTime - 2 * kFrame; t += kFrame)
    ASSERT_EQ(brain.Decide(view, kFrame).stick, Vec2(0.0f)) << t << " s after the last item";
  Vec2 out{0.0f};
  for (int frame = 0; frame < 4 && out == Vec2(0.0f); ++frame) out = brain.Decide(view, kFrame).stick;
  ExpectStick(out, Vec2(1, 0));  // away from the shelf's middle
  EXPECT_EQ(brain.errand(), BotErrand::Fetch);
  view.player.position = {7.5f, 0, 0};
  // Once the step-out time has passed, the bot heads back to the shelf: from x = 7.5 to x = 5 the
  // stick is -X.
  for (float t = 0.0f; t < BotBrain::kStepOutTime; t += kFrame) brain.Decide(view, kFrame);
  ExpectStick(brain.Decide(view, kFrame).stick, Vec2(-1, 0));
}

// The player already stands on its spot in front of the enemy, so a non-zero stick here serves
// only to turn the character. A facing about 6 degrees off, {0.1, 0, 1}, is close enough for the
// stick to rest.
TEST(BotBrain, AtTheFenceItTurnsToTheEnemyBeforeStroking) {
  BotView view = SmallLevel();
  view.enemies.push_back(EnemyAt({0, 2, 10}, EnemyPose::OnFence));
  view.player.position = {0, 0, 10 - BotBrain::kFenceStandoff};
  view.player.forward = {1, 0, 0};
  BotBrain brain;
  ExpectStick(brain.Decide(view, kFrame).stick, Vec2(0, 1));
  view.player.forward = {0.1f, 0, 1};
  ExpectStick(brain.Decide(view, kFrame).stick, Vec2(0, 0));
  EXPECT_EQ(brain.errand(), BotErrand::Hunt);
}

// Covers the conditions for a stroke at a chaser: being at the spot, facing the enemy and having
// it within strokeReach. The enemy is not marked pushable here, so the push comes from position
// and aim.
TEST(BotBrain, AtItsSpotBesideAChaserItTurnsAndStrokes) {
  BotView view = SmallLevel();
  view.player.strokeReach = 4.0f;
  view.edges.push_back(engine::Bounds3({11, 0.5f, 0}, {1.2f, 3, 30}));
  view.enemies.push_back(EnemyAt({8, 0, 0}, EnemyPose::Chasing));
  // The edge starts at x = 10.4, so the spot is on the enemy's inner side at x = 5.5. The 0.2 m
  // offset in z checks that the spot has some tolerance; it tilts the turning stick slightly, to
  // about (0.997, -0.08).
  view.player.position = {8 - BotBrain::kChaseStandoff, 0, 0.2f};
  view.player.forward = {0, 0, 1};
  BotBrain brain;
  BotCommand command = brain.Decide(view, kFrame);
  EXPECT_EQ(brain.errand(), BotErrand::Hunt);
  EXPECT_GT(command.stick.x, 0.95f) << "turns to face the enemy";
  EXPECT_FALSE(command.push) << "not facing it yet";
  view.player.forward = {1, 0, 0};
  command = brain.Decide(view, kFrame);
  ExpectStick(command.stick, Vec2(0.0f));
  EXPECT_TRUE(command.push);
  // Facing it from too far off, or beyond the stroke's reach, it walks on instead.
  view.player.position = {3, 0, 0};
  // The enemy is now 5 m away, beyond the reach of 4 m. Passing the full press interval makes sure
  // that the earlier press is not what holds this one back.
  command = brain.Decide(view, BotBrain::kPressInterval);
  EXPECT_FALSE(command.push);
  view.player.strokeReach = 1.0f;
  view.player.position = {8 - BotBrain::kChaseStandoff, 0, 0};
  EXPECT_FALSE(brain.Decide(view, BotBrain::kPressInterval).push);
}

// The level of the other tests with a drop behind it: everything beyond z = -15 is a fall.
BotView LevelWithADrop() {
  BotView view = SmallLevel();
  // Centre and size give z from -45 to -15, x from -11 to 11 and y from -12 to 2, so the top of
  // the volume is above the ground.
  view.drops.push_back(engine::Bounds3({0, -5, -30}, {22, 14, 30}));
  view.edges.push_back(engine::Bounds3({11, 0.5f, 0}, {1.2f, 3, 30}));
  return view;
}

// The drop is 0.5 m from the enemy and the side edge 2.4 m, so the drop is the nearer way out. The
// bot has to stand on the inner side and push towards -Z.
TEST(BotBrain, AChaserBesideADropIsPushedIntoItFromASafeSpot) {
  BotView view = LevelWithADrop();
  view.enemies.push_back(EnemyAt({8, 0.5f, -14.5f}, EnemyPose::Chasing));
  BotBrain brain;
  brain.Decide(view, kFrame);
  EXPECT_EQ(brain.errand(), BotErrand::Hunt);
  // Its spot is 2.5 m on the inner side, (8, -12), clear of the drop by more than a knock-back.
  view.player.position = {8, 0, -12.1f};
  view.player.forward = {0, 0, -1};
  view.player.strokeReach = 4.0f;
  const BotCommand command = brain.Decide(view, kFrame);
  ExpectStick(command.stick, Vec2(0.0f));
  EXPECT_TRUE(command.push);
}

// Movement is checked against the drop whatever the errand is. With the same shelf as goal, the
// bot turns back 2 m from the edge at z = -15 but still walks towards it from 4 m away, so the
// limit lies between the two.
TEST(BotBrain, NeverStepsTowardsADrop) {
  BotView view = LevelWithADrop();
  BotBrain brain;
  // A shelf right at the edge is out of bounds: the bot turns back short of it.
  view.shelves[0].point = {0, 0, -14.8f};
  view.player.position = {0, 0, -13.0f};
  ExpectStick(brain.Decide(view, kFrame).stick, Vec2(0, 1));
  view.player.position = {0, 0, -11.0f};
  ExpectStick(brain.Decide(view, kFrame).stick, Vec2(0, -1));
  // Enemies whose spots lie over the drop are not hunted at all.
  view.shelves[0].point = {5, 0, 0};
  // This enemy faces the drop, so the spot in front of it lies over the fall. The second enemy is
  // already past the edge. With both ruled out, the empty stack sends the bot to the shelf.
  view.enemies.push_back(EnemyAt({0, 0.5f, -14.6f}, EnemyPose::OnFence, {0, 0, -1}));
  view.enemies.push_back(EnemyAt({0, 0.5f, -15.5f}, EnemyPose::Chasing));
  view.player.position = {0, 0, 0};
  brain.Decide(view, kFrame);
  EXPECT_EQ(brain.errand(), BotErrand::Fetch);
}

// The first decision starts the delivery, and the chaser then appears 3 m behind the player. The
// errand stays Deliver; the stick is used just to turn, and it rests again as soon as the player
// faces the enemy.
TEST(BotBrain, StandingStillItFacesAChaserThatComesClose) {
  BotView view = SmallLevel();
  view.player.position = {0, 0, 5};
  view.player.carried = 5;
  BotBrain brain;
  brain.Decide(view, kFrame);
  ASSERT_EQ(brain.errand(), BotErrand::Deliver);
  view.player.carried = 4;
  view.enemies.push_back(EnemyAt({0, 0, 2}, EnemyPose::Chasing));
  ExpectStick(brain.Decide(view, kFrame).stick, Vec2(0, -1));
  // Once faced, or while the chaser is still far off, it keeps standing in the delivery zone.
  view.player.forward = {0, 0, -1};
  ExpectStick(brain.Decide(view, kFrame).stick, Vec2(0, 0));
  view.player.forward = {0, 0, 1};
  // One metre beyond the engage radius. The player has its back to the enemy again, so distance
  // alone explains why it does not turn.
  view.enemies[0].position = {0, 0, 5 - (BotBrain::kEngageRadius + 1)};
  ExpectStick(brain.Decide(view, kFrame).stick, Vec2(0, 0));
}

// Three things hold a stroke back in turn: the interval since the last press, a stroke still
// running, and the pose of the enemy.
TEST(BotBrain, StrokesEnemiesInThePusherZoneAtAMeasuredPace) {
  BotView view = SmallLevel();
  view.enemies.push_back(EnemyAt({0, 0, 1}, EnemyPose::Chasing));
  BotBrain brain;
  EXPECT_FALSE(brain.Decide(view, kFrame).push) << "nothing in reach";

  view.enemies[0].pushable = true;
  EXPECT_TRUE(brain.Decide(view, kFrame).push);
  EXPECT_FALSE(brain.Decide(view, kFrame).push) << "pressed a frame ago";
  view.player.stroking = true;
  EXPECT_FALSE(brain.Decide(view, BotBrain::kPressInterval).push) << "a stroke is running";
  view.player.stroking = false;
  // One frame is enough here because the press interval already ran out during the call made while
  // the stroke was running.
  EXPECT_TRUE(brain.Decide(view, kFrame).push);

  view.enemies[0].pose = EnemyPose::Down;
  // Lets a whole interval pass first, so the refusal on the next line is due to the Down pose and
  // not to the pace.
  brain.Decide(view, BotBrain::kPressInterval);
  EXPECT_FALSE(brain.Decide(view, kFrame).push) << "a downed enemy cannot be stroked";
}

// The enemy is pushable and right in front, which would give a push at once if canAct were true.
TEST(BotBrain, DoesNothingWhileThePlayerCannotAct) {
  BotView view = SmallLevel();
  view.enemies.push_back(EnemyAt({0, 0, 1}, EnemyPose::Chasing));
  view.enemies[0].pushable = true;
  view.player.canAct = false;
  BotBrain brain;
  const BotCommand command = brain.Decide(view, kFrame);
  ExpectStick(command.stick, Vec2(0.0f));
  EXPECT_FALSE(command.push);
}

// The goal is 20 m away and the position stays fixed, so the brain sees no progress. It first
// sidesteps to +Z, holds that for the detour time, tries the goal again and then sidesteps to -Z.
TEST(BotBrain, StepsSidewaysWhenItMakesNoHeadway) {
  BotView view = SmallLevel();
  view.shelves[0].point = {20, 0, 0};
  BotBrain brain;
  float elapsed = 0.0f;
  // Held against something: the position never changes.
  while (elapsed < BotBrain::kStuckTime - kFrame) {
    ExpectStick(brain.Decide(view, kFrame).stick, Vec2(1, 0));
    elapsed += kFrame;
  }
  Vec2 detour{1, 0};
  // Allows three frames for the detour to begin, since adding up float frame times may cross the
  // limit a frame sooner or later.
  for (int frame = 0; frame < 3 && detour == Vec2(1, 0); ++frame) detour = brain.Decide(view, kFrame).stick;
  ExpectStick(detour, Vec2(0, 1));
  for (float t = kFrame; t < BotBrain::kDetourTime - kFrame; t += kFrame)
    ExpectStick(brain.Decide(view, kFrame).stick, detour);
  // The next detour goes to the other side.
  Vec2 stick = detour;
  // Skips the rest of the first detour and the renewed walk along +X. The bound of 200 frames,
  // about 3.3 s, keeps a brain that never switches from looping forever.
  for (int frame = 0; frame < 200 && (stick == detour || stick == Vec2(1, 0)); ++frame)
    stick = brain.Decide(view, kFrame).stick;
  ExpectStick(stick, Vec2(0, -1));
}

TEST(BotBrain, HeadwayOrANearGoalIsNeverStuck) {
  BotView view = SmallLevel();
  view.shelves[0].point = {20, 0, 0};
  BotBrain brain;
  for (int frame = 0; frame < 300; ++frame) {
    // 0.06 m a frame is 3.6 m/s. After 300 frames the player is at x = 17.94, still about 2 m
    // short of the shelf, so the stick points to +X throughout.
    view.player.position.x = frame * 0.06f;
    ExpectStick(brain.Decide(view, kFrame).stick, Vec2(1, 0));
  }
  // Pressed against the fence just short of the spot in front of an enemy.
  view.enemies.push_back(EnemyAt({view.player.position.x, 2, BotBrain::kFenceStandoff + 1}, EnemyPose::OnFence));
  // The spot is 1 m ahead and the player does not move for 5 s. So close to the goal that must not
  // count as being stuck, or the bot would sidestep away from the enemy.
  for (int frame = 0; frame < 300; ++frame) ExpectStick(brain.Decide(view, kFrame).stick, Vec2(0, 1));
}

// Stroke after stroke the enemy lands no closer to the side edge: the bot gives that way out up
// and goes round to push it towards the other side; once both failed it starts over, and says so.
TEST(BotBrain, AWayOutThatBringsTheEnemyNoCloserIsGivenUpForTheNext) {
  BotView view = SmallLevel();
  view.player.strokeReach = 4.0f;
  view.edges.push_back(engine::Bounds3({11, 0.5f, 0}, {1.2f, 3, 30}));
  view.edges.push_back(engine::Bounds3({-11, 0.5f, 0}, {1.2f, 3, 30}));
  SeenEnemy enemy = EnemyAt({4, 0, 0}, EnemyPose::Chasing);
  enemy.id = 7;
  view.enemies.push_back(enemy);
  BotBrain brain;
  // Puts the player on the spot for pushing towards the given side, x = 1.5 for +1 and x = 6.5 for
  // -1, facing the enemy at x = 4. Each call lets a full press interval pass, so a refused push
  // means the way out was rejected.
  const auto strokeFromItsSpot = [&](float side) {
    view.player.position = {4 - side * BotBrain::kChaseStandoff, 0, 0};
    view.player.forward = {side, 0, 0};
    return brain.Decide(view, BotBrain::kPressInterval).push;
  };
  // The enemy stays at x = 4, 6.4 m from the +X edge and 14.4 m from the other. The nearer one is
  // tried first and is dropped after kStrokesWithoutProgress strokes that brought nothing.
  for (int stroke = 0; stroke < BotBrain::kStrokesWithoutProgress; ++stroke)
    ASSERT_TRUE(strokeFromItsSpot(1.0f)) << "stroke " << stroke << " towards +x";
  EXPECT_FALSE(strokeFromItsSpot(1.0f)) << "the +x side is given up";
  for (int stroke = 0; stroke < BotBrain::kStrokesWithoutProgress; ++stroke)
    ASSERT_TRUE(strokeFromItsSpot(-1.0f)) << "stroke " << stroke << " towards -x";
  EXPECT_EQ(brain.waysOutExhausted(), 1);
  EXPECT_TRUE(strokeFromItsSpot(1.0f)) << "the round starts again at the nearest";

  // An enemy that does come closer keeps its way out.
  BotBrain patient;
  view.enemies[0].id = 8;
  for (int stroke = 0; stroke < 3 * BotBrain::kStrokesWithoutProgress; ++stroke) {
    // Each stroke brings the enemy 0.5 m nearer to the +X edge. That progress keeps the way out in
    // use for three times as many strokes as a fruitless one gets.
    view.enemies[0].position.x = 4.0f + 0.5f * static_cast<float>(stroke);
    view.player.position = {view.enemies[0].position.x - BotBrain::kChaseStandoff, 0, 0};
    view.player.forward = {1, 0, 0};
    EXPECT_TRUE(patient.Decide(view, BotBrain::kPressInterval).push) << "stroke " << stroke;
  }
}

// Held up beside its goal with a chasing enemy at its elbow, the bot turns to the enemy and
// strokes it out of the way.
TEST(BotBrain, HeldUpByAnEnemyAtCloseQuartersItTurnsAndStrokes) {
  BotView view = SmallLevel();
  view.player.strokeReach = 4.0f;
  view.player.forward = {0, 0, 1};
  view.enemies.push_back(EnemyAt({-1, 0, 0}, EnemyPose::Chasing));
  BotBrain brain;
  Vec2 stick{0.0f};
  bool pushed = false;
  for (float t = 0.0f; t < BotBrain::kStuckTime + 0.5f && !pushed; t += kFrame) {
    const BotCommand command = brain.Decide(view, kFrame);
    // The view does not follow the stick by itself, so the turn is written back by hand; without
    // it the bot would never face the enemy and never push. The position is left alone, which is
    // what makes the bot count as held up.
    if (command.stick.x < -0.9f) {
      stick = command.stick;
      view.player.forward = {-1, 0, 0};  // one frame of that stick turns the character
    }
    pushed = pushed || command.push;
  }
  ExpectStick(stick, Vec2(-1, 0));
  EXPECT_TRUE(pushed);
}

}  // namespace

// Starting a payment and continuing one follow different rules: starting needs the whole price in
// the wallet, while continuing needs only some money and a pad that still asks.
TEST(BotBrain, APaymentUnderWayGoesOnWhileTheWalletHasMoneyAndThePadAsks) {
  BotView view = SmallLevel();
  view.money = 50;
  // The pad is 0.1 m from the player, so the bot stands on it from the first decision and no
  // walking is involved.
  view.pads.push_back({PadKind::Zone, {-0.1f, 0, 0}, 40, true});
  BotBrain brain;
  brain.Decide(view, kFrame);
  ASSERT_EQ(brain.errand(), BotErrand::Pay);

  view.money = 10;  // paid 40 of 70: the price went up meanwhile, more than the wallet holds
  view.pads[0].price = 30;
  brain.Decide(view, kFrame);
  EXPECT_EQ(brain.errand(), BotErrand::Pay) << "stays while the wallet pays in";

  view.money = 0;
  brain.Decide(view, kFrame);
  EXPECT_EQ(brain.errand(), BotErrand::Fetch) << "an empty wallet ends the visit";
}
