#pragma once
// EventParams: an event's parameters in the order the caller gave them (the design-event id and
// the reports' key order depend on it). A value may be absent, a flag, a whole or real number, or
// a text.
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace sdk {

using ParamValue = std::variant<std::monostate, bool, int64_t, double, std::string>;
using EventParams = std::vector<std::pair<std::string, ParamValue>>;
// Values the attribution service takes: texts only, in order.
using StringParams = std::vector<std::pair<std::string, std::string>>;

}  // namespace sdk
