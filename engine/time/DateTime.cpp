/*
 * Converts between tick counts and calendar fields. Building from a date turns it into a day
 * number and then ticks; reading a field goes the other way, dates through DateFromDays and times
 * of day by division and remainder. Nothing but the ticks and the kind is stored, so each date
 * getter repeats the calendar split. The fractional Add methods round to milliseconds and end in
 * AddTicks, which checks the range.
 */
#include "engine/time/DateTime.h"

#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/time/Time.h"

namespace engine {
namespace {

constexpr int kDaysPer400Years = 146097;
constexpr int kDaysPer100Years = 36524;
constexpr int kDaysPer4Years = 1461;
constexpr int kDaysPerYear = 365;
constexpr int64_t kTicksPerMinute = 60 * DateTime::TicksPerSecond;
constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
constexpr int64_t kMillisPerDay = DateTime::TicksPerDay / DateTime::TicksPerMillisecond;
// Days from 0001-01-01 to 10000-01-01: the representable span.
constexpr int64_t kMaxMillis = (DateTime::MaxTicks + 1) / DateTime::TicksPerMillisecond;

// Entry m - 1 holds the days before month m and entry m the days up to its end, so the leading 0
// lets January use the same subtraction as the other months.
constexpr int kDaysToMonth365[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr int kDaysToMonth366[13] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};

struct DateParts {
  int year;
  int month;
  int day;
  int dayOfYear;
};

// The calendar date of a day number (0 = 0001-01-01), by 400-, 100-, 4- and 1-year cycles.
DateParts DateFromDays(int64_t days) {
  int n = int(days);
  const int y400 = n / kDaysPer400Years;
  n -= y400 * kDaysPer400Years;
  int y100 = n / kDaysPer100Years;
  // Day 146096, the last of the first cycle, divides to 4 here because the fourth century is a day
  // longer. Left at 4 it would start a fifth century; with 3 it comes out as 31 December 400.
  if (y100 == 4)  // the last day of a 400-year cycle
    y100 = 3;
  n -= y100 * kDaysPer100Years;
  const int y4 = n / kDaysPer4Years;
  n -= y4 * kDaysPer4Years;
  int y1 = n / kDaysPerYear;
  if (y1 == 4)  // the last day of a leap year
    y1 = 3;
  n -= y1 * kDaysPerYear;
  // The fourth year of a group is leap unless it closes a century (y4 is 24), and then only the
  // fourth century qualifies: 100 is not leap, 400 is.
  const bool leap = y1 == 3 && (y4 != 24 || y100 == 3);
  const int* table = leap ? kDaysToMonth366 : kDaysToMonth365;
  // No month exceeds 32 days, so n / 32 never guesses too late a month and the loop only has to
  // move forward. In a common year n = 59 guesses February, meets 59 >= 59 and steps on to 1
  // March.
  int month = (n >> 5) + 1;
  while (n >= table[month])
    ++month;
  return {y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1, month, n - table[month - 1] + 1, n + 1};
}

void CheckYear(int year) {
  if (year < 1 || year > 9999)
    throw std::out_of_range("DateTime: year must be between 1 and 9999");
}

void CheckTicks(int64_t ticks) {
  if (ticks < DateTime::MinTicks || ticks > DateTime::MaxTicks)
    throw std::out_of_range("DateTime: ticks must be between MinValue and MaxValue");
}

// C#'s (Unity's) DateTime.Add(double, scale): the value is rounded to whole milliseconds.
int64_t RoundedMillis(double value, int64_t millisPerUnit) {
  const double millis = value * double(millisPerUnit) + (value >= 0 ? 0.5 : -0.5);
  // NaN and infinity must be caught before the cast, whose result is undefined for them; the bound
  // also keeps the callers' multiplication by 10,000 inside int64_t.
  if (!std::isfinite(millis) || millis <= double(-kMaxMillis) || millis >= double(kMaxMillis))
    throw std::out_of_range("DateTime: the added value leaves the representable range");
  return int64_t(millis);
}

}  // namespace

DateTime::DateTime(int64_t ticks, DateTimeKind kind) : _ticks(ticks), _kind(kind) {
  CheckTicks(ticks);
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second,
                   DateTimeKind kind)
    : _kind(kind) {
  // Checks month and year too, so the table index below is within bounds.
  const int daysInMonth = DaysInMonth(year, month);
  if (day < 1 || day > daysInMonth)
    throw std::out_of_range("DateTime: day does not exist in that month");
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
    throw std::out_of_range("DateTime: hour, minute or second out of range");
  const int64_t y = year - 1;
  const int* table = IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
  // Whole years before this one, their leap days, the days of earlier months, then the day counted
  // from 0. For 1970-01-01, y is 1969: 718685 + 492 - 19 + 4 = 719162 days.
  const int64_t days = y * 365 + y / 4 - y / 100 + y / 400 + table[month - 1] + day - 1;
  _ticks = days * TicksPerDay + hour * kTicksPerHour + minute * kTicksPerMinute +
           second * TicksPerSecond;
}

DateTime DateTime::UtcNow() {
  return DateTime(UnixEpochTicks + Time::UtcNowMilliseconds() * TicksPerMillisecond,
                  DateTimeKind::Utc);
}

bool DateTime::IsLeapYear(int year) {
  CheckYear(year);
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DateTime::DaysInMonth(int year, int month) {
  if (month < 1 || month > 12)
    throw std::out_of_range("DateTime: month must be between 1 and 12");
  const int* table = IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
  return table[month] - table[month - 1];
}

int DateTime::Year() const {
  return DateFromDays(_ticks / TicksPerDay).year;
}
int DateTime::Month() const {
  return DateFromDays(_ticks / TicksPerDay).month;
}
int DateTime::Day() const {
  return DateFromDays(_ticks / TicksPerDay).day;
}
int DateTime::DayOfYear() const {
  return DateFromDays(_ticks / TicksPerDay).dayOfYear;
}
int DateTime::Hour() const {
  return int(_ticks / kTicksPerHour % 24);
}
int DateTime::Minute() const {
  return int(_ticks / kTicksPerMinute % 60);
}
int DateTime::Second() const {
  return int(_ticks / TicksPerSecond % 60);
}
int DateTime::Millisecond() const {
  return int(_ticks / TicksPerMillisecond % 1000);
}

DateTime DateTime::AddTicks(int64_t ticks) const {
  // Compared before adding so that the sum cannot overflow.
  if (ticks > MaxTicks - _ticks || ticks < MinTicks - _ticks)
    throw std::out_of_range("DateTime: the result leaves the representable range");
  return DateTime(_ticks + ticks, _kind);
}

DateTime DateTime::AddMilliseconds(double milliseconds) const {
  return AddTicks(RoundedMillis(milliseconds, 1) * TicksPerMillisecond);
}

DateTime DateTime::AddSeconds(double seconds) const {
  return AddTicks(RoundedMillis(seconds, 1000) * TicksPerMillisecond);
}

DateTime DateTime::AddDays(double days) const {
  return AddTicks(RoundedMillis(days, kMillisPerDay) * TicksPerMillisecond);
}

// Milliseconds and kind are left out, so different values can give the same text.
std::string DateTime::ToString() const {
  const DateParts date = DateFromDays(_ticks / TicksPerDay);
  return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", date.month, date.day, date.year, Hour(),
                     Minute(), Second());
}

int64_t DateTime::ToUnixTimeMilliseconds() const {
  // Ticks are never negative, so division floors, as C# does for dates before 1970.
  return _ticks / TicksPerMillisecond - UnixEpochTicks / TicksPerMillisecond;
}

}  // namespace engine
