#include "engine/core/Event.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::Event;
using engine::Subscription;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class EventTest : public ::testing::Test {
 protected:
  Event<int> event;
  std::vector<std::string> calls;
  // A handler that records its name and the argument.
  auto Record(std::string name) {
    // The name is captured by value, so the handler outlives the call to Record, but it writes
    // through the fixture pointer and must not outlive the test. Record("a") called with 1 appends
    // "a1".
    return [this, name](int value) { calls.push_back(name + std::to_string(value)); };
  }
};

TEST_F(EventTest, CallsHandlersInAddOrderWithTheArguments) {
  Subscription a = event.Add(Record("a"));
  Subscription b = event.Add(Record("b"));
  event.Invoke(1);
  event(2);
  EXPECT_THAT(calls, ElementsAre("a1", "b1", "a2", "b2"));
  EXPECT_EQ(event.count(), 2u);
}

TEST_F(EventTest, RaiseWithoutHandlersDoesNothing) {
  EXPECT_TRUE(event.empty());
  event(1);
  Event<std::string, const std::vector<int>&> other;
  // The reference parameter binds to a temporary vector that lives until the end of this
  // statement, which is long enough for a synchronous raise.
  other("x", {1, 2});
  EXPECT_THAT(calls, IsEmpty());
}

TEST_F(EventTest, HandlerAddedDuringARaiseIsCalledFromTheNextRaiseOn) {
  std::optional<Subscription> late;
  Subscription adder = event.Add([&](int v) {
    calls.push_back("adder" + std::to_string(v));
    // The guard adds the late handler in the first raise only. Without it the second raise would
    // assign a new subscription over the old one. The optional is declared outside the lambda so
    // that the handler stays subscribed between the two raises.
    if (!late)
      late = event.Add(Record("late"));
  });
  event(1);
  event(2);
  EXPECT_THAT(calls, ElementsAre("adder1", "adder2", "late2"));
}

TEST_F(EventTest, HandlerRemovedDuringARaiseIsStillCalledInIt) {
  // Declared before the first handler so that the lambda can capture it by reference. It is filled
  // in later, yet before the first raise.
  Subscription second;
  Subscription first = event.Add([&](int v) {
    calls.push_back("first" + std::to_string(v));
    second.Remove();
  });
  second = event.Add(Record("second"));
  event(1);
  event(2);
  EXPECT_THAT(calls, ElementsAre("first1", "second1", "first2"));
}

// The handler removes its own subscription during the call, so the running closure must stay alive
// until it returns. The handler after it must still be reached in the same raise, which is why
// "after1" is expected.
TEST_F(EventTest, HandlerMayRemoveItselfWhileRunning) {
  Subscription before = event.Add(Record("before"));
  Subscription self;
  self = event.Add([&](int v) {
    calls.push_back("self" + std::to_string(v));
    self.Remove();
  });
  Subscription after = event.Add(Record("after"));
  event(1);
  event(2);
  EXPECT_THAT(calls, ElementsAre("before1", "self1", "after1", "before2", "after2"));
  EXPECT_FALSE(self.connected());
}

TEST_F(EventTest, HandlerMayDestroyTheEventThatIsRaising) {
  // Runs under ASan: the raise must not touch the freed event or its handler list.
  auto* owned = new Event<int>();
  std::vector<Subscription> subscriptions;
  subscriptions.push_back(owned->Add(Record("a")));
  subscriptions.push_back(owned->Add([&](int v) {
    calls.push_back("deleter" + std::to_string(v));
    delete owned;
    // This write reaches the local variable through the closure's captured reference, after the
    // event has been deleted. It works only because the raise keeps the handlers alive until it
    // has finished, which also lets "c7" run.
    owned = nullptr;
  }));
  subscriptions.push_back(owned->Add(Record("c")));
  owned->Invoke(7);
  EXPECT_EQ(owned, nullptr);
  EXPECT_THAT(calls, ElementsAre("a7", "deleter7", "c7"));
  for (Subscription& s : subscriptions) {
    EXPECT_FALSE(s.connected());
    s.Remove();  // harmless once the event is gone
  }
}

TEST_F(EventTest, SubscriptionsReadDisconnectedAsSoonAsTheRaisingEventIsDestroyed) {
  // The raise keeps the destroyed event's handlers alive to finish, but the event is gone for
  // its subscribers at once: nothing is connected, and removing is a no-op.
  auto* owned = new Event<int>();
  Subscription first = owned->Add([&](int) {
    delete owned;
    owned = nullptr;
  });
  Subscription second = owned->Add([&](int v) {
    calls.push_back((first.connected() ? "connected" : "gone") + std::to_string(v));
    first.Remove();
  });
  owned->Invoke(4);
  EXPECT_THAT(calls, ElementsAre("gone4"));
  EXPECT_FALSE(second.connected());
}

