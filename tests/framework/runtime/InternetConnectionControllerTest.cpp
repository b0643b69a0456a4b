#include "framework/runtime/InternetConnectionController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/device/Application.h"
#include "engine/time/Time.h"
#include "framework/runtime/CoroutineController.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/OwnedEventTestSeams.h"

using sc::test::RaiseForTest;

namespace framework {
namespace {

using engine::NetworkReachability;

// Key of the polling routine in the coroutine registry, used to tell whether polling is on.
constexpr const char* kRoutineKey = "InternetConnectionControllerCheckRoutine";

class InternetConnectionControllerTest : public sc::test::EngineTest {
 protected:
  // The reset comes first because it drops the subscribers of StatusChanged; done after Add, it
  // would leave `statuses` empty for good.
  void SetUp() override {
    InternetConnectionController::ResetStaticState();
    InternetConnectionController::SetReachabilitySource([this] {
      ++reads;
      return reachability;
    });
    subscription = InternetConnectionController::StatusChanged.Add(
        [this](bool hasConnection) { statuses.push_back(hasConnection); });
  }
  // A reset keeps the reachability source, so that is removed separately. It captures this fixture
  // and must not be called once the fixture is gone.
  void TearDown() override {
    InternetConnectionController::ResetStaticState();
    InternetConnectionController::SetReachabilitySource(nullptr);
  }

