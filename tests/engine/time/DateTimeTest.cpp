/*
 * Tests DateTime's conversion between ticks and calendar fields, its arithmetic and its range
 * limits. A table of fixed values checks both directions, a walk over the whole calendar checks
 * the days between them, and the remaining tests cover rounding, kinds and errors. The last test
 * installs a manual clock in the engine's time state, because the current time is read from there.
 */
#include "engine/time/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/time/Clock.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

// One row pairs a tick count with the fields and text it must give. A second is 10,000,000 ticks,
// so the second row is 365 days less one second. The first of March 1900 and the 29th of February
// 2000 are both day 60 of their year, which tells a common century year from a leap one.
struct CalendarCase {
  int64_t ticks;
  int year, month, day, hour, minute, second;
  int dayOfYear;
  const char* text;
};

// Ticks computed independently (Python's proleptic Gregorian datetime).
const CalendarCase kCalendar[] = {
    {0, 1, 1, 1, 0, 0, 0, 1, "01/01/0001 00:00:00"},
    {315359990000000, 1, 12, 31, 23, 59, 59, 365, "12/31/0001 23:59:59"},
    {997056000000000, 4, 2, 29, 0, 0, 0, 60, "02/29/0004 00:00:00"},
    {31292352000000000, 100, 3, 1, 0, 0, 0, 60, "03/01/0100 00:00:00"},
    {504646416000000000, 1600, 2, 29, 12, 0, 0, 60, "02/29/1600 12:00:00"},
    {599265216000000000, 1899, 12, 31, 0, 0, 0, 365, "12/31/1899 00:00:00"},
    {599317056000000000, 1900, 3, 1, 0, 0, 0, 60, "03/01/1900 00:00:00"},
    {621355968000000000, 1970, 1, 1, 0, 0, 0, 1, "01/01/1970 00:00:00"},
    {621356832000000000, 1970, 1, 2, 0, 0, 0, 2, "01/02/1970 00:00:00"},
    {630874026150000000, 2000, 2, 29, 6, 30, 15, 60, "02/29/2000 06:30:15"},
    {631138176000000000, 2000, 12, 31, 0, 0, 0, 366, "12/31/2000 00:00:00"},
    {638447616000000000, 2024, 2, 29, 0, 0, 0, 60, "02/29/2024 00:00:00"},
    {639028224000000000, 2026, 1, 1, 0, 0, 0, 1, "01/01/2026 00:00:00"},
    {3155378975990000000, 9999, 12, 31, 23, 59, 59, 365, "12/31/9999 23:59:59"},
};

TEST(DateTimeTest, TicksAndCalendarFieldsAgreeBothWays) {
  for (const auto& c : kCalendar) {
    SCOPED_TRACE(c.text);
    const DateTime fromTicks(c.ticks);
    EXPECT_EQ(fromTicks.Year(), c.year);
    EXPECT_EQ(fromTicks.Month(), c.month);
    EXPECT_EQ(fromTicks.Day(), c.day);
    EXPECT_EQ(fromTicks.Hour(), c.hour);
    EXPECT_EQ(fromTicks.Minute(), c.minute);
    EXPECT_EQ(fromTicks.Second(), c.second);
    EXPECT_EQ(fromTicks.DayOfYear(), c.dayOfYear);
    EXPECT_EQ(fromTicks.ToString(), c.text);

    const DateTime fromFields(c.year, c.month, c.day, c.hour, c.minute, c.second);
    EXPECT_EQ(fromFields.Ticks(), c.ticks);
    // Building from fields says nothing about a time zone, so the kind is Unspecified.
    EXPECT_EQ(fromFields.Kind(), DateTimeKind::Unspecified);
  }
}

