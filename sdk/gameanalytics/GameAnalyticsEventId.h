#pragma once
// GameAnalyticsEventId: the collector's rule for design-event ids, checked before an event is
// queued (an id it refuses would be set aside by the service after waiting in the outbox).
//
// Rule: one to five parts joined by ':', each 1..64 characters of A-Z a-z 0-9, white space and
// - _ . ( ) ! ?
#include <optional>
#include <string>
#include <string_view>

namespace sdk {

struct GameAnalyticsEventId {
  static constexpr size_t MaxParts = 5;
  static constexpr size_t MaxPartLength = 64;
  // Why the collector would refuse `id`, or nothing when it takes it.
  static std::optional<std::string> Problem(std::string_view id);
};

}  // namespace sdk
