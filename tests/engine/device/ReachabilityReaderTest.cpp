// ReachabilityReader: the reachability read on a worker at an interval, read back from the
// frame thread without waiting.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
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

TEST_F(ReachabilityReaderTest, ReadsAtOnceThenEveryIntervalWithTheFactsItWasMadeWith) {
  Write("proc/net/route", std::string(ReaderRouteHeader) + ReaderDefaultRoute);
  Write("sys/class/net/eth0/flags", "0x1003\n");
  Write("sys/class/net/eth0/operstate", "up\n");
  std::optional<ReachabilityReader> reader;
  reader.emplace(NetworkReachability::NotReachable, std::chrono::milliseconds(1));
  // Facts pointing elsewhere afterwards are not the reader's.
  engine::DeviceFacts elsewhere = facts;
  elsewhere.procRoot = dir.file("missing");
  engine::DeviceFacts::Set(elsewhere);
  ASSERT_TRUE(ReadsEnded(*reader, 1));
  EXPECT_EQ(reader->Latest(), NetworkReachability::ReachableViaLocalAreaNetwork);

  // The interface goes down: a read that starts after the change sees it.
  Write("sys/class/net/eth0/operstate", "down\n");
  ASSERT_TRUE(ReadsEnded(*reader, reader->ReadCount() + 2));
  EXPECT_EQ(reader->Latest(), NetworkReachability::NotReachable);
  reader.reset();  // stops and joins the worker
}

TEST_F(ReachabilityReaderTest, LatestIsTheInitialValueUntilTheFirstReadEnds) {
  // A long interval: the one read at the start, and a destructor that does not wait for it.
  ReachabilityReader reader(NetworkReachability::ReachableViaLocalAreaNetwork,
                            std::chrono::hours(1));
  if (reader.ReadCount() == 0) {
    EXPECT_EQ(reader.Latest(), NetworkReachability::ReachableViaLocalAreaNetwork);
  }
  ASSERT_TRUE(ReadsEnded(reader, 1));
  EXPECT_EQ(reader.Latest(), NetworkReachability::NotReachable);  // no route table
  EXPECT_EQ(reader.ReadCount(), 1);
}

}  // namespace
}  // namespace sc::test
