// Attribution killed between two commits: once marked as updated, the answer's values are kept.
#include <gtest/gtest.h>

#include "engine/prefs/PlayerPrefs.h"
#include "framework/service/KesGm.h"
#include "framework/service/KesGmConfig.h"
#include "framework/service/KesGmReporting.h"
#include "tests/framework/service/CommitKillTest.h"

namespace sc::test {
namespace {

using framework::KesGm;

class ReportingKillTest : public CommitKillTest {
 protected:
  static bool AttributionMarked() {
    return engine::PlayerPrefs::GetInt("gmIsAttributionUpdated", 0) == 1;
  }
  // The handshake done and the attribution asked for until the service's answer is kept.
  bool Attribute() {
    StartClientAs(KillGameId, {});
    if (!StepUntil([] { return KesGm::IsInitialized(); }, 10))
      return false;
    if (!AttributionMarked())
      KesGm::Reporting()->UpdatePlayerAttribution();
    return StepUntil(AttributionMarked, 10);
  }
};

TEST_F(ReportingKillTest, AttributionMarkedAsUpdatedKeepsTheAnswersValues) {
  const auto conversion = [] {
    engine::PlayerPrefs::SetString("gmConversionData",
                                   R"({"media_source":"facebook","campaign":"spring",)"
                                   R"("adgroup":"g1","af_ad":"c1"})");
    return true;
  };
  const auto attribute = [this] { return Attribute(); };
  const auto kept = [] {
    if (!AttributionMarked())
      return;
    EXPECT_EQ(engine::PlayerPrefs::GetString("gmRefSource"), "facebook");
    EXPECT_EQ(engine::PlayerPrefs::GetString("gmRefCampaign"), "spring");
    EXPECT_EQ(engine::PlayerPrefs::GetString("gmRefAdGroup"), "g1");
    EXPECT_EQ(engine::PlayerPrefs::GetString("gmRefCreative"), "c1");
  };
  KillAtEveryCommit(conversion, attribute, attribute, kept, kept);
}

}  // namespace
}  // namespace sc::test
