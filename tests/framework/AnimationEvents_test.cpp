/*
 * Checks that an index picks one entry from a list of optional callback lists and runs its calls
 * in order. The fixture fills three slots, one with two calls, one absent and one present but
 * empty, and the calls write words to a journal that the tests compare.
 */
#include "framework/AnimationEvents.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/WorldFixture.h"

using engine::CallbackList;
using engine::LogLevel;
using KORVEL::AnimationEvents;

namespace {

class AnimationEventsTest : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    events_ = &scene().CreateObject("Rig").AddComponent<AnimationEvents>();
    CallbackList steps;
    steps.Add(*events_, "Step", [this] { journal_.push_back("step"); });
    steps.Add(*events_, "Dust", [this] { journal_.push_back("dust"); });
    events_->events = {steps, std::nullopt, CallbackList{}};
  }

  AnimationEvents* events_ = nullptr;
  std::vector<std::string> journal_;
};

TEST_F(AnimationEventsTest, PresentEntryRunsAllItsCallsInOrder) {
  events_->InvokeEventByIndex(0);
  EXPECT_EQ(journal_, (std::vector<std::string>{"step", "dust"}));
}

TEST_F(AnimationEventsTest, EmptyEntriesDoNothing) {
  events_->InvokeEventByIndex(1);
  events_->InvokeEventByIndex(2);
  EXPECT_TRUE(journal_.empty());
  // An absent or empty entry is a valid choice, so unlike a bad index it leaves no message.
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(AnimationEventsTest, IndexOutsideTheListLogsAnErrorAndRunsNothing) {
  // 3 is the list's size and so the first index past its end.
  for (const int index : {3, -1}) {
    events_->InvokeEventByIndex(index);
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "AnimationEvents on 'Rig': event index " + std::to_string(index) +
                                                   " is outside the list of 3 events."))
        << index;
  }
  EXPECT_TRUE(journal_.empty());
}

TEST_F(AnimationEventsTest, ACallMayReplaceTheEventsWhileTheyRun) {
  CallbackList rebuild;
  // Replaces the very list that is being run. The second call must still happen, so the run cannot
  // depend on the entry staying in place.
  rebuild.Add(*events_, "Rebuild", [this] { events_->events.assign(5, std::nullopt); });
  rebuild.Add(*events_, "After", [this] { journal_.push_back("after"); });
  events_->events[2] = rebuild;
  events_->InvokeEventByIndex(2);
  EXPECT_EQ(journal_, (std::vector<std::string>{"after"}));
  EXPECT_EQ(events_->events.size(), 5u);
}

}  // namespace
