#pragma once
// ReachabilityReader: reads the network reachability (ReadReachability) on a thread of its own,
// so that a periodic poll on the frame thread never waits for the files under /proc and /sys:
// three of them, 20 to 50 microseconds a time, enough to stand out of a contest frame.
//
// Rules:
// - Request() hands the facts of the moment (DeviceFacts::Current(), read on the caller's
//   thread) to the worker and returns at once; a request made while one waits replaces it.
// - Latest() is the value of the last read that ended, `initial` before the first.
// - ReadCount() counts the reads that ended (for tests). The destructor waits for a read in
//   progress and drops one that has not begun.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/device/DeviceFacts.h"
#include "engine/device/Reachability.h"

namespace engine {

class ReachabilityReader {
 public:
  explicit ReachabilityReader(NetworkReachability initial);
  ~ReachabilityReader();
  ReachabilityReader(const ReachabilityReader&) = delete;
  ReachabilityReader& operator=(const ReachabilityReader&) = delete;

  void Request();
  NetworkReachability Latest() const { return _latest.load(std::memory_order_acquire); }
  int64_t ReadCount() const { return _reads.load(std::memory_order_acquire); }

 private:
  void Loop();

  std::mutex _mutex;
  std::condition_variable _wake;
  std::optional<DeviceFacts> _request;  // guarded by _mutex
  bool _stopping = false;               // guarded by _mutex
  std::atomic<NetworkReachability> _latest;
  std::atomic<int64_t> _reads{0};
  std::thread _thread;
};

}  // namespace engine
