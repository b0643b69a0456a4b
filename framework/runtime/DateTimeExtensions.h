#pragma once
// DateTimeExtensions: Unix timestamps to engine::DateTime.
//
// Rules:
// - The 32-bit form counts seconds, the 64-bit form milliseconds (pass an int64_t).
// - A timestamp <= 0 gives DateTime::MinValue() (0001-01-01 00:00:00, kind unspecified); a
//   positive one gives 1970-01-01 00:00:00 UTC plus the timestamp, kind UTC.
// - A timestamp past 9999-12-31 throws std::out_of_range, as C#'s DateTime does.
#include <cstdint>

#include "engine/time/DateTime.h"

namespace framework {

class DateTimeExtensions {
 public:
  DateTimeExtensions() = delete;

  static engine::DateTime FromUnixTimestamp(int32_t timestamp);
  static engine::DateTime FromUnixTimestamp(int64_t timestamp);
};

}  // namespace framework
