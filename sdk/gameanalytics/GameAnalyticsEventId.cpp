#include "sdk/gameanalytics/GameAnalyticsEventId.h"

#include <fmt/format.h>

namespace sdk {
namespace {

// The collector's character class; \s there is JavaScript's, of which ASCII ids meet these.
bool IsEventIdCharacter(char c) {
  // ASCII letters and digits: the C locale's isalnum, without a call per character.
  const char lower = char(c | 0x20);
  if ((c >= '0' && c <= '9') || (lower >= 'a' && lower <= 'z'))
    return true;
  switch (c) {
    case ' ':
    case '\t':
    case '\n':
    case '\r':
    case '\f':
    case '\v':
    case '-':
    case '_':
    case '.':
    case '(':
    case ')':
    case '!':
    case '?':
      return true;
    default:
      return false;
  }
}

}  // namespace

std::optional<std::string> GameAnalyticsEventId::Problem(std::string_view id) {
  if (id.empty())
    return "the id is empty";
  size_t part = 0;
  size_t start = 0;
  while (true) {
    const size_t end = std::min(id.find(':', start), id.size());
    ++part;
    if (part > MaxParts)
      return fmt::format("more than {} parts", MaxParts);
    const std::string_view text = id.substr(start, end - start);
    if (text.empty())
      return fmt::format("part {} is empty", part);
    if (text.size() > MaxPartLength)
      return fmt::format("part {} is longer than {} characters", part, MaxPartLength);
    for (const char c : text)
      if (!IsEventIdCharacter(c))
        return fmt::format("part {} holds a character outside A-Z a-z 0-9 space - _ . ( ) ! ?",
                           part);
    if (end == id.size())
      return std::nullopt;
    start = end + 1;
  }
}

}  // namespace sdk
