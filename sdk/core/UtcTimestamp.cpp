#include "sdk/core/UtcTimestamp.h"

#include <fmt/format.h>

#include <ctime>

namespace sdk {

std::string UtcTimestamp(int64_t unixMs) {
  // Floor division: a time before the epoch still gives a valid millisecond field.
  int64_t seconds = unixMs / 1000;
  int64_t millis = unixMs % 1000;
  if (millis < 0) {
    millis += 1000;
    --seconds;
  }
  const std::time_t whole = std::time_t(seconds);
  std::tm parts{};
  gmtime_r(&whole, &parts);
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}.{:03}", parts.tm_year + 1900,
                     parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                     millis);
}

}  // namespace sdk
