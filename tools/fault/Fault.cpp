#include "tools/fault/Fault.h"

#include <algorithm>

namespace tools {
namespace {

constexpr int MaxDelayMs = 10 * 60 * 1000;
constexpr int MaxRetryAfterS = 24 * 60 * 60;

template <typename List>
bool Contains(const List& list, const std::string& value) {
  return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

// An integer of either signedness; a float with an integral value is not one.
bool IsWhole(const nlohmann::json& value) {
  return value.is_number_integer() || value.is_number_unsigned();
}

bool InRange(const nlohmann::json& value, int64_t low, int64_t high) {
  return IsWhole(value) && value.get<int64_t>() >= low && value.get<int64_t>() <= high;
}

std::vector<std::string> FieldsFor(const FaultRules& rules) {
  std::vector<std::string> fields = {"mode", "share", "delayMs", "endpoints", "seed"};
  if (Contains(rules.modes, "code"))
    fields.push_back("serverReturnCode");
  if (Contains(rules.modes, "status")) {
    fields.push_back("status");
    fields.push_back("retryAfter");
  }
  return fields;
}

std::string ModeProblem(const FaultRules& rules) {
  std::string text = "fault \"mode\" must be one of ";
  for (size_t i = 0; i < rules.modes.size(); ++i)
    text += (i == 0 ? "" : ", ") + rules.modes[i];
  return text;
}

// The problem with the mode-specific fields, or the empty string; fills `fault` on the way.
std::string ModeFieldsProblem(const nlohmann::json& json, Fault& fault) {
  if (json.contains("serverReturnCode")) {
    if (!json["serverReturnCode"].is_number_integer() || json["serverReturnCode"] == 0 ||
        json["serverReturnCode"].get<int64_t>() < INT32_MIN ||
        json["serverReturnCode"].get<int64_t>() > INT32_MAX)
      return "fault \"serverReturnCode\" must be a non-zero 32-bit integer";
    fault.serverReturnCode = json["serverReturnCode"].get<int>();
  }
  if (json.contains("status")) {
    if (!InRange(json["status"], 400, 599))
      return "fault \"status\" must be an HTTP status from 400 to 599";
    fault.status = json["status"].get<int>();
  }
  if (json.contains("retryAfter")) {
    if (!InRange(json["retryAfter"], 0, MaxRetryAfterS))
      return "fault \"retryAfter\" must be an integer from 0 to " + std::to_string(MaxRetryAfterS);
    fault.retryAfter = json["retryAfter"].get<int>();
  }
  return {};
}

// The first problem of the fault's JSON, or the empty string; fills `fault` on the way.
std::string Problem(const nlohmann::json& json, const FaultRules& rules, Fault& fault) {
  if (!json.is_object())
    return "fault must be a JSON object";
  const std::vector<std::string> fields = FieldsFor(rules);
  for (const auto& [key, value] : json.items())
    if (!Contains(fields, key))
      return "unknown fault field \"" + key + "\"";
  if (!json.contains("mode") || !json["mode"].is_string() ||
      !Contains(rules.modes, json["mode"].get<std::string>()))
    return ModeProblem(rules);
  fault.mode = json["mode"].get<std::string>();
  if (json.contains("share")) {
    if (!json["share"].is_number() || json["share"].get<double>() < 0 ||
        json["share"].get<double>() > 1)
      return "fault \"share\" must be a number from 0 to 1";
    fault.share = json["share"].get<double>();
  }
  if (json.contains("delayMs")) {
    if (!InRange(json["delayMs"], 0, MaxDelayMs))
      return "fault \"delayMs\" must be an integer from 0 to " + std::to_string(MaxDelayMs);
    fault.delayMs = json["delayMs"].get<int>();
  }
  if (std::string problem = ModeFieldsProblem(json, fault); !problem.empty())
    return problem;
  if (json.contains("endpoints")) {
    const std::string example = rules.endpoints.empty() ? "/" : rules.endpoints.front();
    if (!json["endpoints"].is_array())
      return "fault \"endpoints\" must be a list of paths such as \"" + example + "\"";
    for (const nlohmann::json& endpoint : json["endpoints"]) {
      if (!endpoint.is_string() || !Contains(rules.endpoints, endpoint.get<std::string>()))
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

bool Fault::FromJson(const nlohmann::json& json, const FaultRules& rules, Fault& out,
                     std::string& error) {
  Fault fault;
  error = Problem(json, rules, fault);
  if (!error.empty())
    return false;
  out = std::move(fault);
  return true;
}

}  // namespace tools
