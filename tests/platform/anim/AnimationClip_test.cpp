/*
 * Checks animation clips written as small JSON files into the temporary asset folder: how bone
 * curves are sampled, how playback time is mapped into the clip, which faults Check() lists, and
 * how timed events reach components. The sampling tests ask the clip directly and step no frames.
 * The event tests go the whole way from clip to controller to the stick figure's animator, step it
 * with Seconds(), then compare what was recorded or logged. A file has to be written before it is
 * loaded, and the asset database is reset before changed text is loaded from a path already in
 * use.
 */
#include "platform/anim/AnimationClip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/AnimationEvents.h"
#include "platform/anim/AnimFixture.h"
#include "platform/anim/AnimationEventReceiver.h"
#include "platform/core/Time.h"

using engine::AnimationClip;
using engine::Euler;
using engine::LogLevel;
using engine::Quat;
using engine::Vec3;
using engine::reflect::AssetDatabase;

namespace {

// Keys at 0, 1 and 2 s; the middle one written as a quaternion (90 degrees about y).
constexpr const char* kSwing = R"({"type": "AnimationClip", "length": 2, "loop": false, "bones": {
  "Arm": {"rotations": [{"time": 0, "rotation": [0, 0, 0]},
                        {"time": 1, "rotation": {"x": 0, "y": 0.70710678, "z": 0, "w": 0.70710678}},
                        {"time": 2, "rotation": [90, 90, 0]}],
          "positions": [{"time": 0.5, "position": [0, 1, 0]}, {"time": 1.5, "position": [0, 3, 2]}]}}})";

// What the events reached, and when.
struct Heard {
  std::string function;
  int argument;
  // Engine time at delivery, not the event's time in the clip, so the two may differ by up to a
  // frame.
  float time;
  bool operator==(const Heard&) const = default;
};

// Keeps the "Step" events in order of arrival. Returning false tells the sender that the event was
// not taken here; an event nobody takes is what the animator warns about.
class Listener : public engine::Component, public engine::AnimationEventReceiver {
 public:
  bool OnAnimationEvent(std::string_view function, int argument) override {
    if (function != "Step") return false;
    heard.push_back({std::string(function), argument, engine::Time::time()});
    return true;
  }
  std::vector<Heard> heard;
};

class AnimationClipTest : public anim_test::AnimFixture {
 protected:
  // Writes the same text and asks the database on each call, so it also works after a Reset(), as
  // at the end of the fault test.
  const AnimationClip& Swing() {
    Write("anim/Swing.clip.json", kSwing);
    const AnimationClip* clip = AssetDatabase::Load<AnimationClip>("anim/Swing.clip.json");
    EXPECT_NE(clip, nullptr);
    return *clip;
  }
};

// Samples on the keys, between them and outside them. Before the first key and after the last the
// curve holds that key's value, so -1 s gives the identity and 3 s the same as 2 s.
TEST_F(AnimationClipTest, RotationsTurnTheShortestWayBetweenKeysAndHoldBeyondThem) {
  const engine::BoneCurve& arm = *Swing().FindCurve("Arm");
  struct Case {
    float time;
    Quat expected;
  };
  const Quat quarterAboutY = Euler(0, 90, 0);
  // 0.5 s is halfway from 0 to 90 degrees about y, hence 45. Between 1 and 2 s both ends are
  // turned, so the expected value is a Slerp between the two keys, not a blend of Euler angles.
  for (const Case c : {Case{-1.0f, Quat(1, 0, 0, 0)}, Case{0.0f, Quat(1, 0, 0, 0)}, Case{0.5f, Euler(0, 45, 0)},
                       Case{1.0f, quarterAboutY}, Case{1.5f, engine::Slerp(quarterAboutY, Euler(90, 90, 0), 0.5f)},
                       Case{2.0f, Euler(90, 90, 0)}, Case{3.0f, Euler(90, 90, 0)}}) {
    EXPECT_LT(anim_test::DegreesBetween(arm.SampleRotation(c.time), c.expected), 0.01f) << "at " << c.time << " s";
  }
  // Halfway between the last two keys the arm has turned 45 degrees from each.
  EXPECT_NEAR(anim_test::DegreesBetween(arm.SampleRotation(1.5f), quarterAboutY), 45.0f, 0.01f);
}