// Walks every day of the calendar: each day number must give the date that follows the previous
// one, and that date must convert back to the same day number.
TEST(DateTimeTest, EveryDayFollowsThePreviousOne) {
  // The expected date is advanced separately from the tick conversion, using only DaysInMonth, so
  // the two can be compared.
  int year = 1, month = 1, day = 1;
  int failures = 0;
  // Integer division drops the last day's time and leaves the number of that day, counted from 0,
  // so the loop includes it.
  const int64_t lastDay = DateTime::MaxTicks / DateTime::TicksPerDay;
  // Stops after five failures, so that one systematic error doesn't report millions of days.
  for (int64_t n = 0; n <= lastDay && failures < 5; ++n) {
    const DateTime t(n * DateTime::TicksPerDay);
    if (t.Year() != year || t.Month() != month || t.Day() != day ||
        DateTime(year, month, day).Ticks() != t.Ticks()) {
      ADD_FAILURE() << "day " << n << " reads " << t.ToString() << ", expected " << month << "/"
                    << day << "/" << year;
      ++failures;
    }
    // The expected date moves on even after a mismatch, so a single wrong day doesn't make the
    // following ones fail too.
    if (++day > DateTime::DaysInMonth(year, month)) {
      day = 1;
      if (++month > 12) {
        month = 1;
        ++year;
      }
    }
  }
  EXPECT_EQ(year, 10000);  // the walk ended exactly after 9999-12-31
}

