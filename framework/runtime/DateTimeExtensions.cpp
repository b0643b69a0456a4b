#include "framework/runtime/DateTimeExtensions.h"

namespace framework {

engine::DateTime DateTimeExtensions::FromUnixTimestamp(int32_t timestamp) {
  if (timestamp <= 0)
    return engine::DateTime::MinValue();
  return engine::DateTime::UnixEpoch().AddSeconds(timestamp);
}

engine::DateTime DateTimeExtensions::FromUnixTimestamp(int64_t timestamp) {
  if (timestamp <= 0)
    return engine::DateTime::MinValue();
  // Exact: every millisecond count inside the representable range fits a double.
  return engine::DateTime::UnixEpoch().AddMilliseconds(double(timestamp));
}

}  // namespace framework
