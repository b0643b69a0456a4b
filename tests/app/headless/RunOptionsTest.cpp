/*
 * Checks how command line arguments become RunOptions: the defaults, the reading of each option,
 * and the values that are refused. The tests go through Parse, which registers the options on a
 * new CLI11 app and turns a parse error into its exit code, so a test needs only a fresh
 * RunOptions and a list of arguments.
 */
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
  // CLI11 takes the arguments of a vector from its back, so they go in reversed: {"--levels", "3"}
  // is passed as {"3", "--levels"}. The program name is left out.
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
  EXPECT_EQ(options.dataDir, "");
  EXPECT_EQ(options.resourceRoot, "");
  EXPECT_FALSE(options.realTime);
  EXPECT_FALSE(options.trace);
  EXPECT_FALSE(options.verbose);
  EXPECT_FALSE(options.headless);
  EXPECT_DOUBLE_EQ(options.maxSeconds, 300);
  EXPECT_FALSE(options.exitAtStart);
}

TEST(RunOptionsTest, EveryOptionIsRead) {
  RunOptions options;
  // Each value differs from its default, so an option that was accepted but not stored would fail
  // below.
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

TEST(RunOptionsTest, SkillBoundsAreAccepted) {
  // Both ends of the range are inclusive.
  for (const char* skill : {"0", "1"}) {
    RunOptions options;
    EXPECT_EQ(Parse({"--skill", skill}, options), 0) << skill;
  }
}

TEST(RunOptionsTest, OutOfRangeOrMalformedValuesAreRefused) {
  const std::vector<std::vector<std::string>> refused = {
      {"--skill", "1.5"},   {"--skill", "-0.1"}, {"--levels", "0"},      {"--levels", "-2"},
      {"--levels", "many"}, {"--seed", "x"},     {"--max-seconds", "0"}, {"--no-such-option"},
  };
  for (const auto& args : refused) {
    // Fresh options for each case, so no value carries over from the one before.
    RunOptions options;
    EXPECT_NE(Parse(args, options), 0) << args.front() << " " << args.back();
  }
}

}  // namespace
}  // namespace app
