#pragma once
// HttpSender: the outbox worker's libcurl multi handle. Calls run side by side; the worker sleeps
// in Wait() (curl's poll) until a transfer moves, the time-out passes, or another thread calls
// Wakeup() (a new event was queued, the outbox is stopping).
//
// Rules:
// - Start() never blocks. A URL that engine::UrlPolicy refuses completes at the next Wait() with
//   status 0 and error "Insecure URL refused", before anything is sent.
// - Each call's timeoutSeconds bounds the whole transfer (status 0, curl's time-out text). TLS
//   peers and host names are verified; redirects are not followed; loopback skips any proxy.
// - An answer body over MaxAnswerBytes fails the call: status 0, error "Answer too large".
// - A Retry-After header in delta seconds fills retryAfterSeconds; the date form is ignored.
// - Abort() and the destructor drop every call in flight; their ids never complete.
// - One thread (the worker) uses it; Wakeup() may be called from any thread.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "sdk/core/HttpCall.h"

namespace sdk {

class HttpSender {
 public:
  static constexpr size_t MaxAnswerBytes = size_t(1) << 20;
  using CallId = uint64_t;
  struct Done {
    CallId id = 0;
    HttpAnswer answer;
  };

  HttpSender();
  ~HttpSender();
  HttpSender(const HttpSender&) = delete;
  HttpSender& operator=(const HttpSender&) = delete;

  CallId Start(HttpCall call);
  // Waits up to `milliseconds` for activity (or a Wakeup), then returns the calls that ended.
  std::vector<Done> Wait(int milliseconds);
  void Wakeup();
  void Abort();
  size_t inFlight() const { return _transfers.size() + _refused.size(); }

  // A Retry-After header's delta-seconds value; nothing for other headers or forms.
  static std::optional<double> ParseRetryAfter(std::string_view headerLine);

 private:
  struct Transfer;
  void Remove(Transfer& transfer);

  void* _multi = nullptr;
  CallId _nextId = 1;
  std::vector<std::unique_ptr<Transfer>> _transfers;
  std::vector<Done> _refused;
};

}  // namespace sdk
