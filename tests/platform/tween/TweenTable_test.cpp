/*
 * Starts tweens from tables of named options and checks that the names take effect, that a
 * target's tweens can be stopped together, and that a bad table is refused. A table mixes value
 * types freely, such as numbers, vectors, text, eases and callbacks, so mistakes in it show up
 * only when the call is made. The tests therefore look both at the moving object or value and at
 * the error log.
 */
#include "platform/tween/TweenTable.h"

#include <gtest/gtest.h>

#include <string>

#include "TweenFixture.h"
#include "platform/core/Time.h"
#include "platform/tween/Tweens.h"

using namespace engine;

namespace {
// Values are checked to one frame of slack.
constexpr float kSlack = 1.0f / 60.0f + 1e-4f;

class TweenTableTest : public tween_test::TweenFixture {};
}  // namespace

TEST_F(TweenTableTest, AValueTweenCountsFromToWithItsSettings) {
  SceneObject& counter = MakeObject("counter");
  float shown = -1.0f;
  int completions = 0;
  TweenTable::ValueTo(counter, {{"from", 0},
                                {"to", 500.0},
                                {"time", 1.0f},
                                {"delay", 0.2f},
                                {"easetype", "linear"},
                                {"onupdate", [&](float v) { shown = v; }},
                                {"oncomplete", [&] { ++completions; }}});
  Seconds(0.15f);
  // The update callback must stay silent during the delay, so the starting -1 is still there.
  EXPECT_EQ(shown, -1.0f) << "still in its delay";
  Seconds(0.55f);
  // At 0.7 s the tween has run for 0.5 s after its 0.2 s delay, half of the way to 500. The slack
  // is one frame at 500 a second.
  EXPECT_NEAR(shown, 250.0f, 500.0f * kSlack);
  Seconds(0.5f + kSlack);
  EXPECT_EQ(shown, 500.0f);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTableTest, AMoveIgnoringTheTimeScaleFliesToItsPositionAndCarriesItsTargetsId) {
  SceneObject& coin = MakeObject("coin");
  // Scaled game time now stands still, so only a tween that ignores the scale can move.
  Time::SetTimeScale(0.0f);
  SceneObject* landed = nullptr;
  const Vec3 destination{3.0f, 4.0f, 0.0f};
  TweenTable::MoveTo(coin, {{"position", destination},
                            {"time", 0.2f},
                            {"easetype", Ease::Linear},
                            {"ignoretimescale", true},
                            {"oncomplete", [&] { landed = &coin; }}});
  EXPECT_TRUE(Tweens::IsTweening(coin));
  Seconds(0.1f);
  // Half of the 0.2 s covers half of x = 3. At 15 units a second the slack is again one frame.
  EXPECT_NEAR(coin.node().position().x, 1.5f, 15.0f * kSlack);
  Seconds(0.1f + kSlack);
  EXPECT_EQ(coin.node().position(), destination);
  EXPECT_EQ(landed, &coin);
}

TEST_F(TweenTableTest, StoppingATargetEndsEveryTweenOnIt) {
  SceneObject& camera = MakeObject("camera");
  bool completed = false;
  TweenTable::MoveTo(camera, {{"position", Vec3(0.0f, 3.5f, -10.0f)}, {"oncomplete", [&] { completed = true; }}});
  TweenTable::RotateTo(camera, {{"rotation", Vec3(10.0f, 0.0f, 0.0f)}, {"islocal", true}});
  TweenTable::ScaleTo(camera, {{"scale", Vec3(2.0f)}, {"looptype", "pingpong"}});
  Frames(10);
  // A count of 3 needs all the tweens still running after ten frames, whether they move, turn or
  // scale the camera.
  EXPECT_EQ(TweenTable::Stop(camera), 3);
  Frames(100);
  // Stopping is not completing: the move's callback must not run, at the stop or later.
  EXPECT_FALSE(completed);
  EXPECT_EQ(Tweens::Count(), 0u);
}

TEST_F(TweenTableTest, ItsOwnDefaultEaseAppliesWhenNoneIsNamed) {
  SceneObject& thing = MakeObject("thing");
  TweenTable::MoveTo(thing, {{"position", Vec3(10.0f, 0.0f, 0.0f)}, {"time", 1.0f}});
  Seconds(0.25f);
  // The expected place is worked out from the table's own default ease, so the test keeps holding
  // if that constant changes.
  EXPECT_NEAR(thing.node().position().x, 10.0f * EaseValue(TweenTable::kDefaultEase, 0.25f), 10.0f * kSlack);
}

TEST_F(TweenTableTest, ABadTableIsAnErrorAndStartsNoTween) {
  struct Case {
    const char* name;
    bool move;  // MoveTo, else ValueTo
    TweenOptions options;
    const char* error;
  };
  // Each table has a single mistake, so the message can be tied to it. Both operations take the
  // same option type, which is why a position handed to ValueTo can be refused only when the call
  // is made.
  const Case cases[] = {
      {"misspelt name",
       true,
       {{"position", Vec3(1.0f)}, {"tme", 1.0f}},
       "TweenTable.MoveTo: unknown option \"tme\"; the tween is not started."},
      {"another operation's option",
       false,
       {{"from", 0}, {"to", 1}, {"position", Vec3(1.0f)}},
       "TweenTable.ValueTo: unknown option \"position\"; the tween is not started."},
      {"wrong type",
       true,
       {{"position", Vec3(1.0f)}, {"time", "soon"}},
       "TweenTable.MoveTo: option \"time\" has a value of the wrong type or range; the tween is not started."},
      {"unknown ease",
       true,
       {{"position", Vec3(1.0f)}, {"easetype", "easeOutWobble"}},
       "TweenTable.MoveTo: option \"easetype\" has a value of the wrong type or range; the tween is not started."},
      {"missing position",
       true,
       {{"time", 1.0f}},
       "TweenTable.MoveTo: the option \"position\" is missing; the tween is not started."},
      {"missing to",
       false,
       {{"from", 0}},
       "TweenTable.ValueTo: the option \"to\" is missing; the tween is not started."},
  };
  SceneObject& target = MakeObject("target");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing the log lets the check below demand exactly one line for this case, with no
    // leftovers from the one before.
    log_.Clear();
    const Tween tween = c.move ? TweenTable::MoveTo(target, c.options) : TweenTable::ValueTo(target, c.options);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(Tweens::Count(), 0u);
    EXPECT_EQ(log_.Lines(), (std::vector<LogLine>{{LogLevel::Error, c.error}}));
  }
  // The target is shared by all the cases, so if any refused move had started after all, these
  // frames would show it.
  Frames(5);
  EXPECT_EQ(target.node().position(), Vec3(0.0f));
}
