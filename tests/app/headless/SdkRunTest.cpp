// The runner's outside-service clients, in-process: an offline run keeps every report it made
// durable in the data folder's outbox, a shapeclash:// link reaches the attribution controller
// once it has started, and an outbox record that cannot be opened stops the run before it plays.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sdk/outbox/OutboxStore.h"
#include "tests/app/headless/RunHarness.h"
#include "tests/engine/prefs/PrefsFixture.h"
#include "tests/support/BuiltProgram.h"
#include "tests/support/TempDir.h"

namespace app {
namespace {

class SdkRunTest : public ::testing::Test {
 protected:
  std::filesystem::path data() const { return _dir.path() / "data"; }
  std::string file(const std::string& name) const { return _dir.file(name); }
  std::string OutboxQuery(const std::string& sql) const {
    return sc::test::QueryText((data() / sdk::OutboxStore::FileName).string(), sql.c_str());
  }

 private:
  sc::test::TempDir _dir;
};

TEST_F(SdkRunTest, AnOfflineRunKeepsEveryRecordedReportInTheOutbox) {
  RunOptions options = test::Options(data(), 2);
  options.traceOutbox = file("durable.txt");

  const test::RunResult result = test::RunGame(options);

  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.reports.size(), 2u);
  const std::vector<std::string> recorded = test::LinesOf(sc::test::ReadFile(file("durable.txt")));
  ASSERT_FALSE(recorded.empty());
  // No service is configured: nothing left the file, and everything recorded is in it.
  EXPECT_EQ(OutboxQuery("SELECT count(*) FROM events"), std::to_string(recorded.size()));
  for (const std::string& uuid : recorded)
    EXPECT_EQ(OutboxQuery("SELECT count(*) FROM events WHERE uuid = '" + uuid + "'"), "1") << uuid;
  // Without keys Facebook is not initialized (no activation), but the custom events are kept.
  EXPECT_NE(OutboxQuery("SELECT count(*) FROM events WHERE channel = 'engineanalytics'"), "0");
  EXPECT_EQ(OutboxQuery("SELECT count(*) FROM events WHERE channel = 'facebook'"), "0");
}

TEST_F(SdkRunTest, ADeepLinkReachesTheAttributionControllerOnceItStarted) {
  RunOptions options = test::Options(data(), 1);
  options.verbose = true;  // the controller says what it heard in its debug log
  options.deepLink = "shapeclash://level?af_sub1=promo&deep_link_value=12";

  const test::RunResult result = test::RunGame(options);

  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.err.find(R"("af_sub1":"promo","deep_link_value":"12")"), std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("onAppOpenAttribution"), std::string::npos);
  EXPECT_EQ(result.err.find("before a receiver was attached"), std::string::npos) << result.err;
}

TEST_F(SdkRunTest, AnOutboxRecordThatCannotBeOpenedStopsTheRunBeforeItPlays) {
  RunOptions options = test::Options(data(), 1);
  options.traceOutbox = file("no-such-folder/durable.txt");

  const test::RunResult result = test::RunGame(options);

  EXPECT_EQ(result.exitCode, HeadlessRunner::ExitEnvironment);
  EXPECT_TRUE(result.reports.empty());
  EXPECT_EQ(result.FirstErrorLine(), "shapeclash: cannot open the outbox record " +
                                         file("no-such-folder/durable.txt") +
                                         ": No such file or directory")
      << result.err;
}

}  // namespace
}  // namespace app
