/*
 * Exercises static helpers over engine types and vectors, from number formatting and cached waits
 * to bounds, particles and list edits. Helpers that need scene objects run in a fixture that makes
 * named objects at world positions; the others are plain tests. The list edits return a new list
 * and leave their input alone, and an edit that does not fit logs an error and returns the list
 * unchanged. The random helpers draw from one shared generator, so tests that depend on the draws
 * seed it first.
 */
#include "framework/Extentions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Renderer.h"
#include "platform/scene/SceneObject.h"
#include "support/WorldFixture.h"

using namespace engine;
using KORVEL::Extentions;

namespace {

// An empty component that gives the tests something to pass to the overloads taking components or
// lists of references.
struct Marker : Component {};

class ExtentionsTest : public test_support::WorldFixture {
 protected:
  // The position is set after parenting and in world space, so a child's position does not depend
  // on its parent's.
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
  // From 10000 on the value is divided by its unit and then rounded, without moving up a unit
  // afterwards: 999500 / 1000 = 999.5 becomes 1000K, not 1M. T is the largest unit, so 1e18 is
  // written as 1000000T.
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
  // The waits are compared by address: an equal duration must return the same object, and a nearly
  // equal one must not.
  const WaitForSeconds& half = Extentions::WaitFor(0.5f);
  EXPECT_EQ(&Extentions::WaitFor(0.5f), &half);
  EXPECT_NE(&Extentions::WaitFor(0.25f), &half);
  EXPECT_NE(&Extentions::WaitFor(0.5001f), &half);
  // Read after two more durations were cached, so adding entries must not move or drop the earlier
  // ones.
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
  // At double speed the 0.5 s wait takes 0.25 s of real time. The checks stand one frame before
  // and one frame after that.
  Time::SetTimeScale(2.0f);
  Seconds(0.25f - kFrame);  // one frame of slack below a quarter second of real time
  EXPECT_FALSE(waiter.done);
  Seconds(2.0f * kFrame);
  EXPECT_TRUE(waiter.done);
  Time::SetTimeScale(1.0f);
}

TEST_F(ExtentionsTest, ShowAndHideSetTheOwnFlagOfObjectsComponentsAndLists) {
  SceneObject& parent = Make("parent");
  SceneObject& child = Make("child", Vec3(0.0f), &parent);
  Marker& marker = child.AddComponent<Marker>();

  Extentions::Hide(parent);
  EXPECT_FALSE(Extentions::IsActive(parent));
  EXPECT_TRUE(Extentions::IsActive(marker)) << "the own flag, not the hierarchy";
  // Given a component, the helper switches the object that carries it.
  Extentions::Hide(marker);
  EXPECT_FALSE(child.activeSelf());
  Extentions::Show(marker);
  Extentions::Show(parent);
  EXPECT_TRUE(child.activeInHierarchy());

  SceneObject& a = Make("a");
  SceneObject& b = Make("b");
  SceneObject& gone = Make("gone");
  const std::vector<Ref<Marker>> markers{Ref<Marker>(a.AddComponent<Marker>()),
                                         Ref<Marker>(gone.AddComponent<Marker>()),
                                         Ref<Marker>(b.AddComponent<Marker>())};
  // The destroyed element sits in the middle of the list, so the one after it must still be
  // reached.
  scene().Destroy(gone);
  Extentions::Hide(markers);  // the destroyed element is skipped
  EXPECT_FALSE(a.activeSelf());
  EXPECT_FALSE(b.activeSelf());
  const std::vector<SceneObject*> objects{&a, &b};
  Extentions::Show(objects);
  EXPECT_TRUE(a.activeSelf());
  EXPECT_TRUE(b.activeSelf());
}

TEST(ExtentionsWith, ReplacesOnlyTheGivenComponents) {
  EXPECT_EQ(Extentions::With(Vec2(1, 2), {}, 5.0f), Vec2(1, 5));
  EXPECT_EQ(Extentions::With(Vec3(1, 2, 3), 7.0f), Vec3(7, 2, 3));
  EXPECT_EQ(Extentions::With(Vec3(1, 2, 3), {}, {}, 9.0f), Vec3(1, 2, 9));
  EXPECT_EQ(Extentions::With(Vec3(1, 2, 3)), Vec3(1, 2, 3));
  EXPECT_EQ(Extentions::With(Color{0.1f, 0.2f, 0.3f, 0.4f}, {}, {}, {}, 1.0f), (Color{0.1f, 0.2f, 0.3f, 1.0f}));
  // Zero counts as a given value: blue becomes 0, while the empty argument for green keeps 2.
  EXPECT_EQ(Extentions::With(Color32{1, 2, 3, 4}, 200, {}, 0), (Color32{200, 2, 0, 4}));
}

TEST_F(ExtentionsTest, ChildLookupsFallBackToTheOwnNode) {
  SceneObject& leaf = Make("leaf");
  Marker& onLeaf = leaf.AddComponent<Marker>();
  EXPECT_EQ(&Extentions::FirstChild(onLeaf), &leaf.node());
  EXPECT_EQ(&Extentions::LastChild(onLeaf), &leaf.node());
  // The lookup by index has no fallback to the own node and returns null, so callers have to check
  // it.
  EXPECT_EQ(Extentions::GetChild(onLeaf, 0), nullptr);

  SceneObject& first = Make("first", Vec3(0.0f), &leaf);
  Make("middle", Vec3(0.0f), &leaf);
  SceneObject& last = Make("last", Vec3(0.0f), &leaf);
  EXPECT_EQ(&Extentions::FirstChild(onLeaf), &first.node());
  EXPECT_EQ(&Extentions::LastChild(onLeaf), &last.node());
  EXPECT_EQ(Extentions::GetChild(onLeaf, 2), &last.node());
  EXPECT_EQ(Extentions::GetChild(onLeaf, 3), nullptr);
}

TEST_F(ExtentionsTest, SetPositionCopiesTheWorldPose) {
  SceneObject& turned = Make("turned", Vec3(10, 0, 0));
  turned.node().SetRotation(Euler(0, 90, 0));
  SceneObject& reference = Make("reference", Vec3(0.0f), &turned);
  // Under the turned parent this local offset puts the reference at about (12, 1, 0) in the world,
  // so its local and world poses differ.
  reference.node().SetLocalPosition(Vec3(0, 1, 2));
  reference.node().SetLocalRotation(Euler(30, 0, 0));
  SceneObject& mover = Make("mover");
  mover.node().SetParent(&Make("scaled parent", Vec3(-3, 0, 0)).node());
  // The mover's parent is shifted and scaled, so the world pose has to be converted: x = 12 under
  // a parent at -3 with scale 2 is a local 7.5.
  mover.node().parent()->SetLocalScale(Vec3(2.0f));

  Extentions::SetPosition(mover.node(), reference.node());
  ExpectVec(mover.node().position(), reference.node().position());
  EXPECT_LT(Angle(mover.node().rotation(), reference.node().rotation()), 0.01f);
}

TEST_F(ExtentionsTest, RotateToDirInterpolatesLinearlyTowardsTheLookRotation) {
  Node& node = Make("turner").node();
  Extentions::RotateToDir(node, Vec3(1, 0, 0), 0.25f);
  // Linear interpolation of the quaternions gives 21.6 degrees a quarter of the way to a right
  // angle; a spherical one would give 22.5.
  EXPECT_NEAR(Angle(node.rotation(), IdentityQuat()), 21.598f, 0.01f);
  // The angle covered and the angle left add up to 90 degrees, so the turn stays on the direct
  // path to the target.
  EXPECT_NEAR(Angle(node.rotation(), LookRotation(Vec3(1, 0, 0))), 90.0f - 21.598f, 0.01f);
  Extentions::RotateToDir(node, Vec3(1, 0, 0), 1.0f);
  EXPECT_LT(Angle(node.rotation(), LookRotation(Vec3(1, 0, 0))), 0.01f);
}

TEST_F(ExtentionsTest, DistancesAndDirections) {
  Node& source = Make("source", Vec3(1, 1, 1)).node();
  Node& destination = Make("destination", Vec3(4, 5, 1)).node();
  EXPECT_FLOAT_EQ(Extentions::DistanceTo(source, destination), 5.0f);
  EXPECT_FLOAT_EQ(Extentions::DistanceTo(source, Vec3(1, 1, 3)), 2.0f);
  float squared = 0.0f;
  // This form writes the squared distance to its last argument: 3 * 3 + 4 * 4 = 25.
  Extentions::DistanceTo(source, destination, squared);
  EXPECT_FLOAT_EQ(squared, 25.0f);
  Extentions::DistanceTo(source, Vec3(1, 1, 3), squared);
  EXPECT_FLOAT_EQ(squared, 4.0f);

  ExpectVec(Extentions::DirectionTo(source, destination), Vec3(0.6f, 0.8f, 0.0f));
  // Two equal points have no direction; the result is a zero vector, not a division by a zero
  // length.
  EXPECT_EQ(Extentions::DirectionTo(source, source), Vec3(0.0f));
  EXPECT_EQ(Extentions::DirectionTo(source, Vec3(1.000005f, 1, 1)), Vec3(0.0f)) << "1e-5 or less counts as equal";
}

TEST_F(ExtentionsTest, GetBoundsEnclosesChildRenderersOrElseCollidersAroundTheirMeanPosition) {
  SceneObject& root = Make("root");
  root.AddComponent<Renderer>().SetLocalBounds(Bounds3(Vec3(0.0f), Vec3(1000.0f)));  // own node: left out
  SceneObject& drawn = Make("drawn", Vec3(4, 0, 0), &root);
  drawn.AddComponent<Renderer>().SetLocalBounds(Bounds3(Vec3(0.0f), Vec3(2.0f)));
  SceneObject& solid = Make("solid", Vec3(-4, 0, 0), &root);
  solid.AddComponent<BoxCollider>().SetSize(Vec3(1.0f));
  SceneObject& both = Make("both", Vec3(4, 0, 6), &drawn);  // a grandchild
  both.AddComponent<Renderer>().SetLocalBounds(Bounds3(Vec3(0.0f), Vec3(1.0f)));
  both.AddComponent<BoxCollider>().SetSize(Vec3(100.0f));  // the renderer wins
  // Has neither a renderer nor a collider and adds no box, but its position still counts towards
  // the mean: 12 / 4 = 3 in y.
  Make("empty", Vec3(0, 12, 0), &root);

  // Mean of (4,0,0), (-4,0,0), (4,0,6), (0,12,0) is (1,3,1.5): the box grows from there.
  const Bounds3 bounds = Extentions::GetBounds(root);
  // x runs from the collider's -4.5 to the drawn part's 5, and z from the drawn part's -1 to the
  // grandchild's 6.5. In y the boxes reach only from -1 to 1, so the upper limit of 3 is the
  // starting point itself.
  ExpectVec(bounds.min(), Vec3(-4.5f, -1.0f, -1.0f));
  ExpectVec(bounds.max(), Vec3(5.0f, 3.0f, 6.5f));
}

TEST(ExtentionsRandomPoint, DrawsXThenYThenZInsideTheBox) {
  const Bounds3 box = Bounds3::FromMinMax(Vec3(-1, 10, 100), Vec3(1, 20, 300));
  Random::InitState(99);
  const Vec3 point = Extentions::RandomPointInBounds(box);
  // The same seed replays the same draws, so the points match exactly only if the helper draws its
  // axes in this order.
  Random::InitState(99);
  const float x = Random::Range(-1.0f, 1.0f);
  const float y = Random::Range(10.0f, 20.0f);
  const float z = Random::Range(100.0f, 300.0f);
  EXPECT_EQ(point, Vec3(x, y, z));
  for (int i = 0; i < 200; ++i) EXPECT_TRUE(box.Contains(Extentions::RandomPointInBounds(box)));
}

TEST_F(ExtentionsTest, PlayIfNotPlayingLeavesARunningSoundAlone) {
  AudioSource& source = Make("speaker").AddComponent<AudioSource>();
  Extentions::PlayIfNotPlaying(source);
  EXPECT_TRUE(source.isPlaying());
  // Moves playback away from zero, where a restart would put it back.
  Frames(10);
  const float position = source.time();
  ASSERT_GT(position, 0.0f);
  Extentions::PlayIfNotPlaying(source);
  EXPECT_FLOAT_EQ(source.time(), position) << "not restarted";
}

TEST_F(ExtentionsTest, StopAndClearRemovesParticlesStopEmmisionKeepsThem) {
  const struct {
    bool clear;
    bool withChildren;
    int parentCount;
    int childCount;
    bool childEmitting;
  } cases[] = {
      {true, true, 0, 0, false},
      {true, false, 0, 5, true},
      {false, true, 3, 5, false},
      {false, false, 3, 5, true},
  };
  for (const auto& c : cases) {
    SceneObject& parent = Make("effect");
    ParticleEffect& effect = parent.AddComponent<ParticleEffect>();
    ParticleEffect& child = Make("child effect", Vec3(0.0f), &parent).AddComponent<ParticleEffect>();
    // Starts the child as well, so a child still emitting at the end was left alone by the stop.
    // No frame runs in between, so the counts of 3 and 5 change only through the call under test.
    effect.Play(true);
    effect.Emit(3);
    child.Emit(5);
    if (c.clear) {
      Extentions::StopAndClear(effect, c.withChildren);
    } else {
      Extentions::StopEmmision(effect, c.withChildren);
    }
    SCOPED_TRACE(std::string(c.clear ? "StopAndClear" : "StopEmmision") + (c.withChildren ? " with children" : ""));
    EXPECT_FALSE(effect.isEmitting());
    EXPECT_EQ(effect.particleCount(), c.parentCount);
    EXPECT_EQ(child.particleCount(), c.childCount);
    EXPECT_EQ(child.isEmitting(), c.childEmitting);
  }
}

TEST(ExtentionsArrays, CopyOnChangeLeavesTheOriginal) {
  const std::vector<int> original{1, 2, 3};
  EXPECT_EQ(Extentions::Add(original, 4), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(Extentions::AddAt(original, 9, 0), (std::vector<int>{9, 1, 2, 3}));
  EXPECT_EQ(Extentions::AddAt(original, 9, 1), (std::vector<int>{1, 9, 2, 3}));
  EXPECT_EQ(Extentions::AddAt(original, 9, 3), (std::vector<int>{1, 2, 3, 9}));
  EXPECT_EQ(Extentions::Insert(original, 9, 1), (std::vector<int>{1, 9, 3})) << "Insert replaces";
  // Remove takes a value and RemoveAt an index: the 2 here is the element, not a position.
  EXPECT_EQ(Extentions::Remove(original, 2), (std::vector<int>{1, 3}));
  EXPECT_EQ(Extentions::RemoveAt(original, 0), (std::vector<int>{2, 3}));
  EXPECT_TRUE(Extentions::Clear(original).empty());
  EXPECT_TRUE(Extentions::Contains(original, 3));
  EXPECT_FALSE(Extentions::Contains(original, 4));
  EXPECT_EQ(original, (std::vector<int>{1, 2, 3}));
}

TEST(ExtentionsArrays, CallsThatDoNotFitLogAnErrorAndChangeNothing) {
  const std::vector<std::string> twice{"a", "b", "a"};
  LogCapture log;
  // Removal needs exactly one match: "a" occurs twice and "z" not at all, so both are refused.
  EXPECT_EQ(Extentions::Remove(twice, std::string("a")), twice);
  EXPECT_EQ(Extentions::Remove(twice, std::string("z")), twice);
  // AddAt accepts the size as an index and appends there, so 4 is the first bad one for three
  // items. Insert and RemoveAt need an existing element and already fail at 3.
  EXPECT_EQ(Extentions::AddAt(twice, std::string("z"), 4), twice);
  EXPECT_EQ(Extentions::Insert(twice, std::string("z"), 3), twice);
  EXPECT_EQ(Extentions::RemoveAt(twice, 3), twice);
  // A shuffle cannot return more elements than the list holds.
  EXPECT_EQ(Extentions::Shuffle(twice, 4), twice);
  EXPECT_EQ(log.Count(LogLevel::Error), 6u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Extentions.Remove: the item must occur exactly once"));
}

TEST(ExtentionsLists, RandomPicksEveryElementAndReportsAnEmptyList) {
  Random::InitState(5);
  const std::vector<char> list{'a', 'b', 'c'};
  std::string seen;
  for (int i = 0; i < 100; ++i) {
    const char pick = Extentions::Random(list);
    // Keeps each letter once, in the order of its first pick, hence the sort before the
    // comparison.
    if (seen.find(pick) == std::string::npos) seen += pick;
  }
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, "abc");

  LogCapture log;
  // With nothing to pick from, the result is a default value, 0 for int, and the logged error is
  // what tells it from a real pick.
  EXPECT_EQ(Extentions::Random(std::vector<int>{}), 0);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST(ExtentionsLists, JoinToStringEndsWithTheSeparator) {
  // The separator follows each element, the last one included, so an empty list gives an empty
  // text.
  EXPECT_EQ(Extentions::JoinToString(std::vector<int>{1, 2, 3}, ','), "1,2,3,");
  EXPECT_EQ(Extentions::JoinToString(std::vector<std::string>{"a", "b"}, ", "), "a, b, ");
  EXPECT_EQ(Extentions::JoinToString(std::vector<int>{}, ','), "");
}

TEST(ExtentionsLists, ShuffleFollowsItsDraws) {
  // Seed 42 draws j = 0, 1, 2, 0 for i = 1 to 4. By hand: [a] → [b a] → [b c a] → [b c d a] →
  // [e c d a b].
  Random::InitState(42);
  // A braced list is evaluated left to right, so these draws come in the order the shuffle makes
  // them. Checking them first tells a change in the generator from a change in the shuffle.
  const std::vector<int> draws{Random::Range(0, 1), Random::Range(0, 2), Random::Range(0, 3), Random::Range(0, 4)};
  ASSERT_EQ(draws, (std::vector<int>{0, 1, 2, 0}));
  Random::InitState(42);
  EXPECT_EQ(Extentions::Shuffle(std::vector<char>{'a', 'b', 'c', 'd', 'e'}),
            (std::vector<char>{'e', 'c', 'd', 'a', 'b'}));
}

TEST(ExtentionsLists, ShuffleMovesEveryElementAndTakesTheFirstSize) {
  const std::vector<int> list{0, 1, 2, 3, 4, 5, 6};
  for (std::uint32_t seed = 1; seed <= 50; ++seed) {
    Random::InitState(seed);
    const std::vector<int> shuffled = Extentions::Shuffle(list);
    std::vector<int> sorted = shuffled;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted, list) << "seed " << seed;
    // Each step swaps in a new element at an earlier place, as each draw j is below its i, so no
    // element can end where it began.
    for (std::size_t i = 0; i < list.size(); ++i) EXPECT_NE(shuffled[i], list[i]) << "seed " << seed;

    // A size takes the first elements of the list and shuffles those; it is not a random sample of
    // the whole list.
    std::vector<int> firstThree = Extentions::Shuffle(list, 3);
    std::sort(firstThree.begin(), firstThree.end());
    EXPECT_EQ(firstThree, (std::vector<int>{0, 1, 2}));
  }
  // A single element has no other place to go, so it is the exception and stays.
  EXPECT_EQ(Extentions::Shuffle(std::vector<int>{7}), std::vector<int>{7});
  EXPECT_TRUE(Extentions::Shuffle(list, 0).empty());
}