TEST_F(EventTest, EventReplacedByAssignmentWhileRaisingFinishesTheOldSnapshot) {
  Subscription replacer = event.Add([&](int v) {
    calls.push_back("replacer" + std::to_string(v));
    event = Event<int>();
  });
  Subscription after = event.Add(Record("after"));
  event(1);
  EXPECT_THAT(calls, ElementsAre("replacer1", "after1"));
  EXPECT_TRUE(event.empty());
  EXPECT_FALSE(after.connected());
  Subscription fresh = event.Add(Record("fresh"));
  event(2);
  EXPECT_THAT(calls, ElementsAre("replacer1", "after1", "fresh2"));
}

TEST_F(EventTest, OneShotHandlerMayDestroyTheEventThatIsRaising) {
  auto* owned = new Event<int>();
  // The returned subscription is not kept, and the handler still runs, so a one-shot handler does
  // not depend on its caller holding anything.
  owned->AddOnce([&](int) {
    delete owned;
    owned = nullptr;
  });
  // This second one-shot has not run when the first one deletes the event. It must still be called
  // once by the raise in progress.
  owned->AddOnce(Record("once"));
  owned->Invoke(3);
  EXPECT_EQ(owned, nullptr);
  EXPECT_THAT(calls, ElementsAre("once3"));
}

TEST_F(EventTest, NestedRaisesThatChangeTheListEachKeepTheirOwnSnapshot) {
  // Under ASan: the lists replaced while both raises run stay alive until the outer one ends.
  Subscription second;
  std::optional<Subscription> late;
  int depth = 0;
  Subscription first = event.Add([&](int v) {
    calls.push_back("first" + std::to_string(v));
    if (depth++ > 0)
      return;
    second.Remove();
    late = event.Add(Record("late"));
    event(v + 1);  // sees first and late, not second
    event.Clear();
  });
  second = event.Add(Record("second"));
  event(1);
  EXPECT_THAT(calls, ElementsAre("first1", "first2", "late2", "second1"));
  EXPECT_TRUE(event.empty());
  event(3);
  EXPECT_EQ(calls.size(), 4u);
}

TEST_F(EventTest, HandlerMayDestroyTheEventDuringANestedRaise) {
  auto* owned = new Event<int>();
  std::vector<Subscription> subscriptions;
  bool nested = false;
  subscriptions.push_back(owned->Add([&](int v) {
    calls.push_back("outer" + std::to_string(v));
    if (!nested) {
      nested = true;
      owned->Invoke(v + 1);
    }
  }));
  subscriptions.push_back(owned->Add([&](int v) {
    calls.push_back("deleter" + std::to_string(v));
    if (owned) {
      delete owned;
      owned = nullptr;
    }
  }));
  owned->AddOnce(Record("once"));
  owned->Invoke(1);
  EXPECT_EQ(owned, nullptr);
  // Both raises finish their snapshots; the one-shot handler still runs once, in the inner one.
  EXPECT_THAT(calls, ElementsAre("outer1", "outer2", "deleter2", "once2", "deleter1"));
}

TEST_F(EventTest, ThrowingHandlerInANestedRaiseEndsBothRaisesCleanly) {
  Subscription removed = event.Add(Record("removed"));
  bool nested = false;
  Subscription thrower = event.Add([&](int v) {
    if (!nested) {
      nested = true;
      event(v + 1);
      return;
    }
    removed.Remove();
    throw std::runtime_error("handler failed");
  });
  EXPECT_THROW(event(1), std::runtime_error);
  // The event is no longer raising (else its replaced lists would leak, which LeakSanitizer
  // reports): changes show at once, and a handler may remove itself again.
  Subscription self;
  self = event.Add([&](int v) {
    calls.push_back("self" + std::to_string(v));
    self.Remove();
  });
  thrower.Remove();
  event(5);
  event(6);
  EXPECT_THAT(calls, ElementsAre("removed1", "removed2", "self5"));
  EXPECT_TRUE(event.empty());
}

TEST_F(EventTest, SubscriptionUnsubscribesWhenItsScopeEnds) {
  {
    Subscription scoped = event.Add(Record("scoped"));
    EXPECT_TRUE(scoped.connected());
    event(1);
  }
  event(2);
  EXPECT_THAT(calls, ElementsAre("scoped1"));
  EXPECT_TRUE(event.empty());
}

TEST_F(EventTest, SubscriptionOutlivingTheEventIsHarmless) {
  Subscription s;
  {
    Event<int> shortLived;
    s = shortLived.Add(Record("x"));
    EXPECT_TRUE(s.connected());
  }
  EXPECT_FALSE(s.connected());
  s.Remove();
}

