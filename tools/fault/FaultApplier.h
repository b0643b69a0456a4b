#pragma once
// FaultApplier: what a fault does to one request of an httplib server, the same in every
// stand-in, and the admin endpoint that sets the fault.
//
// Rules:
// - Apply answers for the fault and returns false (the request is not to be handled), or
//   returns true: after a "delay" whose client is still connected, and for a mode it does not
//   know (the stand-in's own, e.g. gm-service's "code", applied before it is asked).
//   "refuse": the connection is shut down without a byte of answer. "delay": waits delayMs;
//   when the client has closed its connection meanwhile the request is dropped unanswered.
//   "timeout": holds the request until the client closes or Release(), then drops it.
//   "error500": status 500, text. "garbage": status 200, an HTML page. "status": that status,
//   a JSON error body, Retry-After when the fault has retryAfter.
// - A request's socket is found among the process's open sockets by its address pair (the
//   HTTP library does not hand it out); without it the answer is broken off after its headers.
// - Release() wakes every held request (a stopping server); Open() lets requests be held again.
// - ServeFaultAdmin routes POST /admin/fault (the fault's JSON, see Fault.h; {"mode":"none"}
//   clears): 200 {"ok":true}, 400 {"error":"<the first problem>"}, 403 for a peer that is not
//   loopback.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

#include "tools/fault/ClientSocket.h"
#include "tools/fault/Fault.h"
#include "tools/fault/FaultInjector.h"

namespace tools {

class FaultApplier {
 public:
  using Clock = std::chrono::steady_clock;

  bool Apply(const Fault& fault, const httplib::Request& request, httplib::Response& response);
  void Open();
  void Release();

  // Shuts the request's connection down unanswered (or breaks the answer off).
  static void DropWithoutAnswer(const ClientSocket& socket, httplib::Response& response);
  static ClientSocket SocketOf(const httplib::Request& request);

 private:
  // Waits until `until` (forever when unset) while the client stays; whether it stayed.
  bool Hold(const ClientSocket& socket, std::optional<Clock::time_point> until);

  std::mutex _mutex;
  std::condition_variable _wake;
  bool _releasing = false;
};

bool IsLoopback(const std::string& address);

void ServeFaultAdmin(httplib::Server& http, FaultInjector& faults, FaultRules rules);

}  // namespace tools
