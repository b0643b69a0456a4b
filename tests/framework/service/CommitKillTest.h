#pragma once
// CommitKillTest: kills the client between two commits to the preferences store. For k = 1, 2,
// ... a forked child runs a scenario against a fresh store and a fresh local GM service and ends
// itself with _exit right after its k-th commit (nothing of its own runs after: no destructor, no
// open batch committed, as with SIGKILL); a second child then restarts the client on what the
// first left; this process checks the store and the service after each.
//
// A child starts from this process's memory with only the forking thread, so this process has
// no other thread at a fork: no store is open here then (its checkpoint worker would be missing)
// and the service runs in a process of its own. This process never sends a client request: its
// engine is the children's starting point.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "engine/log/LogCapture.h"
#include "engine/prefs/PlayerPrefs.h"
#include "tests/framework/service/ClientFixture.h"
#include "tests/framework/service/ServiceProcess.h"

namespace sc::test {

class CommitKillTest : public ClientFixture {
 protected:
  static constexpr int32_t KillGameId = 1001;
  static constexpr const char* KillSecretKey = "test-secret-key";
  // More commits than any scenario makes: one that never ends is a failure, not a long loop.
  static constexpr int MaxCommits = 120;
  // A part of a scenario, run in a child; false when it could not do its part.
  using Part = std::function<bool()>;

  CommitKillTest() : ClientFixture(KillGameId, KillSecretKey) {}

  void TearDown() override {
    engine::PlayerPrefs::SetCommitObserver({});
    engine::PlayerPrefs::Close();
    _service.reset();
  }

  // For every commit k of `scenario` (after `prepare`, whose commits do not count), until one
  // that it outlives: kills it there and runs `atKill` here on what it left, then runs `restart`
  // to its end and `afterRestart` here. Both checks run with the store open.
  void KillAtEveryCommit(const Part& prepare, const Part& scenario, const Part& restart,
                         const std::function<void()>& atKill,
                         const std::function<void()>& afterRestart) {
    for (int k = 1; k <= MaxCommits; ++k) {
      SCOPED_TRACE("killed after commit " + std::to_string(k));
      ASSERT_NO_FATAL_FAILURE(FreshStoreAndService(k));
      ASSERT_EQ(ThreadCount(), 1) << "a child forked now could hang on another thread's lock";
      const int first = RunInChild(k, prepare, scenario);
      ASSERT_TRUE(first == Killed || first == Finished) << "exit " << first;
      Inspect(atKill);
      const Part nothing = [] { return true; };
      ASSERT_EQ(ThreadCount(), 1);
      ASSERT_EQ(RunInChild(0, nothing, restart), Finished);
      Inspect(afterRestart);
      if (first == Finished) {
        EXPECT_GT(k, 1) << "the scenario made no commit to kill";
        return;
      }
      if (::testing::Test::HasFailure())
        return;  // the first k that breaks a rule is enough to show
    }
    FAIL() << "the scenario made more than " << MaxCommits << " commits";
  }

  // What the service holds now.
  nlohmann::json ServiceState() const { return _service->State(); }

 private:
  static constexpr const char* StoreName = "prefs.sqlite";
  static constexpr int Finished = 0;
  static constexpr int Killed = 42;
  static constexpr int PartFailed = 3;
  static constexpr unsigned ChildSeconds = 60;

  static long ThreadCount() {
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return std::distance(begin(tasks), end(tasks));
  }

  void Inspect(const std::function<void()>& check) {
    engine::PlayerPrefs::Open(dir().file(StoreName));
    check();
    engine::PlayerPrefs::Close();
  }

  void FreshStoreAndService(int k) {
    _service.reset();
    for (const char* suffix : {"", "-wal", "-shm"})
      std::filesystem::remove(dir().file(std::string(StoreName) + suffix));
    _service =
        std::make_unique<ServiceProcess>(tools::GmServiceConfig::ForGame(KillGameId, KillSecretKey),
                                         dir().file("gm-" + std::to_string(k) + ".sqlite"));
    ASSERT_TRUE(_service->running());
  }

  // The child's exit code (Finished, Killed, PartFailed), or minus the signal that ended it.
  int RunInChild(int killAt, const Part& prepare, const Part& body) {
    const pid_t child = fork();
    if (child < 0)
      return -SIGABRT;
    if (child == 0)
      RunChild(killAt, prepare, body);
    int status = 0;
    if (waitpid(child, &status, 0) != child)
      return -SIGABRT;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }

  [[noreturn]] void RunChild(int killAt, const Part& prepare, const Part& body) {
    alarm(ChildSeconds);  // a child that hangs is ended by the signal, and the test fails
    const engine::LogCapture quiet;
    StartEnvironment(_service->BaseUrl());
    if (!prepare())
      _exit(PartFailed);
    int commits = 0;
    if (killAt > 0)
      engine::PlayerPrefs::SetCommitObserver([&commits, killAt] {
        if (++commits == killAt)
          _exit(Killed);
      });
    _exit(body() ? Finished : PartFailed);
  }

  std::unique_ptr<ServiceProcess> _service;
};

}  // namespace sc::test
