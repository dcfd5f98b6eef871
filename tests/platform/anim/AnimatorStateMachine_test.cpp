/*
 * Checks how an animator moves between the states of one layer: blends, triggers, transitions from
 * any state, exit times, state information and the comparisons a condition can make. SetUp()
 * starts the figure in Rest on a shared controller; a test then sets parameters, steps frames and
 * looks at the current state or the angle of the arm, which is 0 in Rest and 90 degrees in Raised
 * and Alert. Parameters act when frames are stepped, not when they are set. Rebind() serves as the
 * way back to the start between cases.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/anim/AnimFixture.h"
#include "platform/anim/Animator.h"

using engine::Animator;
using engine::Euler;

namespace {

// Parameters are set and read by the hash of their name, so these must match the names in the
// controller text.
const int kUp = Animator::StringToHash("Up");
const int kDown = Animator::StringToHash("Down");
const int kAlarm = Animator::StringToHash("Alarm");
const int kLevel = Animator::StringToHash("Level");

// Rest holds the arm down; Raised and Alert hold it 90 degrees out (Raised at double speed).
constexpr const char* kArms = R"({"type": "AnimatorController",
  "parameters": [{"name": "Up", "type": "Bool"}, {"name": "Down", "type": "Trigger"},
                 {"name": "Alarm", "type": "Trigger"}, {"name": "Level", "type": "Int", "default": 1}],
  "layers": [{"name": "Base", "defaultState": "Rest",
    "states": [{"name": "Rest", "clip": "anim/Rest.clip.json"},
               {"name": "Raised", "clip": "anim/Raise.clip.json", "speed": 2},
               {"name": "Alert", "clip": "anim/Raise.clip.json"},
               {"name": "Once", "clip": "anim/Rest.clip.json", "loop": false}],
    "transitions": [
      {"from": "AnyState", "to": "Alert", "duration": 0, "conditions": [{"parameter": "Alarm", "mode": "If"}]},
      {"from": "Rest", "to": "Raised", "duration": 0.5, "conditions": [{"parameter": "Up", "mode": "If"}]},
      {"from": "Rest", "to": "Once", "duration": 0, "conditions": [{"parameter": "Level", "mode": "Greater", "threshold": 2}]},
      {"from": "Raised", "to": "Rest", "duration": 0, "conditions": [{"parameter": "Down", "mode": "If"}]},
      {"from": "Alert", "to": "Rest", "duration": 0, "hasExitTime": true, "exitTime": 0.5,
       "conditions": [{"parameter": "Level", "mode": "Equals", "threshold": 7}]},
      {"from": "Once", "to": "Rest", "duration": 0, "hasExitTime": true, "exitTime": 1}]}]})";

class AnimatorStateMachineTest : public anim_test::AnimFixture {
 protected:
  void SetUp() override {
    AnimFixture::SetUp();
    WritePose("anim/Rest.clip.json", "Arm", "[0, 0, 0]");
    WritePose("anim/Raise.clip.json", "Arm", "[0, 0, 90]");
    Write("anim/Arms.controller.json", kArms);
    anim_ = &Figure(Controller("anim/Arms.controller.json"));
    // Lets the animator write the pose of Rest once, so a test can measure the arm straight away.
    Frames(1);
  }

  bool In(const char* state) const { return anim_->GetCurrentStateInfo(0).IsName(state); }
  float ArmDegrees() const { return anim_test::DegreesBetween(arm_->localRotation(), engine::IdentityQuat()); }
  // Steps frames until the layer is in `state`; the seconds that took, or -1 after `limit` seconds.
  float SecondsUntil(const char* state, float limit) {
    // Steps before it looks, so a success is at least one frame long and above 0; callers can
    // therefore tell it from the -1 of a timeout with a plain comparison.
    for (int frame = 1; frame <= static_cast<int>(limit / kFrame); ++frame) {
      Frames(1);
      if (In(state)) return static_cast<float>(frame) * kFrame;
    }
    return -1.0f;
  }

  Animator* anim_ = nullptr;
};

TEST_F(AnimatorStateMachineTest, ABoolTransitionBlendsIntoItsStateOverItsDuration) {
  EXPECT_TRUE(In("Rest"));
  // A state answers to its bare name and to the name with its layer in front.
  EXPECT_TRUE(In("Base.Rest"));
  EXPECT_NEAR(ArmDegrees(), 0.0f, 0.01f);
  anim_->SetBool(kUp, true);
  Frames(1);
  EXPECT_TRUE(anim_->IsInTransition(0));
  EXPECT_TRUE(In("Rest")) << "the state left is the current one until the blend ends";
  // One frame of the blend has already run, so this brings it to 0.25 of its 0.5 s.
  Seconds(0.25f - kFrame);
  // Halfway through the blend the arm is halfway out; one frame is 3 degrees of slack.
  EXPECT_NEAR(ArmDegrees(), 45.0f, 3.0f + 0.01f);
  Seconds(0.25f + 2 * kFrame);  // one frame of slack
  EXPECT_FALSE(anim_->IsInTransition(0));
  EXPECT_TRUE(In("Raised"));
  EXPECT_NEAR(ArmDegrees(), 90.0f, 0.01f);
}

// A trigger stays set until a transition that tests it is taken. Down is tested only on the way
// out of Raised, so in Rest it survives three frames, and in Raised the next frame uses it up.
TEST_F(AnimatorStateMachineTest, ATriggerIsConsumedByTheTransitionThatTakesIt) {
  anim_->SetTrigger(kDown);
  Frames(3);
  EXPECT_TRUE(anim_->GetTrigger(kDown)) << "no transition out of Rest tests it, so it waits";
  // Left set, it would send the figure back to Rest as soon as it reached Raised.
  anim_->ResetTrigger(kDown);
  anim_->SetBool(kUp, true);
  ASSERT_GT(SecondsUntil("Raised", 1.0f), 0.0f);
  anim_->SetTrigger(kDown);
  Frames(1);
  EXPECT_FALSE(anim_->GetTrigger(kDown));
  EXPECT_TRUE(In("Rest"));
}

TEST_F(AnimatorStateMachineTest, AnAnyStateTransitionLeavesEveryStateButRestartsNone) {
  for (const bool raisedFirst : {false, true}) {
    // Clears Up and returns to Rest, so the second round does not start from the first one's
    // Alert.
    anim_->Rebind();
    if (raisedFirst) {
      anim_->SetBool(kUp, true);
      ASSERT_GT(SecondsUntil("Raised", 1.0f), 0.0f);
    }
    anim_->SetTrigger(kAlarm);
    Frames(1);
    EXPECT_TRUE(In("Alert")) << (raisedFirst ? "from Raised" : "from Rest");
    EXPECT_FALSE(anim_->GetTrigger(kAlarm));
  }
  // Alert has now played about 0.3 of its loop. Had the trigger restarted it, the next reading
  // would be near 0 instead of a frame further on.
  Seconds(0.3f);
  const float played = anim_->GetCurrentStateInfo(0).normalizedTime;
  anim_->SetTrigger(kAlarm);
  Frames(1);
  EXPECT_GT(anim_->GetCurrentStateInfo(0).normalizedTime, played) << "Alert does not start over";
}

TEST_F(AnimatorStateMachineTest, AnExitTimeWaitsForTheStateToPlayThatFar) {
  // Once plays its one second through, then leaves.
  anim_->SetInteger(kLevel, 3);
  // Level 3 is greater than the threshold of 2, and the transition has no duration, so Once is
  // entered within this frame.
  Frames(1);
  ASSERT_TRUE(In("Once"));
  // Back below the threshold, or Rest would lead straight into Once again. Once itself leaves by
  // its exit time alone.
  anim_->SetInteger(kLevel, 1);
  EXPECT_NEAR(SecondsUntil("Rest", 2.0f), 1.0f, 2 * kFrame) << "two frames of slack: one to play, one to leave";

  // A loop with an exit time of 0.5 may leave in the second half of any loop.
  struct Case {
    float setAfter;     // seconds in Alert before Level becomes 7
    float leavesAfter;  // seconds in Alert when it leaves
  };
  // At 0.7 s the loop is past 0.5, so Alert leaves as soon as Level is 7. At 1.2 s it is only 0.2
  // into the second loop and has to wait until 1.5 s.
  for (const Case c : {Case{0.7f, 0.7f}, Case{1.2f, 1.5f}}) {
    // Also puts Level back to its default of 1; with the 7 of the previous case Alert would leave
    // in its first loop.
    anim_->Rebind();
    anim_->SetTrigger(kAlarm);
    Frames(1);
    ASSERT_TRUE(In("Alert"));
    // The frame that entered Alert is counted as part of the time spent there.
    Seconds(c.setAfter - kFrame);
    anim_->SetInteger(kLevel, 7);
    const float waited = SecondsUntil("Rest", 1.0f);
    EXPECT_NEAR(c.setAfter + waited, c.leavesAfter, 2 * kFrame) << "Level set after " << c.setAfter << " s";
  }
}

TEST_F(AnimatorStateMachineTest, StateInfoTellsHowFarTheStateHasPlayed) {
  anim_->SetBool(kUp, true);
  ASSERT_GT(SecondsUntil("Raised", 1.0f), 0.0f);
  // Only the growth from here is tested, so what Raised had played by the time it became current
  // does not matter.
  const float start = anim_->GetCurrentStateInfo(0).normalizedTime;
  Seconds(0.75f);
  const engine::AnimatorStateInfo info = anim_->GetCurrentStateInfo(0);
  EXPECT_FLOAT_EQ(info.length, 0.5f) << "a one-second clip at speed 2";
  // 0.75 s at 0.5 s a loop is 1.5 loops; the count runs on past 1 instead of wrapping.
  EXPECT_NEAR(info.normalizedTime - start, 1.5f, 0.01f);
  EXPECT_TRUE(info.IsName("Raised"));
}

// One transition, Rest -> Raised, on a single condition of each kind.
TEST_F(AnimatorStateMachineTest, ConditionsCompareParametersOfTheirKind) {
  struct Case {
    const char* type;
    const char* mode;
    float threshold;
    float value;
    bool taken;
  };
  // The comparisons are strict: 2 is not greater than 2. Equals is tried with 0.25, which a float
  // and the six decimals of to_string() both hold exactly.
  const Case cases[] = {
      {"Bool", "If", 0, 1, true},
      {"Bool", "If", 0, 0, false},
      {"Bool", "IfNot", 0, 0, true},
      {"Bool", "IfNot", 0, 1, false},
      {"Trigger", "If", 0, 1, true},
      {"Int", "Greater", 2, 3, true},
      {"Int", "Greater", 2, 2, false},
      {"Int", "Less", 2, 1, true},
      {"Int", "Equals", 4, 4, true},
      {"Int", "NotEqual", 4, 4, false},
      {"Float", "Greater", 0.5f, 0.75f, true},
      {"Float", "Less", -1, -0.5f, false},
      {"Float", "Equals", 0.25f, 0.25f, true},
      {"Float", "NotEqual", 0.25f, 0.3f, true},
  };
  int file = 0;
  for (const Case& c : cases) {
    // A new file name for each case, so nothing has to be reset between loads.
    const std::string path = "anim/Condition" + std::to_string(++file) + ".controller.json";
    Write(path, std::string(R"({"type": "AnimatorController", "parameters": [{"name": "P", "type": ")") + c.type +
                    R"("}], "layers": [{"name": "Base", "states": [{"name": "Rest", "clip": "anim/Rest.clip.json"},
                    {"name": "Raised", "clip": "anim/Raise.clip.json"}], "transitions": [{"from": "Rest",
                    "to": "Raised", "duration": 0, "conditions": [{"parameter": "P", "mode": ")" +
                    c.mode + R"(", "threshold": )" + std::to_string(c.threshold) + "}]}]}]}");
    // Starts the new controller from the beginning. It names no default state, so the first one
    // listed, Rest, is where the transition is tested.
    anim_->SetController(Controller(path));
    const int p = Animator::StringToHash("P");
    const std::string type = c.type;
    // A Bool takes any value but 0 as true. A Trigger can only be set, so its value in the table
    // is not used.
    if (type == "Bool") anim_->SetBool(p, c.value != 0.0f);
    if (type == "Trigger") anim_->SetTrigger(p);
    if (type == "Int") anim_->SetInteger(p, static_cast<int>(c.value));
    if (type == "Float") anim_->SetFloat(p, c.value);
    // With a duration of 0 a transition whose condition holds is complete after this one frame.
    Frames(1);
    EXPECT_EQ(In("Raised"), c.taken) << c.type << " " << c.mode << " " << c.threshold << " with " << c.value;
  }
  EXPECT_TRUE(log_.Lines().empty());
}

}  // namespace
