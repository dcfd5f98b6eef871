/*
 * Tests the tie between an Event and the Subscription objects it hands out: resetting, destroying
 * or overwriting a Subscription removes its handler, while a move passes it on. Handlers run in
 * the order they were added and write to a shared Calls list, so comparing that list checks who
 * ran, in what order and with which value. Either side may go first: a Subscription whose event
 * was cleared or destroyed must neither touch freed memory nor take another handler away.
 * Subscriptions holds several of them and releases them together.
 */
#include "platform/core/Subscription.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Event.h"

using namespace engine;

namespace {

using Calls = std::vector<std::string>;

// Records a call as its name followed by the value, so "a" and 1 give "a1". The list is not owned
// and must outlive the listener's calls.
struct Listener {
  Calls* calls;
  std::string name;
  void OnValue(int v) { calls->push_back(name + std::to_string(v)); }
};

TEST(Subscription, TheHandlerRunsUntilTheSubscriptionIsResetOrDestroyed) {
  Calls calls;
  Listener a{&calls, "a"}, b{&calls, "b"}, c{&calls, "c"};
  Event<int> event;
  Subscription first = event.Subscribe(&a, &Listener::OnValue);
  std::optional<Subscription> second = event.Subscribe(&b, &Listener::OnValue);
  Subscription third = event.Subscribe([&](int v) { c.OnValue(v); });
  EXPECT_TRUE(first.IsSubscribed());
  event.Invoke(1);

  first.Reset();
  EXPECT_FALSE(first.IsSubscribed());
  event.Invoke(2);
  second.reset();
  event.Invoke(3);

  // Invoke(1) reaches a, b and c; first is gone before 2 and second before 3, which leaves c
  // alone, hence a count of 1.
  EXPECT_EQ(calls, (Calls{"a1", "b1", "c1", "b2", "c2", "c3"}));
  EXPECT_EQ(event.Count(), 1u);
  first.Reset();  // twice is harmless
  EXPECT_EQ(event.Count(), 1u);
}

// The same member twice is two handlers; each subscription takes away its own and no other, and
// one whose handler went by other means takes nothing.
TEST(Subscription, TakesAwayExactlyItsOwnHandler) {
  Calls calls;
  Listener a{&calls, "a"};
  Event<int> event;
  Subscription first = event.Subscribe(&a, &Listener::OnValue);
  Subscription second = event.Subscribe(&a, &Listener::OnValue);
  first.Reset();
  EXPECT_TRUE(second.IsSubscribed());
  EXPECT_EQ(event.Count(), 1u);

  // One handler is left, the one second stands for, so removal by object and member hits that one.
  event.Remove(&a, &Listener::OnValue);
  EXPECT_FALSE(second.IsSubscribed()) << "removed by hand";
  Subscription third = event.Subscribe(&a, &Listener::OnValue);
  // The handler of second is already gone; though third has the same object and member, this must
  // not remove it.
  second.Reset();
  EXPECT_TRUE(third.IsSubscribed());

  Event<int> cleared;
  Subscription stale = cleared.Subscribe(&a, &Listener::OnValue);
  cleared.Clear();
  EXPECT_FALSE(stale.IsSubscribed());
  Subscription fresh = cleared.Subscribe(&a, &Listener::OnValue);
  stale.Reset();
  cleared.Invoke(7);
  EXPECT_EQ(calls, Calls{"a7"}) << "a cleared event hands out no token twice";
}

// Resets during an Invoke follow the event's rule: the pass in progress runs over the handlers as
// they were when it began, the next one without those reset.
TEST(Subscription, ResetWhileTheEventIsInvokingAppliesFromTheNextInvoke) {
  Calls calls;
  Event<int> event;
  // Both are declared before the handlers because the first lambda captures them by reference and
  // resets them mid-pass.
  Subscription once;
  Subscription later;
  once = event.Subscribe([&](int v) {
    calls.push_back("once" + std::to_string(v));
    once.Reset();
    later.Reset();
  });
  later = event.Subscribe([&](int v) { calls.push_back("later" + std::to_string(v)); });
  Subscription steady = event.Subscribe([&](int v) { calls.push_back("steady" + std::to_string(v)); });

  event.Invoke(1);
  event.Invoke(2);

  // later is reset by the handler before it, yet still runs for 1; steady alone is left for 2.
  EXPECT_EQ(calls, (Calls{"once1", "later1", "steady1", "steady2"}));
  EXPECT_FALSE(once.IsSubscribed());
}

// A static event gone at exit, or the event of an object destroyed before its subscribers: the
// subscriptions left over touch nothing.
TEST(Subscription, AnEventGoneFirstLeavesItsSubscriptionsHarmless) {
  Calls calls;
  Listener a{&calls, "a"};
  auto event = std::make_unique<Event<int>>();
  Subscription kept = event->Subscribe(&a, &Listener::OnValue);
  auto owned = std::make_unique<Subscription>(event->Subscribe(&a, &Listener::OnValue));
  Subscriptions list;
  list.Add(event->Subscribe(&a, &Listener::OnValue));

  event.reset();

  EXPECT_FALSE(kept.IsSubscribed());
  kept.Reset();
  owned.reset();
  list.Clear();
  // A new event may take the old one's place in memory; it must not lose handlers to them.
  Event<int> next;
  // Same object and member as the old handlers, so a leftover subscription matched by those alone
  // would take it away.
  Subscription fresh = next.Subscribe(&a, &Listener::OnValue);
  Subscription assigned = std::move(kept);
  assigned.Reset();
  next.Invoke(1);
  EXPECT_EQ(calls, Calls{"a1"});
}

TEST(Subscription, AnEventDestroyedByItsOwnHandlerFinishesThePass) {
  Calls calls;
  auto event = std::make_unique<Event<int>>();
  // The handler destroys the event that is calling it, so the pass and the running lambda must
  // outlive the Event object.
  Subscription killer = event->Subscribe([&](int v) {
    calls.push_back("killer" + std::to_string(v));
    event.reset();
  });
  Subscription after = event->Subscribe([&](int v) { calls.push_back("after" + std::to_string(v)); });

  event->Invoke(1);

  EXPECT_EQ(event, nullptr);
  EXPECT_EQ(calls, (Calls{"killer1", "after1"}));
  EXPECT_FALSE(killer.IsSubscribed());
}

TEST(Subscription, AMoveHandsTheHandlerOverAndAnAssignmentReleasesTheOldOneFirst) {
  Calls calls;
  Listener a{&calls, "a"}, b{&calls, "b"}, c{&calls, "c"};
  Event<int> event;
  Subscription moved = event.Subscribe(&a, &Listener::OnValue);
  Subscription taker(std::move(moved));
  moved.Reset();  // holds nothing any more
  EXPECT_FALSE(moved.IsSubscribed());
  EXPECT_TRUE(taker.IsSubscribed());

  // Subscribing anew over an old subscription puts the handler last, as removing and adding would.
  Subscription again = event.Subscribe(&b, &Listener::OnValue);
  Subscription other = event.Subscribe(&c, &Listener::OnValue);
  // The right side subscribes before the assignment releases the old handler; b is added after c,
  // so the order becomes a, c, b.
  again = event.Subscribe(&b, &Listener::OnValue);
  event.Invoke(1);
  EXPECT_EQ(calls, (Calls{"a1", "c1", "b1"}));

  again = Subscription();
  EXPECT_EQ(event.Count(), 2u);
  Subscription& same = taker;
  taker = std::move(same);
  EXPECT_TRUE(taker.IsSubscribed()) << "a move onto itself keeps the handler";
}

TEST(Subscription, SubscriptionsFollowTheirEventWhenTheEventIsMoved) {
  Calls calls;
  Listener a{&calls, "a"}, b{&calls, "b"};
  Event<int> first;
  Subscription onA = first.Subscribe(&a, &Listener::OnValue);
  Subscription onB = first.Subscribe(&b, &Listener::OnValue);
  Event<int> second(std::move(first));
  // onA was made by first, but its handler now lives in second, so the reset must reach it there
  // and leave b alone.
  onA.Reset();
  second.Invoke(1);
  EXPECT_EQ(calls, Calls{"b1"});

  Event<int> third;
  Subscription onThird = third.Subscribe(&a, &Listener::OnValue);
  third = std::move(second);
  EXPECT_FALSE(onThird.IsSubscribed()) << "the handlers the assignment replaced are gone";
  EXPECT_TRUE(onB.IsSubscribed());
}

TEST(Subscriptions, ReleasesEveryHandlerOnClearOrWithItsOwner) {
  Calls calls;
  Listener a{&calls, "a"}, b{&calls, "b"};
  Event<int> numbers;
  Event<int> others;
  Subscription outside = numbers.Subscribe(&b, &Listener::OnValue);
  {
    Subscriptions owner;
    owner.Add(numbers.Subscribe(&a, &Listener::OnValue)).Add(others.Subscribe(&a, &Listener::OnValue));
    EXPECT_EQ(owner.size(), 2u);
    numbers.Invoke(1);
    others.Invoke(2);
  }
  // owner has left its scope, taking its handler out of both events: 3 reaches b alone and 4
  // reaches nobody.
  numbers.Invoke(3);
  others.Invoke(4);
  Subscriptions cleared;
  cleared.Add(numbers.Subscribe(&a, &Listener::OnValue));
  cleared.Clear();
  EXPECT_TRUE(cleared.empty());
  numbers.Invoke(5);
  EXPECT_EQ(calls, (Calls{"b1", "a1", "a2", "b3", "b5"}));
}

}  // namespace
