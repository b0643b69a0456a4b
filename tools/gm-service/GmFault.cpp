#include <algorithm>

#include "tools/gm-service/GmEndpoints.h"
#include "tools/gm-service/GmJson.h"
#include "tools/gm-service/GmService.h"

namespace tools {
namespace {

// GmFaultInjector::Decide and GmService compare these names as text. A name added here without a
// branch in ApplyFault would let the request through as usual.
constexpr const char* Modes[] = {"none",    "refuse",  "delay", "error500",
                                 "timeout", "garbage", "code"};
// Keys outside this list are refused, so a misspelt "delayms" gives an error instead of a silent
// default.
constexpr const char* Fields[] = {"mode",      "share", "delayMs", "serverReturnCode",
                                  "endpoints", "seed"};
constexpr int MaxDelayMs = 10 * 60 * 1000;

template <typename List>
bool Contains(const List& list, const std::string& value) {
  return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

// The first problem of the fault's JSON, or the empty string; fills `fault` on the way.
std::string Problem(const nlohmann::json& json, GmFault& fault) {
  // The JSON is const, where reading a missing key with [] is undefined, so each read below comes
  // after a contains test.
  if (!json.is_object())
    return "fault must be a JSON object";
  for (const auto& [key, value] : json.items())
    if (!Contains(Fields, key))
      return "unknown fault field \"" + key + "\"";
  if (!json.contains("mode") || !json["mode"].is_string() ||
      !Contains(Modes, json["mode"].get<std::string>()))
    return "fault \"mode\" must be one of none, refuse, delay, error500, timeout, garbage, code";
  fault.mode = json["mode"].get<std::string>();
  if (json.contains("share")) {
    // Both ends are allowed: 0 hits no request and 1 hits every one, because draws lie in [0, 1).
    if (!json["share"].is_number() || json["share"].get<double>() < 0 ||
        json["share"].get<double>() > 1)
      return "fault \"share\" must be a number from 0 to 1";
    fault.share = json["share"].get<double>();
  }
  if (json.contains("delayMs")) {
    if (!IsInteger(json["delayMs"]) || json["delayMs"].get<int64_t>() < 0 ||
        json["delayMs"].get<int64_t>() > MaxDelayMs)
      return "fault \"delayMs\" must be an integer from 0 to " + std::to_string(MaxDelayMs);
    fault.delayMs = json["delayMs"].get<int>();
  }
  if (json.contains("serverReturnCode")) {
    // Zero is refused because it is the success code, GmHandlers::Ok. The range is tested in 64
    // bits before narrowing, as 4294967297 would otherwise become 1.
    if (!json["serverReturnCode"].is_number_integer() || json["serverReturnCode"] == 0 ||
        json["serverReturnCode"].get<int64_t>() < INT32_MIN ||
        json["serverReturnCode"].get<int64_t>() > INT32_MAX)
      return "fault \"serverReturnCode\" must be a non-zero 32-bit integer";
    fault.serverReturnCode = json["serverReturnCode"].get<int>();
  }
  if (json.contains("endpoints")) {
    if (!json["endpoints"].is_array())
      return "fault \"endpoints\" must be a list of paths such as \"/initialize\"";
    for (const nlohmann::json& endpoint : json["endpoints"]) {
      // Paths must match exactly and without the "/tracker" prefix. An empty list is accepted and
      // means all endpoints.
      if (!endpoint.is_string() || !Contains(GmEndpoints::All, endpoint.get<std::string>()))
        return "unknown endpoint " + endpoint.dump() + " in fault \"endpoints\"";
      fault.endpoints.push_back(endpoint.get<std::string>());
    }
  }
  if (json.contains("seed")) {
    const nlohmann::json& seed = json["seed"];
    if (!seed.is_number_integer() || (!seed.is_number_unsigned() && seed.get<int64_t>() < 0))
      return "fault \"seed\" must be a non-negative integer";
    fault.seed = json["seed"].get<uint64_t>();
  }
  return {};
}

}  // namespace

// Parses into a local fault, so `out` stays untouched on failure; on success `error` is left
// empty.
bool GmFault::FromJson(const nlohmann::json& json, GmFault& out, std::string& error) {
  GmFault fault;
  error = Problem(json, fault);
  if (!error.empty())
    return false;
  out = std::move(fault);
  return true;
}

}  // namespace tools
