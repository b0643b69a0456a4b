#include "sdk/core/UtcTimestamp.h"

#include <fmt/format.h>

#include <chrono>
#include <ctime>
#include <iterator>

namespace sdk {

namespace {

constexpr int64_t UtcTimestampFirstDay = -719528;  // 0000-01-01
constexpr int64_t UtcTimestampLastDay = 2932896;   // 9999-12-31

void UtcTimestampDigits(char* at, int64_t value, int width) {
  for (int i = width - 1; i >= 0; --i) {
    at[i] = char('0' + value % 10);
    value /= 10;
  }
}

}  // namespace

// Written digit by digit from the civil calendar: each engine-analytics event on the frame makes
// one, and formatting seven fields took longer than the rest of the event.
void AppendUtcTimestamp(std::string& out, int64_t unixMs) {
  // Floor division: a time before the epoch still gives a valid millisecond field.
  int64_t seconds = unixMs / 1000;
  int64_t millis = unixMs % 1000;
  if (millis < 0) {
    millis += 1000;
    --seconds;
  }
  int64_t days = seconds / 86400;
  int64_t secondOfDay = seconds % 86400;
  if (secondOfDay < 0) {
    secondOfDay += 86400;
    --days;
  }
  // Years 0000-9999; any other goes the C library's way, as it always did.
  if (days < UtcTimestampFirstDay || days > UtcTimestampLastDay) {
    const std::time_t whole = std::time_t(seconds);
    std::tm parts{};
    gmtime_r(&whole, &parts);
    fmt::format_to(std::back_inserter(out), "{:04}-{:02}-{:02} {:02}:{:02}:{:02}.{:03}",
                   parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                   parts.tm_min, parts.tm_sec, millis);
    return;
  }
  const std::chrono::year_month_day date{std::chrono::sys_days(std::chrono::days(days))};
  const int year = int(date.year());
  const size_t at = out.size();
  out += "0000-00-00 00:00:00.000";
  char* text = out.data() + at;
  UtcTimestampDigits(&text[0], year, 4);
  UtcTimestampDigits(&text[5], unsigned(date.month()), 2);
  UtcTimestampDigits(&text[8], unsigned(date.day()), 2);
  UtcTimestampDigits(&text[11], secondOfDay / 3600, 2);
  UtcTimestampDigits(&text[14], secondOfDay / 60 % 60, 2);
  UtcTimestampDigits(&text[17], secondOfDay % 60, 2);
  UtcTimestampDigits(&text[20], millis, 3);
}

std::string UtcTimestamp(int64_t unixMs) {
  std::string text;
  AppendUtcTimestamp(text, unixMs);
  return text;
}

}  // namespace sdk
