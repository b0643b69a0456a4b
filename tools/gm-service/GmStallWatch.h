#pragma once
// GmStallWatch: lets go of connections that hold a server thread without ever finishing a
// request (a client dripping a byte now and then defeats the per-read time-out), so that a few
// such clients cannot take every worker.
//
// Rules:
// - Between Start(localPort) and Stop() a background thread looks at the accepted connections
//   every SweepInterval; one that has had no request reach its handler for `limit` since it
//   was first seen or since its last handled request is shut down. A connection whose request
//   is being handled (between Began and Ended for its client port) is never touched.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>

namespace tools {

class GmStallWatch {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr auto SweepInterval = std::chrono::milliseconds(200);

  explicit GmStallWatch(Clock::duration limit) : _limit(limit) {}
  ~GmStallWatch() { Stop(); }
  GmStallWatch(const GmStallWatch&) = delete;
  GmStallWatch& operator=(const GmStallWatch&) = delete;

  void Start(int localPort);
  void Stop();
  void Began(int remotePort);
  void Ended(int remotePort);

 private:
  void Sweep(int localPort);

  const Clock::duration _limit;
  std::mutex _mutex;
  std::condition_variable _wake;
  bool _stopping = false;
  std::thread _thread;
  std::map<int, int> _busy;                     // client port -> requests in their handler
  std::map<int, Clock::time_point> _handled;    // client port -> last request handled
  std::map<uint64_t, Clock::time_point> _seen;  // connection -> first seen
};

}  // namespace tools
