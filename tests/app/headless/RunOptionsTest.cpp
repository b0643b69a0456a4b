#include <gtest/gtest.h>
#include <CLI/CLI.hpp>

#include <string>
#include <vector>

#include "app/headless/RunOptions.h"

namespace app {
namespace {

// Parses like main does; returns CLI11's exit code (0 when accepted).
int Parse(std::vector<std::string> args, RunOptions& options) {
  CLI::App cli{"test"};
  options.AddTo(cli);
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    cli.parse(reversed);
  } catch (const CLI::ParseError& error) {
    return error.get_exit_code();
  }
  return 0;
}

TEST(RunOptionsTest, DefaultsWithoutArguments) {
  RunOptions options;
  ASSERT_EQ(Parse({}, options), 0);
  EXPECT_EQ(options.levels, 6);
  EXPECT_EQ(options.seed, 1u);
  EXPECT_FLOAT_EQ(options.skill, 0.8f);
  EXPECT_FALSE(options.dataDir.has_value());
  EXPECT_EQ(options.resourceRoot, "");
  EXPECT_FALSE(options.realTime);
  EXPECT_FALSE(options.trace);
  EXPECT_FALSE(options.verbose);
  EXPECT_FALSE(options.headless);
  EXPECT_DOUBLE_EQ(options.maxSeconds, 300);
  EXPECT_FALSE(options.exitAtStart);
  EXPECT_FALSE(options.utcStartMilliseconds.has_value());
}

TEST(RunOptionsTest, EveryOptionIsRead) {
  RunOptions options;
  ASSERT_EQ(Parse({"--headless", "--levels", "3", "--seed", "42", "--skill", "0.25", "--data-dir",
                   "/tmp/sc", "--resources", "/tmp/res", "--real-time", "--trace", "--verbose",
                   "--max-seconds", "12.5", "--exit-at-start"},
                  options),
            0);
  EXPECT_TRUE(options.headless);
  EXPECT_EQ(options.levels, 3);
  EXPECT_EQ(options.seed, 42u);
  EXPECT_FLOAT_EQ(options.skill, 0.25f);
  EXPECT_EQ(options.dataDir, "/tmp/sc");
  EXPECT_EQ(options.resourceRoot, "/tmp/res");
  EXPECT_TRUE(options.realTime);
  EXPECT_TRUE(options.trace);
  EXPECT_TRUE(options.verbose);
  EXPECT_DOUBLE_EQ(options.maxSeconds, 12.5);
  EXPECT_TRUE(options.exitAtStart);
}

TEST(RunOptionsTest, AnEmptyDataDirIsKeptAsGivenForTheRunnerToRefuse) {
  RunOptions options;
  ASSERT_EQ(Parse({"--data-dir", ""}, options), 0);
  ASSERT_TRUE(options.dataDir.has_value());
  EXPECT_EQ(*options.dataDir, "");
}

TEST(RunOptionsTest, UtcStartIsAnIso8601UtcTime) {
  RunOptions options;
  ASSERT_EQ(Parse({"--utc-start", "2026-01-01T00:00:00Z"}, options), 0);
  EXPECT_EQ(options.utcStartMilliseconds, 1767225600000);
  EXPECT_EQ(ParseUtcStart("1970-01-01T00:00:00Z"), 0);
  EXPECT_EQ(ParseUtcStart("2024-02-29T23:59:59Z"), 1709251199000);
  for (const char* bad : {"2026-13-01T00:00:00Z", "2026-02-30T00:00:00Z", "2025-02-29T12:00:00Z",
                          "2026-01-01T24:00:00Z", "2026-01-01 00:00:00Z", "2026-01-01T00:00:00",
                          "2026-01-01T00:00:00+01:00", "2026-1-1T0:0:0Z", "1969-12-31T23:59:59Z",
                          "2026-01-01T00:00:00Zx", "", "yesterday"})
    EXPECT_FALSE(ParseUtcStart(bad).has_value()) << bad;
}

TEST(RunOptionsTest, SkillBoundsAreAccepted) {
  for (const char* skill : {"0", "1"}) {
    RunOptions options;
    EXPECT_EQ(Parse({"--skill", skill}, options), 0) << skill;
  }
}

TEST(RunOptionsTest, OutOfRangeOrMalformedValuesAreRefused) {
  const std::vector<std::vector<std::string>> refused = {
      {"--skill", "1.5"},
      {"--skill", "-0.1"},
      {"--levels", "0"},
      {"--levels", "-2"},
      {"--levels", "many"},
      {"--seed", "x"},
      {"--max-seconds", "0"},
      {"--no-such-option"},
      {"--utc-start", "2026-02-30T00:00:00Z"},
      {"--utc-start", "now"},
      {"--real-time", "--utc-start", "2026-01-01T00:00:00Z"},
  };
  for (const auto& args : refused) {
    RunOptions options;
    EXPECT_NE(Parse(args, options), 0) << args.front() << " " << args.back();
  }
}

}  // namespace
}  // namespace app
