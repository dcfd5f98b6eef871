/*
 * Pins down the contracts of the core helpers: object handles, events, log capture and the random
 * generator. The event tests share one method: handlers append their name and the value to a
 * common list, and the list's exact content shows who ran, in what order and in which pass. The
 * handle tests destroy or convert objects and check what the handle then reads.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"

using namespace engine;

namespace {
struct Thing : Object {
  int value = 0;
};
}  // namespace

TEST(Ref, ReadsEmptyOnceTheObjectIsGoneEvenWhenItsSlotIsReused) {
  auto first = std::make_unique<Thing>();
  // The handle does not own the object: resetting the unique_ptr below destroys it while the
  // handle is still around.
  Ref<Thing> ref = first.get();
  // Copied now, because the object is gone by the time the ids are compared.
  const ObjectId id = first->GetInstanceID();
  ASSERT_EQ(ref.get(), first.get());
  first.reset();
  EXPECT_FALSE(ref);
  auto second = std::make_unique<Thing>();  // likely takes the same slot
  EXPECT_FALSE(ref) << "a new object in the old slot is not the old object";
  EXPECT_NE(second->GetInstanceID(), id) << "instance ids are never reused";
}

TEST(Ref, ConvertsToABaseHandle) {
  Thing thing;
  Ref<Thing> derived = &thing;
  Ref<Object> base = derived;
  EXPECT_EQ(base.get(), &thing);
}

namespace {
// Borrows the list, so several listeners can write to the same one and their relative order shows.
struct Listener {
  std::vector<std::string>* calls;
  std::string name;
  // Must be set before RemoveSelf is subscribed, since that handler dereferences it.
  Event<int>* event = nullptr;
  void OnValue(int v) { calls->push_back(name + std::to_string(v)); }
  void RemoveSelf(int v) {
    calls->push_back(name + std::to_string(v));
    event->Remove(this, &Listener::RemoveSelf);
  }
};
}  // namespace

TEST(Event, RunsHandlersInSubscriptionOrder) {
  std::vector<std::string> calls;
  Listener a{&calls, "a"}, b{&calls, "b"};
  Event<int> event;
  event.Add(&a, &Listener::OnValue);
  event.Add([&](int v) { calls.push_back("free" + std::to_string(v)); });
  event.Add(&b, &Listener::OnValue);
  event.Invoke(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "free1", "b1"}));
}

TEST(Event, AHandlerMayRemoveItselfWhileRunning) {
  std::vector<std::string> calls;
  Event<int> event;
  Listener once{&calls, "once", &event}, steady{&calls, "steady"};
  event.Add(&once, &Listener::RemoveSelf);
  event.Add(&steady, &Listener::OnValue);
  event.Invoke(1);
  event.Invoke(2);
  // The steady handler must run in the first pass too: removing the entry before it may not make
  // the pass skip it.
  EXPECT_EQ(calls, (std::vector<std::string>{"once1", "steady1", "steady2"}));
}

TEST(Event, ChangesDuringAnInvokeApplyFromTheNextOne) {
  std::vector<std::string> calls;
  Event<int> event;
  Listener later{&calls, "later"};
  // Declared ahead of the handler, which captures it by reference and reads it only during Invoke,
  // after Add has assigned it.
  EventToken token;
  token = event.Add([&](int v) {
    calls.push_back("first" + std::to_string(v));
    event.Add(&later, &Listener::OnValue);  // not called in this pass
    event.Remove(token);
  });
  event.Invoke(1);
  event.Invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"first1", "later2"}));
}

TEST(Event, RemoveMatchesObjectAndMemberAndTakesOneAtATime) {
  std::vector<std::string> calls;
  Listener a{&calls, "a"}, b{&calls, "b"};
  Event<int> event;
  event.Add(&a, &Listener::OnValue);
  event.Add(&a, &Listener::OnValue);
  event.Add(&b, &Listener::OnValue);
  // Takes away one of the two equal subscriptions, so a0 appears once below; RemoveAll later drops
  // the other.
  event.Remove(&a, &Listener::OnValue);
  event.Remove(&a, &Listener::RemoveSelf);  // not subscribed: nothing happens
  event.Invoke(0);
  EXPECT_EQ(calls, (std::vector<std::string>{"a0", "b0"}));
  event.RemoveAll(&a);
  calls.clear();
  event.Invoke(0);
  EXPECT_EQ(calls, (std::vector<std::string>{"b0"}));
}

TEST(Log, CaptureSeesExactTextsAndLevels) {
  LogCapture capture;
  Log::Info("one");
  Log::Warning("two");
  Log::Error("three");
  // Compares the whole list, so an extra, missing or reordered line fails as well.
  EXPECT_EQ(capture.Lines(), (std::vector<LogLine>{{LogLevel::Info, "one"}, {LogLevel::Warning, "two"},
                                                  {LogLevel::Error, "three"}}));
  EXPECT_EQ(capture.Count(LogLevel::Warning, "two"), 1u);
}

TEST(Random, RangesAndSeeding) {
  Random::InitState(42);
  const int a = Random::Range(0, 1000);
  Random::InitState(42);
  EXPECT_EQ(Random::Range(0, 1000), a) << "same seed, same sequence";

  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int v = Random::Range(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3) << "max is excluded";
    seen.insert(v);
  }
  // The values -2, -1, 0, 1 and 2: with 2000 draws, missing one of them is vanishingly unlikely.
  EXPECT_EQ(seen.size(), 5u);
  // An empty range gives its lower bound.
  EXPECT_EQ(Random::Range(5, 5), 5);
  for (int i = 0; i < 2000; ++i) {
    const float f = Random::Range(1.0f, 2.0f);
    ASSERT_GE(f, 1.0f);
    // Unlike the integer form, the float range may return its upper bound.
    ASSERT_LE(f, 2.0f);
    ASSERT_LE(SqrMagnitude(Random::InsideUnitSphere()), 1.0f);
  }
}
