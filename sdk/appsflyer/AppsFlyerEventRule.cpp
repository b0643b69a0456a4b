#include "sdk/appsflyer/AppsFlyerEventRule.h"

#include <fmt/format.h>

#include <cctype>

namespace sdk {

std::optional<std::string> AppsFlyerEventRule::NameProblem(std::string_view name) {
  if (name.empty())
    return "the name is empty";
  if (name.size() > MaxNameLength)
    return fmt::format("the name is longer than {} characters", MaxNameLength);
  if (name.substr(0, 3) == "af_")
    return "the af_ prefix is reserved for the service's own events";
  for (const char c : name)
    if (std::isspace(static_cast<unsigned char>(c)) || std::iscntrl(static_cast<unsigned char>(c)))
      return "the name holds white space";
  if (name[0] == '"' || name[0] == '=' || name[0] == '+' || name[0] == '-')
    return fmt::format("the name starts with {}", name[0]);
  return std::nullopt;
}

std::optional<std::string> AppsFlyerEventRule::ValuesProblem(const StringParams& values) {
  for (const auto& [key, value] : values) {
    if (key.empty())
      return "a value has an empty key";
    if (value.size() > MaxValueLength)
      return fmt::format("the value of \"{}\" is longer than {} characters", key, MaxValueLength);
  }
  return std::nullopt;
}

}  // namespace sdk
