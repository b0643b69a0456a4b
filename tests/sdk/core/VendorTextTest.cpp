#include <gtest/gtest.h>

#include "sdk/core/OsVersion.h"
#include "sdk/core/UrlText.h"
#include "sdk/core/UtcTimestamp.h"

namespace {

TEST(OsVersionTest, KernelReleasesBecomeTheServicesForm) {
  const std::pair<const char*, const char*> rows[] = {
      {"6.1.0-18-amd64", "linux 6.1.0"},
      {"6.1.0", "linux 6.1.0"},
      {"5.15.167.4-microsoft-standard-WSL2", "linux 5.15.167"},
      {"4.19", "linux 4.19"},
      {"6", "linux 6"},
      {"123456.1.0", "linux 12345"},
      {"6.1.", "linux 6.1"},
      {"", "linux 0"},
      {"generic", "linux 0"},
  };
  for (const auto& [release, text] : rows)
    EXPECT_EQ(sdk::OsVersion::FromRelease(release), text) << release;
  EXPECT_EQ(sdk::OsVersion::Current().rfind("linux ", 0), 0u);
}

TEST(UtcTimestampTest, WritesMillisecondsInUtc) {
  const std::pair<int64_t, const char*> rows[] = {
      {0, "1970-01-01 00:00:00.000"},
      {1798718400250, "2026-12-31 12:00:00.250"},
      {951782400999, "2000-02-29 00:00:00.999"},
      {-1, "1969-12-31 23:59:59.999"},
      {1709251199001, "2024-02-29 23:59:59.001"},
      {4107542400000, "2100-03-01 00:00:00.000"},
      {253402300799999, "9999-12-31 23:59:59.999"},
      {253402300800000, "10000-01-01 00:00:00.000"},
      {-2208988799500, "1900-01-01 00:00:00.500"},
      {-62167219200000, "0000-01-01 00:00:00.000"},
  };
  for (const auto& [ms, text] : rows)
    EXPECT_EQ(sdk::UtcTimestamp(ms), text) << ms;
}

TEST(UrlTextTest, EncodesAllButUnreservedAndDecodesQueries) {
  EXPECT_EQ(sdk::UrlText::Encode("aZ09-._~"), "aZ09-._~");
  EXPECT_EQ(sdk::UrlText::Encode("a b/c?d&e=f%\xc3\xa9"), "a%20b%2Fc%3Fd%26e%3Df%25%C3%A9");
  const std::pair<const char*, std::optional<std::string>> rows[] = {
      {"a+b%20c", "a b c"},  {"%C3%a9", "\xc3\xa9"}, {"", ""},
      {"%", std::nullopt},   {"%4", std::nullopt},   {"ab%4", std::nullopt},
      {"%zz", std::nullopt},
  };
  for (const auto& [text, decoded] : rows)
    EXPECT_EQ(sdk::UrlText::DecodeQueryPart(text), decoded) << text;
}

}  // namespace
