#include "sdk/core/Channel.h"

#include <fmt/format.h>

namespace sdk {

std::optional<CallOutcome> Channel::CommonOutcome(const HttpAnswer& answer) {
  using Kind = CallOutcome::Kind;
  const long status = answer.status;
  auto outcome = [&](Kind kind, std::string reason) {
    CallOutcome result;
    result.kind = kind;
    result.reason = std::move(reason);
    if (status == 429 || status == 503)
      result.retryAfterSeconds = answer.retryAfterSeconds;
    return result;
  };
  if (status == 0)
    return outcome(Kind::Retry, "no answer: " + answer.error);
  if (status >= 200 && status < 300)
    return outcome(Kind::Delivered, fmt::format("{}", status));
  if (status == 408 || status == 429 || status >= 500)
    return outcome(Kind::Retry, fmt::format("{} from the service", status));
  if (status == 413)
    return outcome(Kind::Split, "413: the body is too large");
  if (status == 401 || status == 403)
    return outcome(Kind::Pause, fmt::format("{}: the service refuses the keys", status));
  if (status >= 400)
    return std::nullopt;
  return outcome(Kind::Retry, fmt::format("unexpected status {}", status));
}

CallOutcome Channel::Unacknowledged(const HttpAnswer& answer) {
  CallOutcome outcome;
  outcome.kind = CallOutcome::Kind::Retry;
  outcome.reason = fmt::format("{} without the service's acknowledgement", answer.status);
  return outcome;
}

}  // namespace sdk