TEST_F(EventTest, DetachedHandlerStaysForTheEventsLife) {
  {
    Subscription s = event.Add(Record("detached"));
    // Detaching gives up ownership: the subscription reports itself as not connected, and the end
    // of its scope no longer removes the handler.
    s.Detach();
    EXPECT_FALSE(s.connected());
  }
  event(1);
  event(2);
  EXPECT_THAT(calls, ElementsAre("detached1", "detached2"));
}

TEST_F(EventTest, RemoveThroughTheEventAndClear) {
  Subscription a = event.Add(Record("a"));
  Subscription b = event.Add(Record("b"));
  event.Remove(a);
  EXPECT_FALSE(a.connected());
  event(1);
  event.Clear();
  event(2);
  EXPECT_THAT(calls, ElementsAre("b1"));
  b.Remove();  // already cleared: nothing to do
  Subscription c = event.Add(Record("c"));
  event(3);
  EXPECT_THAT(calls, ElementsAre("b1", "c3"));
}

// Each Add makes its own entry, even for equal handlers, and a subscription identifies the entry
// and not the function. Removing the first therefore leaves one "h" call for the second raise.
TEST_F(EventTest, SameHandlerAddedTwiceIsCalledTwiceAndRemovedOneAtATime) {
  auto handler = Record("h");
  Subscription first = event.Add(handler);
  Subscription second = event.Add(handler);
  event(1);
  first.Remove();
  event(2);
  EXPECT_THAT(calls, ElementsAre("h1", "h1", "h2"));
}

TEST_F(EventTest, AddOnceRunsOnceEvenWhenItRaisesTheEventAgain) {
  int depth = 0;
  event.AddOnce([&](int v) {
    calls.push_back("once" + std::to_string(v));
    // The one-shot is already used up when it raises again with 2, so only the steady handler
    // answers, giving "steady2" before the outer raise goes on to "steady1". The depth limit ends
    // the recursion should the one-shot be called again.
    if (depth++ < 3)
      event(v + 1);
  });
  Subscription steady = event.Add(Record("steady"));
  event(1);
  event(10);
  EXPECT_THAT(calls, ElementsAre("once1", "steady2", "steady1", "steady10"));
  EXPECT_EQ(event.count(), 1u);
}

TEST_F(EventTest, AddOnceRunsOnceWhenAnEarlierHandlerRaisesTheEventAgain) {
  bool raised = false;
  Subscription reraiser = event.Add([&](int v) {
    calls.push_back("reraiser" + std::to_string(v));
    if (!raised) {
      // Set before the nested raise, because that raise enters this same handler again and would
      // otherwise recurse without end.
      raised = true;
      event(v + 1);
    }
  });
  event.AddOnce(Record("once"));
  event(1);
  // The nested raise with 2 reaches the one-shot first and uses it up. The outer raise with 1 then
  // has to skip it, so there is no "once1".
  EXPECT_THAT(calls, ElementsAre("reraiser1", "reraiser2", "once2"));
}

TEST_F(EventTest, MovedSubscriptionKeepsOwningTheHandler) {
  Subscription target;
  {
    Subscription source = event.Add(Record("moved"));
    target = std::move(source);
    EXPECT_FALSE(source.connected());
    Subscription constructed(std::move(target));
    EXPECT_TRUE(constructed.connected());
    event(1);
    // Ownership has to leave the inner scope before it closes, or destroying the local
    // subscription would remove the handler and "moved2" would be missing.
    target = std::move(constructed);
  }
  event(2);
  EXPECT_TRUE(target.connected());
  target = event.Add(Record("replacement"));  // assigning over it removes the old handler
  event(3);
  EXPECT_THAT(calls, ElementsAre("moved1", "moved2", "replacement3"));
}

TEST_F(EventTest, ThrowingHandlerLeavesTheEventUsable) {
  // Under ASan this also shows that the raised list is released when a handler throws.
  Subscription thrower = event.Add([](int v) {
    if (v == 1)
      throw std::runtime_error("handler failed");
  });
  Subscription after = event.Add(Record("after"));
  // The exception reaches the caller and cuts the raise short, so the later handler logs nothing
  // for 1. With 2 nothing is thrown and both handlers run.
  EXPECT_THROW(event(1), std::runtime_error);
  event(2);
  EXPECT_THAT(calls, ElementsAre("after2"));
}

TEST_F(EventTest, EventsMoveWithTheirHandlers) {
  Subscription s = event.Add(Record("a"));
  Event<int> moved = std::move(event);
  moved(1);
  // The subscription was made through the old event object but still finds its handler in the
  // moved-to event, so the second raise logs nothing.
  s.Remove();
  moved(2);
  EXPECT_THAT(calls, ElementsAre("a1"));
}

}  // namespace
