// Level progress killed between two commits: a finished step is running, queued or delivered,
// once, wherever the kill falls, and the game start is tracked exactly when its step was kept.
#include <gtest/gtest.h>

#include <string>

#include "engine/json/JsonUtility.h"
#include "engine/prefs/PlayerPrefs.h"
#include "framework/runtime/CoroutineController.h"
#include "framework/service/KesGm.h"
#include "framework/service/KesGmGameSettings.h"
#include "framework/service/KesGmPlayerProgress.h"
#include "framework/service/ProgressRows.h"
#include "tests/framework/service/CommitKillTest.h"

namespace sc::test {
namespace {

using framework::KesGm;
using framework::KesGmPlayerProgress;

// Whether the stored dictionary under `key` holds an entry named `entry`.
bool StoredHas(const char* key, const std::string& entry) {
  const engine::Json stored =
      engine::Json::parse(engine::PlayerPrefs::GetString(key, "{}"), nullptr, false);
  if (!stored.is_object() || !stored.contains("m_keys"))
    return false;
  for (const engine::Json& name : stored["m_keys"])
    if (name == entry)
      return true;
  return false;
}

// Whether the stored list `list` (its rows) holds an entry whose Key is `entry`.
bool RowsHave(const char* list, const std::string& entry) {
  for (const framework::PlayerProgress& step : framework::ProgressRows(list, list).Read())
    if (step.Key() == entry)
      return true;
  return false;
}

// Finished and kept for delivery: in the sealed batch or waiting for the next one.
bool Queued(const std::string& entry) {
  return RowsHave(KesGmPlayerProgress::PlayerProgressKey, entry) ||
         RowsHave(KesGmPlayerProgress::WaitingPlayerProgressKey, entry);
}

class PlayerProgressKillTest : public CommitKillTest {
 protected:
  // The handshake done, `play` run, and every delivery settled.
  bool Run(bool persistent, const std::function<void(KesGmPlayerProgress&)>& play) {
    framework::KesGmGameSettings settings;
    settings.PersistentProgressEnabled = persistent;
    StartClientAs(KillGameId, settings);
    if (!StepUntil([] { return KesGm::IsInitialized(); }, 10))
      return false;
    KesGmPlayerProgress& progress = *KesGm::PlayerProgress();
    play(progress);
    return StepUntil(
        [&progress] {
          return !framework::CoroutineController::IsCoroutineRunning(
                     KesGmPlayerProgress::SendCoroutineKey) &&
                 progress.FinalizedProgress().Count() == 0 &&
                 progress.WaitingToBeSentProgress().empty();
        },
        10);
  }

  // The attempts the service holds for `stepName` with `status`.
  int Delivered(const std::string& stepName, int status) {
    const engine::Json state = ServiceState();
    int count = 0;
    for (const engine::Json& row : state["progress"])
      if (row["stepName"] == stepName && row["status"] == status)
        count += row["stepCount"].get<int>();
    return count;
  }
  static bool GameStartTracked() {
    return engine::PlayerPrefs::GetInt(KesGmPlayerProgress::GameStartKey, 0) == 1;
  }
  static int Level() { return engine::PlayerPrefs::GetInt(KesGmPlayerProgress::ProgressLevel, 1); }
};

// A fresh install whose first level starts: the game start is finished and delivered.
TEST_F(PlayerProgressKillTest, GameStartIsTrackedOnlyOnceItsStepIsKept) {
  const auto nothing = [] { return true; };
  const auto startLevel = [this] {
    return Run(false, [this](KesGmPlayerProgress& progress) {
      Seconds(2);
      progress.StartProgress();
    });
  };
  const auto restart = [this] { return Run(false, [](KesGmPlayerProgress&) {}); };
  KillAtEveryCommit(
      nothing, startLevel, restart,
      [this] {
        if (GameStartTracked()) {
          EXPECT_TRUE(Queued("GameStart1") || Delivered("GameStart", 1) == 1)
              << "tracked, but its step is gone";
        }
      },
      [this] {
        // Untracked, the next level start finishes it: it must not have been delivered yet.
        EXPECT_EQ(Delivered("GameStart", 1), GameStartTracked() ? 1 : 0)
            << ServiceState()["progress"].dump();
      });
}

// A run left L001 running (persistent mode, 4 s banked); this one resumes and wins it.
TEST_F(PlayerProgressKillTest, AFinishedStepIsRunningOrDeliveredAndPassesItsLevelOnce) {
  const auto leftRunning = [] {
    engine::PlayerPrefs::SetInt(KesGmPlayerProgress::GameStartKey, 1);
    engine::PlayerPrefs::SetString(KesGmPlayerProgress::NonFinalizedPlayerProgressKey,
                                   R"({"m_keys":["L001"],"m_values":[{"stepName":"L001",)"
                                   R"("stepCount":0,"stepDuration":4,"status":0}]})");
    return true;
  };
  const auto win = [this] {
    return Run(true, [this](KesGmPlayerProgress& progress) {
      progress.StartProgress();
      Seconds(2);
      progress.StopProgress(1);
    });
  };
  const auto restart = [this] { return Run(true, [](KesGmPlayerProgress&) {}); };
  const auto running = [] {
    return StoredHas(KesGmPlayerProgress::NonFinalizedPlayerProgressKey, "L001");
  };
  KillAtEveryCommit(
      leftRunning, win, restart,
      [&] {
        const bool finished = Queued("L0011") || Delivered("L001", 1) == 1;
        EXPECT_NE(running(), finished) << "running " << running() << ", finished " << finished;
        EXPECT_EQ(Level(), finished ? 2 : 1);
      },
      [&] {
        const int delivered = Delivered("L001", 1);
        EXPECT_EQ(delivered + (running() ? 1 : 0), 1) << ServiceState()["progress"].dump();
        EXPECT_EQ(Level(), 1 + delivered);
      });
}

}  // namespace
}  // namespace sc::test
