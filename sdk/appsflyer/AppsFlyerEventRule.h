#pragma once
// AppsFlyerEventRule: what the in-app event API takes, checked before an event is queued: custom
// names of 1..45 characters without the reserved "af_" prefix, white space or a leading " = + -;
// values of at most 1000 characters; a request body of at most 1 KB.
#include <optional>
#include <string>
#include <string_view>

#include "sdk/api/EventParams.h"

namespace sdk {

struct AppsFlyerEventRule {
  static constexpr size_t MaxNameLength = 45;
  static constexpr size_t MaxValueLength = 1000;
  static constexpr size_t MaxBodyBytes = 1024;

  static std::optional<std::string> NameProblem(std::string_view name);
  static std::optional<std::string> ValuesProblem(const StringParams& values);
};

}  // namespace sdk
