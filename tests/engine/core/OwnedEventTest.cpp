#include "engine/core/OwnedEvent.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <concepts>
#include <string>
#include <vector>

namespace {

using engine::OwnedEvent;
using engine::Subscription;
using ::testing::ElementsAre;

// An owner that raises its public event only from what happens to it.
class Counter {
 public:
  OwnedEvent<Counter, int> Changed;
  void Set(int value) { Changed(value); }
  void SetByInvoke(int value) { Changed.Invoke(value); }
  void Forget() { Changed.Clear(); }
};

template <class E>
concept Raisable = requires(E& event) {
  event(1);
};
template <class E>
concept Invokable = requires(E& event) {
  event.Invoke(1);
};
template <class E>
concept Clearable = requires(E& event) {
  event.Clear();
};
template <class E>
concept Subscribable = requires(E& event) {
  {
    event.Add([](int) {})
    } -> std::same_as<Subscription>;
  event.AddOnce([](int) {});
  event.count();
};

using CounterEvent = OwnedEvent<Counter, int>;
static_assert(Subscribable<CounterEvent>, "anyone subscribes");
static_assert(!Raisable<CounterEvent>, "only the owner raises");
static_assert(!Invokable<CounterEvent>, "only the owner raises");
static_assert(!Clearable<CounterEvent>, "only the owner drops the subscribers");
// The plain event stays raised by whoever holds it.
static_assert(Raisable<engine::Event<int>> && Invokable<engine::Event<int>>);

class OwnedEventTest : public ::testing::Test {
 protected:
  Counter counter;
  std::vector<std::string> calls;
  auto Record(std::string name) {
    return [this, name](int value) { calls.push_back(name + std::to_string(value)); };
  }
};

TEST_F(OwnedEventTest, TheOwnersRaiseReachesSubscribersInAddOrder) {
  Subscription a = counter.Changed.Add(Record("a"));
  Subscription b = counter.Changed.Add(Record("b"));
  counter.Set(1);
  counter.SetByInvoke(2);
  EXPECT_THAT(calls, ElementsAre("a1", "b1", "a2", "b2"));
}

TEST_F(OwnedEventTest, ARaiseUsesTheHandlersAsTheyWereWhenItBegan) {
  Subscription late;
  Subscription b;
  Subscription a = counter.Changed.Add([&](int value) {
    calls.push_back("a" + std::to_string(value));
    b.Remove();  // removed during the raise: still called in it
    if (!late.connected())
      late = counter.Changed.Add(Record("late"));  // added during the raise: not called in it
  });
  b = counter.Changed.Add(Record("b"));
  counter.Set(1);
  counter.Set(2);
  EXPECT_THAT(calls, ElementsAre("a1", "b1", "a2", "late2"));
}

TEST_F(OwnedEventTest, AddOnceRemoveAndClearKeepTheirMeaning) {
  counter.Changed.AddOnce(Record("once"));
  Subscription kept = counter.Changed.Add(Record("kept"));
  Subscription removed = counter.Changed.Add(Record("removed"));
  counter.Changed.Remove(removed);
  counter.Set(1);
  counter.Set(2);
  EXPECT_EQ(counter.Changed.count(), 1u);
  counter.Forget();
  counter.Set(3);
  EXPECT_THAT(calls, ElementsAre("once1", "kept1", "kept2"));
  EXPECT_TRUE(counter.Changed.empty());
}

TEST_F(OwnedEventTest, AHandlerMayDestroyTheOwnerThatIsRaising) {
  // Runs under ASan: the raise must not touch the freed owner's handler list.
  auto* owner = new Counter();
  Subscription deleter = owner->Changed.Add([&](int value) {
    calls.push_back("deleter" + std::to_string(value));
    delete owner;
    owner = nullptr;
  });
  Subscription after = owner->Changed.Add(Record("after"));
  owner->Set(4);
  EXPECT_EQ(owner, nullptr);
  EXPECT_THAT(calls, ElementsAre("deleter4", "after4"));
  EXPECT_FALSE(after.connected());
}

}  // namespace
