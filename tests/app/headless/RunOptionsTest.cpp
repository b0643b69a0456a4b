#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/headless/CommandLine.h"
#include "app/headless/HeadlessRunner.h"
#include "app/headless/RunOptions.h"
#include "engine/device/Application.h"

namespace app {
namespace {

// Parses as main does; the exit code when the program would end there, 0 when it would run.
int Parse(std::vector<std::string> args, RunOptions& options, std::string* err = nullptr) {
  std::ostringstream out, errors;
  const std::optional<int> exitCode = ParseCommandLine(std::move(args), options, out, errors);
  if (err)
    *err = errors.str();
  return exitCode.value_or(0);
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
  // Both ends of the range are inclusive.
  for (const char* skill : {"0", "1"}) {
    RunOptions options;
    EXPECT_EQ(Parse({"--skill", skill}, options), 0) << skill;
  }
}

TEST(RunOptionsTest, NumbersAreReadInFullAtTheirBounds) {
  RunOptions options;
  ASSERT_EQ(
      Parse({"--levels", "1", "--seed", "4294967295", "--skill", "1", "--max-seconds", "1e-3"},
            options),
      0);
  EXPECT_EQ(options.levels, 1);
  EXPECT_EQ(options.seed, 4294967295u);
  EXPECT_FLOAT_EQ(options.skill, 1.0f);
  EXPECT_DOUBLE_EQ(options.maxSeconds, 0.001);
}

// Every refusal is one line naming the rule, and exit code 2 whatever CLI11's own code is.
TEST(RunOptionsTest, ARefusedValueIsOneLineAndExitTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  const std::string levels = "shapeclash: --levels must be a whole number of at least 1\n";
  const std::string seed = "shapeclash: --seed must be a whole number from 0 to 4294967295\n";
  const std::string skill = "shapeclash: --skill must be a number from 0 to 1\n";
  const std::string seconds = "shapeclash: --max-seconds must be a number of seconds above 0\n";
  const std::vector<Case> cases = {
      {{"--levels", "0"}, levels},
      {{"--levels", "abc"}, levels},
      {{"--levels", "-2"}, levels},
      {{"--levels", "2.5"}, levels},
      {{"--levels", "3x"}, levels},
      {{"--levels", "99999999999"}, levels},
      {{"--levels"}, "shapeclash: --levels: 1 required INT missing\n"},
      {{"--seed", "-1"}, seed},
      {{"--seed", "4294967296"}, seed},
      {{"--seed", "x"}, seed},
      {{"--skill", "1.5"}, skill},
      {{"--skill", "-0.1"}, skill},
      {{"--skill", "nan"}, skill},
      {{"--skill", "inf"}, skill},
      {{"--skill", ""}, skill},
      {{"--max-seconds", "0"}, seconds},
      {{"--max-seconds", "-5"}, seconds},
      {{"--max-seconds", "nan"}, seconds},
      {{"--max-seconds", "inf"}, seconds},
      {{"--max-seconds", "-inf"}, seconds},
      {{"--max-seconds", "1e999"}, seconds},
      {{"--no-such-option"},
       "shapeclash: The following argument was not expected: "
       "--no-such-option\n"},
      {{"--utc-start", "now"},
       "shapeclash: --utc-start: 'now' is not a UTC time like 2026-01-01T00:00:00Z\n"},
      {{"--real-time", "--utc-start", "2026-01-01T00:00:00Z"},
       "shapeclash: --real-time excludes --utc-start\n"},
  };
  for (const Case& c : cases) {
    RunOptions options;
    std::string err;
    EXPECT_EQ(Parse(c.args, options, &err), HeadlessRunner::ExitBadInput) << c.args.front();
    EXPECT_EQ(err, c.line) << c.args.front() << " " << c.args.back();
  }
}

TEST(RunOptionsTest, VersionPrintsTheProductVersion) {
  RunOptions options;
  std::ostringstream out, err;
  EXPECT_EQ(ParseCommandLine({"--version"}, options, out, err), HeadlessRunner::ExitOk);
  EXPECT_EQ(out.str(), "shapeclash " + engine::Application::version() + "\n");
  EXPECT_EQ(err.str(), "");
}

TEST(RunOptionsTest, HelpNamesTheEnvironmentTheFilesAndTheExitCodes) {
  RunOptions options;
  std::ostringstream out, err;
  EXPECT_EQ(ParseCommandLine({"--help"}, options, out, err), HeadlessRunner::ExitOk);
  for (const char* part :
       {"SHAPECLASH_DATA_DIR", "SHAPECLASH_GM_SETTINGS", "SHAPECLASH_GM_URL",
        "SHAPECLASH_GM_GAME_ID", "SHAPECLASH_GM_SECRET_KEY", "SHAPECLASH_RESOURCES",
        "SHAPECLASH_GM_OFF", "prefs.sqlite", "shapeclash.log", "0 done", "1 the environment",
        "2 bad input", "3 a level over", "130 SIGINT", "143 SIGTERM", "--levels INT=6"})
    EXPECT_NE(out.str().find(part), std::string::npos) << part << "\n" << out.str();
  EXPECT_EQ(err.str(), "");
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

namespace app {
namespace {

// --deeplink takes this game's links only; the refusal quotes what was given.
TEST(RunOptionsTest, DeepLinkTakesOnlyShapeClashLinks) {
  struct LinkCase {
    const char* url;
    bool taken;
  };
  for (const LinkCase& c : std::vector<LinkCase>{{"shapeclash://open?af_sub1=promo", true},
                                                 {"ShapeClash://level/3", true},
                                                 {"https://example.com/shapeclash://x", false},
                                                 {"shapeclash://", false},
                                                 {"shapeclash:open", false},
                                                 {"", false}}) {
    RunOptions options;
    std::string err;
    const int code = Parse({"--deeplink", c.url}, options, &err);
    if (c.taken) {
      EXPECT_EQ(code, 0) << c.url << ": " << err;
      EXPECT_EQ(options.deepLink, c.url);
    } else {
      EXPECT_EQ(code, HeadlessRunner::ExitBadInput) << c.url;
      EXPECT_EQ(err, std::string("shapeclash: --deeplink takes a shapeclash:// link, not '") +
                         c.url + "'\n");
      EXPECT_EQ(options.deepLink, "");
    }
  }
}

TEST(RunOptionsTest, TraceOutboxNamesTheRecordFile) {
  RunOptions options;
  ASSERT_EQ(Parse({"--trace-outbox", "/tmp/durable.txt"}, options), 0);
  EXPECT_EQ(options.traceOutbox, "/tmp/durable.txt");
  RunOptions defaults;
  ASSERT_EQ(Parse({}, defaults), 0);
  EXPECT_EQ(defaults.traceOutbox, "");
  EXPECT_EQ(defaults.deepLink, "");
}

}  // namespace
}  // namespace app
