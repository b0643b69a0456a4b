#pragma once
// Fault: one injected failure of a local stand-in service, as set through its POST /admin/fault.
//
// Rules:
// - Modes every stand-in applies the same way (see FaultApplier.h): "none" (no fault), "refuse"
//   (the connection is shut down without a byte of answer), "delay" (answered after delayMs),
//   "timeout" (never answered), "error500", "garbage" (status 200, a body that is not JSON),
//   "status" (that HTTP status, with Retry-After: retryAfter seconds when retryAfter is set).
//   A stand-in may add its own (gm-service's "code": a ServerReturnCode in a 200 answer).
// - FromJson takes an object with "mode" (one of the stand-in's FaultRules::modes) and the
//   optional "share" (0..1: the part of requests hit), "delayMs" (0..600000), "endpoints" (names
//   from FaultRules::endpoints; empty = every endpoint), "seed" (the generator's, >= 0), and only
//   where the stand-in takes the mode that reads them "serverReturnCode" (non-zero, "code") and
//   "status" (400..599) with "retryAfter" (0..86400 s, "status"). Any other field, or a bad
//   value, names the first problem in `error` and leaves `out` as it was.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tools {

// What one stand-in takes: its modes ("none" first) and the endpoint names a fault may list
// (the first is the example the messages give).
struct FaultRules {
  std::vector<std::string> modes;
  std::vector<std::string> endpoints;
};

struct Fault {
  std::string mode = "none";
  double share = 1.0;
  int delayMs = 0;
  int serverReturnCode = 1;
  int status = 500;
  int retryAfter = -1;  // seconds; negative: no Retry-After header
  std::vector<std::string> endpoints;
  uint64_t seed = 1;

  static bool FromJson(const nlohmann::json& json, const FaultRules& rules, Fault& out,
                       std::string& error);
};

}  // namespace tools
