#pragma once
// FacebookEventName: the App Events rule for event names and parameter keys, checked before an
// event is queued: 1..40 characters of A-Z a-z 0-9 _ - and space, not starting with - or space.
// Keys the client writes itself (_eventName, _logTime, ...) are refused as parameter keys.
#include <optional>
#include <string>
#include <string_view>

namespace sdk {

struct FacebookEventName {
  static constexpr size_t MaxLength = 40;
  // Why the service would refuse `name` as an event name or parameter key, or nothing.
  static std::optional<std::string> Problem(std::string_view name);
  static std::optional<std::string> KeyProblem(std::string_view key);
};

}  // namespace sdk
