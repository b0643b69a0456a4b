#include "sdk/facebook/FacebookEventName.h"

#include <fmt/format.h>

#include <array>
#include <cctype>

namespace sdk {

std::optional<std::string> FacebookEventName::Problem(std::string_view name) {
  if (name.empty())
    return "it is empty";
  if (name.size() > MaxLength)
    return fmt::format("it is longer than {} characters", MaxLength);
  const auto first = static_cast<unsigned char>(name[0]);
  if (!std::isalnum(first) && name[0] != '_')
    return "it must start with a letter, a digit or _";
  for (const char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != ' ')
      return "it holds a character outside A-Z a-z 0-9 _ - and space";
  return std::nullopt;
}

std::optional<std::string> FacebookEventName::KeyProblem(std::string_view key) {
  static constexpr std::array<std::string_view, 9> kReserved = {
      "_eventName",  "_eventName_md5",    "_logTime",
      "_valueToSum", "_event_uuid",       "_session_id",
      "_ui",         "_implicitlyLogged", "_inBackground"};
  for (const std::string_view reserved : kReserved)
    if (key == reserved)
      return "it is a key the client writes itself";
  return Problem(key);
}

}  // namespace sdk
