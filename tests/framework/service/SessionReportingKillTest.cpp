// Session reporting killed between two commits: the banked seconds reach the service exactly
// once and every accepted key is acknowledged, wherever the kill falls.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/prefs/PlayerPrefs.h"
#include "framework/service/KesGm.h"
#include "framework/service/KesGmControllerBase.h"
#include "framework/service/KesGmReporting.h"
#include "framework/service/KesGmSessionReporting.h"
#include "framework/service/SentSessionData.h"
#include "tests/framework/service/CommitKillTest.h"

namespace sc::test {
namespace {

using framework::KesGm;
using framework::KesGmSessionReporting;
using framework::SentSessionDataContainer;

constexpr int BankedSeconds = 7;

class SessionReportingKillTest : public CommitKillTest {
 protected:
  // The handshake done and the reports settled: nothing banked, queued or waiting for its
  // acknowledgement. Keys left waiting by a killed run go out with the next accepted report; the
  // acknowledgement that report would start is started here instead.
  bool InitializeAndSettle() {
    StartClientAs(KillGameId, {});
    if (!StepUntil([] { return KesGm::IsInitialized(); }, 10))
      return false;
    framework::KesGmControllerBase::SetIsInitialized(true);
    KesGmSessionReporting& reporter = KesGm::Reporting()->SessionReporting();
    const auto delivered = [&reporter] {
      return !reporter.IsSessionDataUpdateInProgress() &&
             KesGmSessionReporting::SentSessionData() == KesGmSessionReporting::EmptyJson &&
             KesGmSessionReporting::Duration() == 0;
    };
    if (!StepUntil(delivered, 10))
      return false;
    if (!KesGmSessionReporting::UpdatedSessionDataKeyString().empty())
      reporter.NotifyServerWithKeys();
    return StepUntil([] { return KesGmSessionReporting::UpdatedSessionDataKeyString().empty(); },
                     10);
  }

  static SentSessionDataContainer Queued() {
    return SentSessionDataContainer::FromJsonText(KesGmSessionReporting::SentSessionData());
  }
  int ServiceSeconds() {
    int seconds = 0;
    const nlohmann::json state = ServiceState();
    for (const auto& session : state["sessions"])
      seconds += session["duration"].get<int>();
    return seconds;
  }

  std::set<std::string> Acknowledged() {
    std::set<std::string> keys;
    const nlohmann::json state = ServiceState();
    for (const auto& key : state["acknowledgedKeys"])
      keys.insert(key.get<std::string>());
    return keys;
  }

  // Right after the kill: the seconds are banked, queued or delivered, once; an accepted key is
  // still queued, waiting for its acknowledgement or acknowledged.
  void CheckEverySecondAndKeyInOnePlace() {
    const SentSessionDataContainer queued = Queued();
    const std::vector<std::string> keys = queued.Keys();
    const std::set<std::string> queuedKeys(keys.begin(), keys.end());
    int seconds = KesGmSessionReporting::Duration();
    for (const auto& entry : queued.SentImpressionDataList)
      seconds += entry.Duration;
    const std::set<std::string> acknowledged = Acknowledged();
    const std::string waiting = KesGmSessionReporting::UpdatedSessionDataKeyString();
    const nlohmann::json sessions = ServiceState()["sessions"];
    for (const auto& session : sessions) {
      const std::string key = session["key"];
      // This scenario's one entry, stored by the service and still queued, counts once.
      if (!queuedKeys.count(key))
        seconds += session["duration"].get<int>();
      EXPECT_TRUE(queuedKeys.count(key) || acknowledged.count(key) ||
                  waiting.find(key) != std::string::npos)
          << "accepted, then forgotten: " << key;
    }
    EXPECT_EQ(seconds, BankedSeconds)
        << "banked " << KesGmSessionReporting::Duration() << ", queued " << queued.ToJsonText()
        << ", delivered " << sessions.dump();
  }

  // After the restart: the time was delivered once, its key acknowledged, nothing left over.
  void CheckDeliveredOnceAndAcknowledged() {
    const nlohmann::json sessions = ServiceState()["sessions"];
    EXPECT_EQ(ServiceSeconds(), BankedSeconds) << sessions.dump();
    const std::set<std::string> acknowledged = Acknowledged();
    for (const auto& session : sessions)
      EXPECT_EQ(acknowledged.count(session["key"].get<std::string>()), 1u)
          << "never acknowledged: " << session["key"];
    EXPECT_EQ(KesGmSessionReporting::Duration(), 0);
    EXPECT_TRUE(Queued().SentImpressionDataList.empty());
  }
};

// A run left 7 s banked; this one queues them, has them accepted and acknowledges the key.
TEST_F(SessionReportingKillTest, BankedTimeIsCountedOnceAndItsKeyAcknowledged) {
  const auto bank = [] {
    KesGmSessionReporting::SetDuration(BankedSeconds);
    return true;
  };
  const auto run = [this] { return InitializeAndSettle(); };
  KillAtEveryCommit(
      bank, run, run, [this] { CheckEverySecondAndKeyInOnePlace(); },
      [this] { CheckDeliveredOnceAndAcknowledged(); });
}

}  // namespace
}  // namespace sc::test