TEST_F(AnimationClipTest, PositionsMoveInAStraightLineBetweenKeys) {
  const engine::BoneCurve& arm = *Swing().FindCurve("Arm");
  struct Case {
    float time;
    Vec3 expected;
  };
  // The position keys start at 0.5 s and end at 1.5 s, inside the clip, so 0 and 2 s test the
  // hold. At 1.25 s the curve is 0.75 of the way: y = 1 + 0.75 * 2 = 2.5 and z = 0.75 * 2 = 1.5.
  for (const Case c : {Case{0.0f, {0, 1, 0}}, Case{0.5f, {0, 1, 0}}, Case{1.0f, {0, 2, 1}},
                       Case{1.25f, {0, 2.5f, 1.5f}}, Case{1.5f, {0, 3, 2}}, Case{2.0f, {0, 3, 2}}}) {
    const Vec3 at = arm.SamplePosition(c.time);
    EXPECT_NEAR(engine::Distance(at, c.expected), 0.0f, 1e-5f) << "at " << c.time << " s";
  }
  // A bone without a curve yields null, so callers have to test the result before sampling.
  EXPECT_EQ(Swing().FindCurve("Leg"), nullptr);
}

// The loop argument decides, not the clip's own "loop": false. For the two-second clip 4.75 s
// looping is 4.75 - 2 * 2 = 0.75, and exactly 2 s wraps to 0 rather than staying at the end.
// Without looping the time is clamped to [0, 2].
TEST_F(AnimationClipTest, PlaybackTimeWrapsForALoopAndHoldsTheEndOtherwise) {
  const AnimationClip& clip = Swing();
  struct Case {
    float played;
    bool loop;
    float local;
  };
  for (const Case c : {Case{0.5f, true, 0.5f}, Case{2.0f, true, 0.0f}, Case{4.75f, true, 0.75f},
                       Case{4.75f, false, 2.0f}, Case{-1.0f, false, 0.0f}}) {
    EXPECT_FLOAT_EQ(clip.LocalTime(c.played, c.loop), c.local) << c.played << (c.loop ? " looping" : " once");
  }
}

// A clip with bad values still loads; the faults come from Check(), each with the file and the
// path of the value in the JSON. Comparing the whole list also proves that a case raises no second
// fault.
TEST_F(AnimationClipTest, FaultsNameTheFileAndThePlace) {
  struct Case {
    const char* text;
    const char* fault;
  };
  const Case cases[] = {
      {R"({"type": "AnimationClip", "length": 0})", "anim/Bad.clip.json: /length: a clip lasts longer than 0 s"},
      {R"({"type": "AnimationClip", "length": 1, "bones": {"Arm": {"rotations": [
          {"time": 0.5, "rotation": [0, 0, 0]}, {"time": 0.2, "rotation": [0, 0, 0]}]}}})",
       "anim/Bad.clip.json: /bones/Arm/rotations/1/time: earlier than the one before; keep them in time order"},
      {R"({"type": "AnimationClip", "length": 1, "bones": {"Arm": {"positions": [{"time": 1.5, "position": [0, 0, 0]}]}}})",
       "anim/Bad.clip.json: /bones/Arm/positions/0/time: outside the clip's 1 s"},
      {R"({"type": "AnimationClip", "length": 1, "events": [{"time": 0.5, "function": ""}]})",
       "anim/Bad.clip.json: /events/0/function: an event needs an operation"},
  };
  for (const Case& c : cases) {
    // The cases share one path, so the database has to forget the previous clip before the new
    // text is loaded.
    AssetDatabase::Reset();
    Write("anim/Bad.clip.json", c.text);
    const AnimationClip* clip = AssetDatabase::Load<AnimationClip>("anim/Bad.clip.json");
    ASSERT_NE(clip, nullptr) << c.text;
    EXPECT_EQ(clip->Check(), std::vector<std::string>{c.fault});
  }
  EXPECT_TRUE(Swing().Check().empty());
}