TEST(DateTimeTest, LeapYearsFollowTheGregorianRule) {
  struct {
    int year;
    bool leap;
  } const cases[] = {{1, false},    {4, true},    {100, false},  {400, true},
                     {1900, false}, {2000, true}, {2023, false}, {2024, true},
                     {2100, false}, {9996, true}, {9999, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(DateTime::IsLeapYear(c.year), c.leap) << c.year;
    // February is checked along with the flag, so the two functions can't disagree about a year.
    EXPECT_EQ(DateTime::DaysInMonth(c.year, 2), c.leap ? 29 : 28) << c.year;
  }
  EXPECT_EQ(DateTime::DaysInMonth(2023, 4), 30);
  EXPECT_EQ(DateTime::DaysInMonth(2023, 12), 31);
}

TEST(DateTimeTest, MinMaxAndUnixEpoch) {
  EXPECT_EQ(DateTime().Ticks(), 0);
  EXPECT_EQ(DateTime::MinValue(), DateTime(1, 1, 1));
  EXPECT_EQ(DateTime::MinValue().ToString(), "01/01/0001 00:00:00");

  const DateTime max = DateTime::MaxValue();
  EXPECT_EQ(max.Ticks(), DateTime::MaxTicks);
  EXPECT_EQ(max.ToString(), "12/31/9999 23:59:59");
  // The text stops at whole seconds; the rest of the last second shows only here.
  EXPECT_EQ(max.Millisecond(), 999);

  const DateTime epoch = DateTime::UnixEpoch();
  // The epoch is Utc and the other side Unspecified, so equality compares the time and ignores the
  // kind.
  EXPECT_EQ(epoch, DateTime(1970, 1, 1));
  EXPECT_EQ(epoch.Kind(), DateTimeKind::Utc);
  EXPECT_EQ(epoch.ToUnixTimeMilliseconds(), 0);
  EXPECT_EQ(DateTime(2026, 1, 1).ToUnixTimeMilliseconds(), 1767225600000);
  // Before 1970 the milliseconds are floored, not truncated toward zero.
  EXPECT_EQ(epoch.AddTicks(-1).ToUnixTimeMilliseconds(), -1);
  // Year 1 begins 719162 days before 1970, and that many times 86,400,000 ms gives this value.
  EXPECT_EQ(DateTime::MinValue().ToUnixTimeMilliseconds(), -62135596800000);
}

TEST(DateTimeTest, AddKeepsKindAndRoundsToWholeMilliseconds) {
  const DateTime epoch = DateTime::UnixEpoch();
  EXPECT_EQ(epoch.AddSeconds(86400), DateTime(1970, 1, 2));
  EXPECT_EQ(epoch.AddSeconds(86400).Kind(), DateTimeKind::Utc);
  EXPECT_EQ(epoch.AddMilliseconds(86'400'000), DateTime(1970, 1, 2));
  EXPECT_EQ(epoch.AddDays(-1), DateTime(1969, 12, 31));
  EXPECT_EQ(epoch.AddDays(0.5).Hour(), 12);
  // AddTicks is exact; the rounding tested below applies to amounts given as double.
  EXPECT_EQ(epoch.AddTicks(7).Ticks(), DateTime::UnixEpochTicks + 7);

  // A millisecond is 10,000 ticks. Halves round away from zero, so 1.5 becomes 2 ms and -1.5
  // becomes -2 ms, while 0.0001 ms is dropped although it would be exactly one tick.
  struct {
    double added;
    int64_t ticks;
  } const rounding[] = {{1.4, 10'000}, {1.5, 20'000}, {-1.5, -20'000}, {0.0001, 0}};
  for (const auto& r : rounding)
    EXPECT_EQ(epoch.AddMilliseconds(r.added).Ticks() - epoch.Ticks(), r.ticks) << r.added;
}

TEST(DateTimeTest, OutOfRangeThrows) {
  EXPECT_THROW(DateTime(-1), std::out_of_range);
  EXPECT_THROW(DateTime(DateTime::MaxTicks + 1), std::out_of_range);
  EXPECT_THROW(DateTime(0, 1, 1), std::out_of_range);
  EXPECT_THROW(DateTime(10000, 1, 1), std::out_of_range);
  EXPECT_THROW(DateTime(2023, 0, 1), std::out_of_range);
  EXPECT_THROW(DateTime(2023, 13, 1), std::out_of_range);
  EXPECT_THROW(DateTime(2023, 2, 29), std::out_of_range);
  EXPECT_THROW(DateTime(2023, 4, 31), std::out_of_range);
  EXPECT_THROW(DateTime(2023, 1, 0), std::out_of_range);
  EXPECT_THROW(DateTime(2023, 1, 1, 24, 0, 0), std::out_of_range);
  EXPECT_THROW(DateTime(2023, 1, 1, 0, 60, 0), std::out_of_range);
  EXPECT_THROW(DateTime(2023, 1, 1, 0, 0, -1), std::out_of_range);
  EXPECT_THROW(DateTime::IsLeapYear(0), std::out_of_range);
  EXPECT_THROW(DateTime::DaysInMonth(2023, 13), std::out_of_range);

  // The limits themselves are valid values; one tick beyond either end throws.
  EXPECT_THROW(DateTime::MaxValue().AddTicks(1), std::out_of_range);
  EXPECT_THROW(DateTime::MinValue().AddTicks(-1), std::out_of_range);
  // The plain sum would overflow int64_t, so the range has to be checked without first adding the
  // two.
  EXPECT_THROW(DateTime::MaxValue().AddTicks(std::numeric_limits<int64_t>::max()),
               std::out_of_range);
  EXPECT_THROW(DateTime::MinValue().AddTicks(std::numeric_limits<int64_t>::min()),
               std::out_of_range);
  EXPECT_THROW(DateTime::MinValue().AddSeconds(-1), std::out_of_range);
  // About 8.64e21 ticks, more than int64_t can hold, so the double must be checked before it is
  // converted.
  EXPECT_THROW(DateTime::MinValue().AddDays(1e10), std::out_of_range);
  // Every ordered comparison with NaN is false, so a check that merely looks for too small or too
  // large would let it through.
  EXPECT_THROW(DateTime::MinValue().AddMilliseconds(std::nan("")), std::out_of_range);
  EXPECT_THROW(DateTime::MinValue().AddSeconds(std::numeric_limits<double>::infinity()),
               std::out_of_range);
  EXPECT_NO_THROW(DateTime::MaxValue().AddTicks(0));
}

TEST(DateTimeTest, UtcNowReadsTheEngineClock) {
  ManualClock clock(1.0 / 60.0, 1767225600000 /* 2026-01-01 */);
  TimeState state;
  state.clock = &clock;
  // The state and clock are locals, so the previous state is kept and put back at the end;
  // otherwise the engine would be left pointing at dead objects.
  TimeState* previous = Time::Install(&state);
  // Frame 0 begins at time 0, so the advance below shows up in UtcNow only with the next frame.
  clock.BeginFrame();
  clock.Advance(1.5);
  clock.BeginFrame();  // frame 1: 1/60 s + 1.5 s

  const DateTime now = DateTime::UtcNow();
  EXPECT_EQ(now.Kind(), DateTimeKind::Utc);
  EXPECT_EQ(now.ToString(), "01/01/2026 00:00:01");
  // 1.5 s and 1/60 s make 1516.67 ms, which rounds to 1517, while the text above shows just the
  // whole second.
  EXPECT_EQ(now.ToUnixTimeMilliseconds(), 1767225600000 + 1517);
  Time::Install(previous);
}

}  // namespace
}  // namespace engine
