#pragma once
// ReachabilityReader: reads the network reachability (ReadReachability) on a thread of its own,
// every `interval` of real time, so that a periodic poll on the frame thread never waits for the
// files under /proc and /sys (three of them, 20 to 50 microseconds a time, enough to stand out
// of a contest frame) and never wakes the worker either (a woken thread may take the frame
// thread's core on a busy machine).
//
// Rules:
// - The facts are those of the construction (DeviceFacts::Current(), read on the constructing
//   thread). The first read starts at once, then one per interval.
// - Latest() is the value of the last read that ended, `initial` before the first.
// - ReadCount() counts the reads that ended (for tests). The destructor stops the worker,
//   waiting for a read in progress.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "engine/device/DeviceFacts.h"
#include "engine/device/Reachability.h"

namespace engine {

class ReachabilityReader {
 public:
  ReachabilityReader(NetworkReachability initial, std::chrono::milliseconds interval);
  ~ReachabilityReader();
  ReachabilityReader(const ReachabilityReader&) = delete;
  ReachabilityReader& operator=(const ReachabilityReader&) = delete;

  NetworkReachability Latest() const { return _latest.load(std::memory_order_acquire); }
  int64_t ReadCount() const { return _reads.load(std::memory_order_acquire); }

 private:
  void Loop();

  const DeviceFacts _facts;
  const std::chrono::milliseconds _interval;
  std::mutex _mutex;
  std::condition_variable _wake;
  bool _stopping = false;  // guarded by _mutex
  std::atomic<NetworkReachability> _latest;
  std::atomic<int64_t> _reads{0};
  std::thread _thread;
};

}  // namespace engine
