// ReachabilityReader: the reachability read on a worker, asked for from the frame thread.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/device/DeviceFacts.h"
#include "engine/device/ReachabilityReader.h"
#include "tests/engine/device/DeviceFixture.h"

namespace sc::test {
namespace {

using engine::NetworkReachability;
using engine::ReachabilityReader;

constexpr const char* ReaderRouteHeader =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
constexpr const char* ReaderDefaultRoute =
    "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";

class ReachabilityReaderTest : public DeviceFixture {
 protected:
  // Waits (bounded, real time: the worker runs on its own) until `reads` reads have ended.
  static bool ReadsEnded(const ReachabilityReader& reader, int64_t reads) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (reader.ReadCount() < reads && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return reader.ReadCount() >= reads;
  }
};

TEST_F(ReachabilityReaderTest, LatestIsTheInitialValueUntilARequestedReadEnds) {
  Write("proc/net/route", std::string(ReaderRouteHeader) + ReaderDefaultRoute);
  Write("sys/class/net/eth0/flags", "0x1003\n");
  Write("sys/class/net/eth0/operstate", "up\n");
  ReachabilityReader reader(NetworkReachability::NotReachable);
  EXPECT_EQ(reader.Latest(), NetworkReachability::NotReachable);
  EXPECT_EQ(reader.ReadCount(), 0);

  reader.Request();
  ASSERT_TRUE(ReadsEnded(reader, 1));
  EXPECT_EQ(reader.Latest(), NetworkReachability::ReachableViaLocalAreaNetwork);

  // The interface goes down: the next requested read sees it.
  Write("sys/class/net/eth0/operstate", "down\n");
  reader.Request();
  ASSERT_TRUE(ReadsEnded(reader, 2));
  EXPECT_EQ(reader.Latest(), NetworkReachability::NotReachable);
}

TEST_F(ReachabilityReaderTest, TheFactsAreTakenWhenTheReadIsAskedFor) {
  Write("proc/net/route", std::string(ReaderRouteHeader) + ReaderDefaultRoute);
  ReachabilityReader reader(NetworkReachability::NotReachable);
  reader.Request();
  // Facts pointing elsewhere afterwards do not change the read already asked for.
  engine::DeviceFacts elsewhere = facts;
  elsewhere.procRoot = dir.file("missing");
  engine::DeviceFacts::Set(elsewhere);
  ASSERT_TRUE(ReadsEnded(reader, 1));
  EXPECT_EQ(reader.Latest(), NetworkReachability::ReachableViaLocalAreaNetwork);
}

}  // namespace
}  // namespace sc::test
