/*
 * Checks the conversion of Unix timestamps to dates. The argument's type picks the unit: int32_t
 * means seconds and int64_t milliseconds, which is why the calls spell out their types. Positive
 * values give UTC dates, zero and below give the earliest date, and values past the last date
 * throw.
 */
#include "framework/runtime/DateTimeExtensions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>

namespace framework {
namespace {

using engine::DateTime;
using engine::DateTimeKind;

// Zero is not the epoch here, and negative values don't reach back before 1970. Both give the
// minimum date, with the kind Unspecified instead of Utc.
TEST(DateTimeExtensionsTest, NonPositiveTimestampsGiveTheEarliestDate) {
  for (int32_t seconds : {0, -5, std::numeric_limits<int32_t>::min()}) {
    const DateTime date = DateTimeExtensions::FromUnixTimestamp(seconds);
    EXPECT_EQ(date, DateTime::MinValue()) << seconds;
    EXPECT_EQ(date.Kind(), DateTimeKind::Unspecified);
  }
  for (int64_t millis : {int64_t{0}, int64_t{-5}, std::numeric_limits<int64_t>::min()}) {
    const DateTime date = DateTimeExtensions::FromUnixTimestamp(millis);
    EXPECT_EQ(date, DateTime::MinValue()) << millis;
    EXPECT_EQ(date.Kind(), DateTimeKind::Unspecified);
  }
  EXPECT_EQ(DateTimeExtensions::FromUnixTimestamp(0).ToString(), "01/01/0001 00:00:00");
}

TEST(DateTimeExtensionsTest, SecondsAndMillisecondsFromTheUnixEpoch) {
  struct Case {
    DateTime date;
    const char* text;
  };
  // 86400 s and 86,400,000 ms are both one day and must give the same date.
  const Case cases[] = {
      {DateTimeExtensions::FromUnixTimestamp(int32_t{86400}), "01/02/1970 00:00:00"},
      {DateTimeExtensions::FromUnixTimestamp(int64_t{86'400'000}), "01/02/1970 00:00:00"},
      {DateTimeExtensions::FromUnixTimestamp(int32_t{1}), "01/01/1970 00:00:01"},
      {DateTimeExtensions::FromUnixTimestamp(int64_t{1}), "01/01/1970 00:00:00"},
      {DateTimeExtensions::FromUnixTimestamp(std::numeric_limits<int32_t>::max()),
       "01/19/2038 03:14:07"},
      {DateTimeExtensions::FromUnixTimestamp(int64_t{1'767'225'600'000}), "01/01/2026 00:00:00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.date.ToString(), c.text);
    EXPECT_EQ(c.date.Kind(), DateTimeKind::Utc) << c.text;
  }
  EXPECT_EQ(DateTimeExtensions::FromUnixTimestamp(int32_t{86400}), DateTime(1970, 1, 2));
  EXPECT_EQ(DateTimeExtensions::FromUnixTimestamp(int64_t{86'400'000}), DateTime(1970, 1, 2));
  // The text stops at whole seconds, so a single millisecond shows only in the ticks.
  EXPECT_EQ(DateTimeExtensions::FromUnixTimestamp(int64_t{1}).Ticks(),
            DateTime::UnixEpochTicks + DateTime::TicksPerMillisecond);
  EXPECT_EQ(DateTimeExtensions::FromUnixTimestamp(int64_t{1'767'225'600'123}).Millisecond(), 123);
}

TEST(DateTimeExtensionsTest, PastTheLastDateThrows) {
  EXPECT_THROW(DateTimeExtensions::FromUnixTimestamp(std::numeric_limits<int64_t>::max()),
               std::out_of_range);
  // The last date in whole milliseconds marks the border: this value still converts, one more
  // throws.
  const int64_t lastMillis = DateTime::MaxValue().ToUnixTimeMilliseconds();
  EXPECT_EQ(DateTimeExtensions::FromUnixTimestamp(lastMillis).ToString(), "12/31/9999 23:59:59");
  EXPECT_THROW(DateTimeExtensions::FromUnixTimestamp(lastMillis + 1), std::out_of_range);
}

}  // namespace
}  // namespace framework
