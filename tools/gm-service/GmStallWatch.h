#pragma once
// GmStallWatch: lets go of connections that hold a server thread without ever finishing a
// request (a client dripping a byte now and then defeats the per-read time-out), so that a few
// such clients cannot take every worker.
//
// Rules:
// - Between Start(localPort) and Stop() a background thread looks at the accepted connections
//   every SweepInterval; one that has had no request reach its handler for `limit` since it
//   was first seen or since its last handled request is shut down. A connection whose request
//   is being handled (between Began and Ended for its client port) is never touched. A
//   connection it shut down is never handled: the kernel still hands over what it had
//   buffered, but Began refuses a request read from it, so its client, which saw the close,
//   never has something stored that it was not told about.
// - MakeRoom(limit), called as each connection is accepted, before it takes a worker: while
//   more than `limit` connections are open, the one idle longest (no request in its handler;
//   idle since its last handled request or since it was first seen) is shut down, the newest
//   last; so stalled connections cannot keep a fresh client waiting, and when every other one
//   is being handled the new one is closed at once.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace tools {

class ClientSocket;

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
  // Whether the request on this connection is to be handled: not when the watch shut the
  // connection down (the request was read from what it had buffered), nor without a peer.
  bool Began(const std::string& remoteAddr, int remotePort);
  void Ended(int remotePort);
  void MakeRoom(size_t limit);

 private:
  void Sweep(int localPort);
  // When the connection was first seen, recording it as seen `now` when it is new.
  Clock::time_point FirstSeen(uint64_t identity, Clock::time_point now);
  // The last time the connection on `remotePort` was seen or had a request handled.
  Clock::time_point LastActive(int remotePort, Clock::time_point firstSeen) const;
  void ShutDown(const ClientSocket& socket, uint64_t identity);

  const Clock::duration _limit;
  std::mutex _mutex;
  std::condition_variable _wake;
  bool _stopping = false;
  std::thread _thread;
  std::atomic<int> _localPort{-1};
  std::map<int, int> _busy;                     // client port -> requests in their handler
  std::map<int, Clock::time_point> _handled;    // client port -> last request handled
  std::map<uint64_t, Clock::time_point> _seen;  // connection -> first seen
  std::map<int, uint64_t> _shut;                // client port -> connection shut down here
};

}  // namespace tools
