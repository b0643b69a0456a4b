#pragma once
// GameAnalyticsRules: the collector's checks of one event: the default annotations every event
// carries and the fields of its category (user, session_end, design, business, progression,
// resource, error), plus the "event_uuid" every client event carries.
//
// Rules: Errors lists each broken rule as {"error_type": ..., "path": "/<field>"}, in field
// order; empty for a valid event. error_type is "missing_field", "invalid_type",
// "pattern_mismatch", "out_of_range", "too_long" or "not_allowed" (a value outside a list).
#include <nlohmann/json.hpp>

namespace tools::GameAnalyticsRules {

nlohmann::json Errors(const nlohmann::json& event);

}  // namespace tools::GameAnalyticsRules
