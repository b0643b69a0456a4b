#pragma once
// HttpCall / HttpAnswer: one request to an outside service and what came back, as plain data, so
// channels build and judge calls without a network and the outbox pump sends them.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sdk {

struct HttpCall {
  std::string method = "POST";  // "GET" or "POST"
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;  // bytes as sent (already gzipped where the channel compresses)
  int timeoutSeconds = 20;
};

struct HttpAnswer {
  long status = 0;                          // the HTTP status, or 0 when no answer arrived
  std::string body;                         // the answer's body
  std::string error;                        // the transport error when status is 0
  std::optional<double> retryAfterSeconds;  // a Retry-After header in seconds (delta form)
};

}  // namespace sdk
