/*
 * Covers a list of named calls, each tied to a scene object and run in the order added. The harder
 * cases change the world or the list from inside a running call. Together they pin one rule:
 * Invoke works through the calls it started with, but checks each target just before its turn.
 */
#include "platform/scene/CallbackList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/WorldFixture.h"

using namespace engine;

namespace {

class CallbackListTest : public test_support::WorldFixture {
 protected:
  std::function<void()> Note(std::string what) {
    // The text is copied into the closure, but the journal is reached through the fixture, so the
    // closure must not outlive the test.
    return [this, what] { journal_.push_back(what); };
  }

  void SetUp() override {
    WorldFixture::SetUp();
    a_ = &scene().CreateObject("a");
    b_ = &scene().CreateObject("b");
  }

  SceneObject* a_ = nullptr;
  SceneObject* b_ = nullptr;
  std::vector<std::string> journal_;
};

TEST_F(CallbackListTest, EmptyByDefault) {
  const CallbackList list;
  EXPECT_TRUE(list.Empty());
  EXPECT_EQ(list.Count(), 0u);
  list.Invoke();
}

TEST_F(CallbackListTest, RunsCallsInOrderAndKeepsTheirNames) {
  CallbackList list;
  list.Add(*a_, "Open", Note("a.Open"));
  list.Add(*b_, "Close", Note("b.Close"));
  list.Add(*a_, "Close", Note("a.Close"));
  list.Invoke();
  EXPECT_EQ(journal_, (std::vector<std::string>{"a.Open", "b.Close", "a.Close"}));
  EXPECT_EQ(list[1].name, "Close");
  EXPECT_EQ(list[1].target.get(), b_);
}

TEST_F(CallbackListTest, SkipsCallsWhoseTargetIsGoneAtTheMomentOfTheCall) {
  CallbackList list;
  list.Add(*a_, "First", [&] {
    journal_.push_back("a");
    scene().Destroy(*b_);  // the later call on b must not run
  });
  list.Add(*b_, "Second", Note("b"));
  list.Add(*a_, "Third", Note("a again"));
  list.Invoke();
  EXPECT_EQ(journal_, (std::vector<std::string>{"a", "a again"}));
  EXPECT_EQ(list.Count(), 3u);  // the dead call stays in the list, skipped
}

TEST_F(CallbackListTest, ChangesMadeByACallApplyFromTheNextInvoke) {
  CallbackList list;
  list.Add(*a_, "Edit", [&] {
    journal_.push_back("edit");
    // Clears the list while this very closure is running, so Invoke has to keep the closure alive
    // by some means other than the list's current contents. "next" still runs in this round; the
    // second Invoke finds just "late".
    list.Clear();
    list.Add(*b_, "Late", Note("late"));
  });
  list.Add(*b_, "Next", Note("next"));
  list.Invoke();
  EXPECT_EQ(journal_, (std::vector<std::string>{"edit", "next"}));
  list.Invoke();
  EXPECT_EQ(journal_, (std::vector<std::string>{"edit", "next", "late"}));
}

TEST_F(CallbackListTest, ACallMayDestroyTheListItRunsFrom) {
  auto list = std::make_unique<CallbackList>();
  // The list is gone once this call returns, yet "after" must still run, so Invoke may not touch
  // the list's members from here on.
  list->Add(*a_, "Drop", [&] { list.reset(); });
  list->Add(*b_, "After", Note("after"));
  list->Invoke();
  EXPECT_EQ(journal_, (std::vector<std::string>{"after"}));
}

TEST_F(CallbackListTest, CopiesDoNotShareLaterChanges) {
  CallbackList original;
  original.Add(*a_, "One", Note("one"));
  CallbackList copy = original;
  copy.Add(*b_, "Two", Note("two"));
  original.Invoke();
  EXPECT_EQ(journal_, (std::vector<std::string>{"one"}));
  EXPECT_EQ(copy.Count(), 2u);
}

}  // namespace
