#pragma once
// DateTime: a calendar date and time as C# has it: 100-ns ticks since 0001-01-01 00:00:00, a
// kind (unspecified, UTC, local), and the invariant "G" text "MM/dd/yyyy HH:mm:ss".
#include <compare>
#include <cstdint>
#include <string>

namespace engine {

enum class DateTimeKind { Unspecified, Utc, Local };

class DateTime {
 public:
  static constexpr int64_t TicksPerMillisecond = 10'000;
  static constexpr int64_t TicksPerSecond = 10'000'000;
  static constexpr int64_t TicksPerDay = 864'000'000'000;
  static constexpr int64_t MinTicks = 0;
  static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
  static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;

  DateTime() = default;  // MinValue
  // Throws std::out_of_range outside [MinTicks, MaxTicks] (C#'s ArgumentOutOfRangeException).
  explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
  // Throws std::out_of_range for a date that does not exist.
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
           DateTimeKind kind = DateTimeKind::Unspecified);

  static DateTime MinValue() { return DateTime(); }
  static DateTime MaxValue() { return DateTime(MaxTicks); }
  static DateTime UnixEpoch() { return DateTime(UnixEpochTicks, DateTimeKind::Utc); }
  static DateTime UtcNow();  // from the engine's clock (Time::UtcNowMilliseconds)

  // Proleptic Gregorian calendar. Throw std::out_of_range for a year outside 1..9999 (and a
  // month outside 1..12).
  static bool IsLeapYear(int year);
  static int DaysInMonth(int year, int month);

  int64_t Ticks() const { return _ticks; }
  DateTimeKind Kind() const { return _kind; }
  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  int Millisecond() const;
  int DayOfYear() const;  // 1..366

  // Throw std::out_of_range when the result leaves the representable range.
  DateTime AddTicks(int64_t ticks) const;
  DateTime AddMilliseconds(double milliseconds) const;
  DateTime AddSeconds(double seconds) const;
  DateTime AddDays(double days) const;

  // "G" in the invariant culture: "MM/dd/yyyy HH:mm:ss".
  std::string ToString() const;
  // Milliseconds since 1970-01-01 00:00:00 (negative before).
  int64_t ToUnixTimeMilliseconds() const;

  auto operator<=>(const DateTime& other) const { return _ticks <=> other._ticks; }
  bool operator==(const DateTime& other) const { return _ticks == other._ticks; }

 private:
  int64_t _ticks = 0;
  DateTimeKind _kind = DateTimeKind::Unspecified;
};

}  // namespace engine