  // Tests start offline unless they change this before Initialize.
  NetworkReachability reachability = NetworkReachability::NotReachable;
  int reads = 0;
  std::vector<bool> statuses;
  engine::Subscription subscription;
};

// The first read happens inside Initialize and raises the event before it returns; no frame has
// run here.
TEST_F(InternetConnectionControllerTest, StartingOnlineRaisesTrueWithinInitialize) {
  reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  InternetConnectionController::Initialize();
  EXPECT_EQ(statuses, std::vector<bool>{true});
  EXPECT_TRUE(InternetConnectionController::HasConnection());
  EXPECT_EQ(InternetConnectionController::InternetReachability(),
            NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_TRUE(CoroutineController::IsCoroutineRunning(kRoutineKey));
}

// The status starts as false, so finding no network is no flip, neither at once nor in the polls
// of the next three seconds.
TEST_F(InternetConnectionControllerTest, StartingOfflineRaisesNothing) {
  InternetConnectionController::Initialize();
  Seconds(3);
  EXPECT_TRUE(statuses.empty());
  EXPECT_FALSE(InternetConnectionController::HasConnection());
  EXPECT_EQ(InternetConnectionController::InternetReachability(),
            NetworkReachability::NotReachable);
}

TEST_F(InternetConnectionControllerTest, OnlyTheFirstInitializeHasAnEffect) {
  InternetConnectionController::Initialize();
  InternetConnectionController::Initialize();
  // One read from the first call and none from the second.
  EXPECT_EQ(reads, 1);
  Frames(1);  // the keyed routine's first check
  EXPECT_EQ(reads, 2);
  EXPECT_EQ(CoroutineController::Coroutines().count(kRoutineKey), 1u);
}

// The count stands at 2 after the read in Initialize and the routine's first check. From there
// each second adds one: 3 after one second, 6 after three more.
TEST_F(InternetConnectionControllerTest, PollsOncePerSecondOfRealTime) {
  InternetConnectionController::Initialize();
  Frames(1);
  ASSERT_EQ(reads, 2);
  Seconds(1.0);
  EXPECT_EQ(reads, 3);
  Seconds(3.0);
  EXPECT_EQ(reads, 6);
}

TEST_F(InternetConnectionControllerTest, PollsInRealTimeWhileTheGameIsPaused) {
  InternetConnectionController::Initialize();
  engine::Time::SetTimeScale(0);
  reachability = NetworkReachability::ReachableViaCarrierDataNetwork;
  // Slightly longer than the one-second interval, so at least one poll sees the new value even
  // though game time stands still.
  Seconds(1.1);
  EXPECT_EQ(statuses, std::vector<bool>{true});
}

TEST_F(InternetConnectionControllerTest, LosingAndRegainingTheNetworkRaiseOnceEach) {
  reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  InternetConnectionController::Initialize();
  Seconds(2);
  // Drops the true raised by starting online, leaving only what the changes below cause.
  statuses.clear();

  reachability = NetworkReachability::NotReachable;
  Seconds(1.1);
  EXPECT_EQ(statuses, std::vector<bool>{false});
  EXPECT_FALSE(InternetConnectionController::HasConnection());
  // Further polls read the same value and must not raise it again.
  Seconds(3);
  EXPECT_EQ(statuses, std::vector<bool>{false});

  reachability = NetworkReachability::ReachableViaCarrierDataNetwork;
  Seconds(1.1);
  Seconds(3);
  EXPECT_EQ(statuses, (std::vector<bool>{false, true}));
  EXPECT_TRUE(InternetConnectionController::HasConnection());
}

// Moving from carrier data to a local network updates the stored kind, but both count as
// connected, so the event isn't raised a second time.
TEST_F(InternetConnectionControllerTest, SwitchingBetweenReachableKindsKeepsTheStatus) {
  reachability = NetworkReachability::ReachableViaCarrierDataNetwork;
  InternetConnectionController::Initialize();
  reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  Seconds(1.1);
  EXPECT_EQ(InternetConnectionController::InternetReachability(),
            NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_EQ(statuses, std::vector<bool>{true});
}

TEST_F(InternetConnectionControllerTest, SettingTheReachabilityDrivesTheFlag) {
  struct Case {
    NetworkReachability value;
    std::vector<bool> raisedSoFar;
  };
  // Each row lists everything raised up to that point, not just by that row. A repeated value or a
  // change between reachable kinds leaves the list as it was.
  const std::vector<Case> cases = {
      {NetworkReachability::NotReachable, {}},
      {NetworkReachability::ReachableViaCarrierDataNetwork, {true}},
      {NetworkReachability::ReachableViaCarrierDataNetwork, {true}},
      {NetworkReachability::ReachableViaLocalAreaNetwork, {true}},
      {NetworkReachability::NotReachable, {true, false}},
      {NetworkReachability::ReachableViaLocalAreaNetwork, {true, false, true}},
  };
  for (const Case& c : cases) {
    InternetConnectionController::SetInternetReachability(c.value);
    EXPECT_EQ(InternetConnectionController::InternetReachability(), c.value);
    EXPECT_EQ(statuses, c.raisedSoFar);
  }
}

TEST_F(InternetConnectionControllerTest, SettingTheFlagRaisesOnlyOnAFlip) {
  // No flip, since the status is false to begin with; the first event comes from the next call.
  InternetConnectionController::SetHasConnection(false);
  InternetConnectionController::SetHasConnection(true);
  InternetConnectionController::SetHasConnection(true);
  InternetConnectionController::SetHasConnection(false);
  EXPECT_EQ(statuses, (std::vector<bool>{true, false}));
}

// When online, the action runs inside the call and is not kept, so losing and regaining the
// connection doesn't run it again.
TEST_F(InternetConnectionControllerTest, DoAfterConnectionAvailableRunsAtOnceWhenOnline) {
  InternetConnectionController::SetHasConnection(true);
  int runs = 0;
  InternetConnectionController::DoAfterConnectionAvailable([&] { ++runs; });
  EXPECT_EQ(runs, 1);
  InternetConnectionController::SetHasConnection(false);
  InternetConnectionController::SetHasConnection(true);
  EXPECT_EQ(runs, 1);
}

// Actions that wait run in the order in which they were added, and once only: the second return of
// the network finds none left.
TEST_F(InternetConnectionControllerTest, DoAfterConnectionAvailableWaitsForTheFirstTrue) {
  std::vector<std::string> order;
  InternetConnectionController::DoAfterConnectionAvailable([&] { order.push_back("first"); });
  InternetConnectionController::DoAfterConnectionAvailable([&] { order.push_back("second"); });
  InternetConnectionController::Initialize();
  Seconds(2);
  EXPECT_TRUE(order.empty());

  reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  Seconds(1.1);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));

  reachability = NetworkReachability::NotReachable;
  Seconds(1.1);
  reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  Seconds(1.1);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
}

TEST_F(InternetConnectionControllerTest, AFalseStatusKeepsTheActionWaiting) {
  int runs = 0;
  InternetConnectionController::DoAfterConnectionAvailable([&] { ++runs; });
  RaiseForTest(InternetConnectionController::StatusChanged, false);
  EXPECT_EQ(runs, 0);
  InternetConnectionController::SetHasConnection(true);
  EXPECT_EQ(runs, 1);
}

// The inner call comes while the event is still being raised. The status must already be true by
// then, or the inner action would be left waiting instead of running at once.
TEST_F(InternetConnectionControllerTest, AnActionMayWaitAgainFromInsideItsRun) {
  std::vector<std::string> order;
  InternetConnectionController::DoAfterConnectionAvailable([&] {
    order.push_back("outer");
    // Connected by now: the inner action runs at once.
    InternetConnectionController::DoAfterConnectionAvailable([&] { order.push_back("inner"); });
  });
  InternetConnectionController::SetHasConnection(true);
  EXPECT_EQ(order, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(InternetConnectionControllerTest, ResetForgetsStateRoutineAndWaitingActions) {
  reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  InternetConnectionController::Initialize();
  // Forced offline so that the action below is kept waiting; online it would run at once and there
  // would be nothing for the reset to drop.
  InternetConnectionController::SetHasConnection(false);
  int runs = 0;
  InternetConnectionController::DoAfterConnectionAvailable([&] { ++runs; });

  InternetConnectionController::ResetStaticState();
  EXPECT_FALSE(InternetConnectionController::HasConnection());
  EXPECT_EQ(InternetConnectionController::InternetReachability(),
            NetworkReachability::NotReachable);
  EXPECT_FALSE(CoroutineController::IsCoroutineRunning(kRoutineKey));
  const int readsAtReset = reads;
  // Two seconds would bring further polls if the routine had survived the reset.
  Seconds(2);
  EXPECT_EQ(reads, readsAtReset);

  // The source is kept; StatusChanged and the waiting action are gone.
  statuses.clear();
  InternetConnectionController::Initialize();
  // Exactly one more read: the one inside Initialize, as no frame has passed yet.
  EXPECT_EQ(reads, readsAtReset + 1);
  EXPECT_TRUE(InternetConnectionController::HasConnection());
  EXPECT_TRUE(statuses.empty());
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(CoroutineController::IsCoroutineRunning(kRoutineKey));
}

// With no source set, the engine's own value is used. It depends on the machine running the test,
// so the expectations are read from the same place and not written as constants.
TEST_F(InternetConnectionControllerTest, WithoutASourceThePlatformIsRead) {
  InternetConnectionController::SetReachabilitySource(nullptr);
  InternetConnectionController::Initialize();
  EXPECT_EQ(reads, 0);
  EXPECT_EQ(InternetConnectionController::InternetReachability(),
            engine::Application::internetReachability());
  EXPECT_EQ(InternetConnectionController::HasConnection(),
            engine::Application::internetReachability() != NetworkReachability::NotReachable);
}

}  // namespace
}  // namespace framework