// A looping second with an event a quarter in, played by the animator of the stick figure.
class ClipEventTest : public AnimationClipTest {
 protected:
  // The clip is written before the controller that refers to it is loaded, because a reference to
  // an absent clip file makes the load fail.
  void SetUp() override {
    AnimationClipTest::SetUp();
    Write("anim/Steps.clip.json", R"({"type": "AnimationClip", "length": 1, "bones": {
      "Leg": {"rotations": [{"time": 0, "rotation": [0, 0, 0]}]}},
      "events": [{"time": 0.25, "function": "Step", "argument": 7}, {"time": 1, "function": "Step", "argument": 1}]})");
    Write("anim/Steps.controller.json", R"({"type": "AnimatorController", "layers": [{"name": "Base",
      "states": [{"name": "Walk", "clip": "anim/Steps.clip.json"}]}]})");
    animator_ = &Figure(Controller("anim/Steps.controller.json"));
  }

  engine::Animator* animator_ = nullptr;
};

// The key at 1 s carries argument 1 and the one at 0.25 s argument 7. The end of the loop counts
// as its start, so 1 is heard first, at 0 s. In 3.1 s that makes four events with 1 and three with
// 7.
TEST_F(ClipEventTest, AnEventFiresOncePerLoopAtItsTime) {
  Listener& listener = animator_->sceneObject().AddComponent<Listener>();
  Seconds(3.1f);
  // The event at the very end of the loop is the start of the next: at 0, 1, 2 and 3 s.
  std::vector<int> arguments;
  for (const Heard& heard : listener.heard) arguments.push_back(heard.argument);
  EXPECT_EQ(arguments, (std::vector<int>{1, 7, 1, 7, 1, 7, 1}));
  const float expected[] = {0.0f, 0.25f, 1.0f, 1.25f, 2.0f, 2.25f, 3.0f};
  for (std::size_t i = 0; i < listener.heard.size(); ++i)
    EXPECT_NEAR(listener.heard[i].time, expected[i], kFrame) << "event " << i << ", one frame of slack";
  EXPECT_TRUE(log_.Lines().empty());
}

// Without a listener six events go by in 2.5 s, at 0, 0.25, 1, 1.25, 2 and 2.25 s, yet the log
// holds a single line.
TEST_F(ClipEventTest, AnEventNobodyTakesIsReportedOnce) {
  Seconds(2.5f);
  EXPECT_EQ(
      log_.Lines(),
      (std::vector<engine::LogLine>{
          {LogLevel::Warning, "Animator on 'Figure': nothing on it takes the event 'Step' of anim/Steps.clip.json."}}));
}

TEST_F(ClipEventTest, AnimationEventsRunsTheEntryTheArgumentPicks) {
  Write("anim/Steps.clip.json", R"({"type": "AnimationClip", "length": 1,
    "events": [{"time": 0.5, "function": "InvokeEventByIndex", "argument": 1}]})");
  // SetUp() has already loaded this controller with the old clip. The reset makes both load again,
  // and the animator gets the new controller before another frame is stepped.
  AssetDatabase::Reset();
  animator_->SetController(Controller("anim/Steps.controller.json"));
  auto& events = animator_->sceneObject().AddComponent<KORVEL::AnimationEvents>();
  int first = 0;
  int second = 0;
  // The list is sized first, then each entry is filled in place. Both entries count, so a wrong
  // index would show up in first.
  events.events.resize(2);
  events.events[0].emplace().Add(events, "count", [&] { ++first; });
  events.events[1].emplace().Add(events, "count", [&] { ++second; });
  // The event at 0.5 s of a one-second loop comes at 0.5 and 1.5 s, so entry 1 runs twice.
  Seconds(1.6f);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 2);
  EXPECT_TRUE(log_.Lines().empty());
}

}  // namespace
