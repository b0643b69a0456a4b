#pragma once
// ParseVendorJson: a request body's JSON, discarded (is_discarded()) when it is not JSON or nests
// deeper than any vendor's payload does: writing a value out again recurses once per level, and
// bodies of a megabyte would nest deep enough to exhaust the stack.
#include <string>

#include <nlohmann/json.hpp>

namespace tools {

inline constexpr int VendorMaxJsonDepth = 32;

inline nlohmann::json ParseVendorJson(const std::string& text) {
  bool tooDeep = false;
  nlohmann::json json = nlohmann::json::parse(
      text,
      [&tooDeep](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        tooDeep = tooDeep || depth > VendorMaxJsonDepth;
        return !tooDeep;
      },
      false);
  return tooDeep ? nlohmann::json(nlohmann::json::value_t::discarded) : json;
}

}  // namespace tools
