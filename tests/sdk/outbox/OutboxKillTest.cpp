// What the outbox reported durable survives SIGKILL: a forked child queues events and prints one
// line per durable event (as a headless run's kill soak reads them); it is killed at a random
// moment, and the reopened file must hold every reported event exactly once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <set>

#include "tests/sdk/outbox/OutboxFixture.h"

namespace sc::test {
namespace {

// Child side: never returns.
[[noreturn]] void QueueUntilKilled(const std::string& dataDir, int outFd) {
  if (dup2(outFd, STDOUT_FILENO) < 0)
    _exit(3);
  sdk::Outbox::Options options;
  options.dataDir = dataDir;
  // Rounds add up: no event may leave through the bounds, or it would look lost.
  options.maxRows = 1000000;
  options.maxBytes = int64_t(1) << 30;
  options.onDurable = [](const sdk::DurableBatch& batch) {
    for (const auto& uuid : batch.uuids)
      std::printf("durable %s\n", uuid.c_str());
    std::fflush(stdout);
  };
  sdk::Outbox outbox(std::move(options));
  for (int i = 0;; ++i) {
    const auto priority = sdk::EventPriority(i % 3);
    if (outbox.Queue("test", "event " + std::to_string(i), priority).empty())
      _exit(4);
    if (i % 8 == 0) {
      outbox.Pump();  // once per "frame"
      usleep(200);
    }
  }
}

// Reads whole "durable <uuid>" lines until `wanted` arrived (or the child ended).
std::vector<std::string> ReadDurable(int fd, size_t wanted) {
  std::vector<std::string> uuids;
  std::string buffer;
  char chunk[4096];
  while (uuids.size() < wanted) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0)
      break;
    buffer.append(chunk, size_t(n));
    size_t end;
    while ((end = buffer.find('\n')) != std::string::npos) {
      const std::string line = buffer.substr(0, end);
      buffer.erase(0, end + 1);
      if (line.rfind("durable ", 0) == 0)
        uuids.push_back(line.substr(8));
    }
  }
  return uuids;
}

TEST(OutboxKillTest, EveryEventReportedDurableBeforeSigkillIsInTheFileExactlyOnce) {
  TempDir dir;
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<size_t> wantedLines(1, 3000);
  std::set<std::string> reported;
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      QueueUntilKilled(dir.path().string(), fds[1]);
    }
    close(fds[1]);
    const size_t wanted = wantedLines(random);
    const auto uuids = ReadDurable(fds[0], wanted);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended: " << status;
    ASSERT_GE(uuids.size(), wanted);
    reported.insert(uuids.begin(), uuids.end());

    const std::string path = dir.file(sdk::OutboxStore::FileName);
    ASSERT_EQ(OutboxQuery(path, "PRAGMA integrity_check"), "ok");
    engine::SqliteDatabase::OpenError error;
    auto db = engine::SqliteDatabase::Open(path, SQLITE_OPEN_READONLY, error);
    ASSERT_TRUE(db) << error.message;
    engine::SqliteStatement count(db->handle(), "SELECT count(*) FROM events WHERE uuid = ?");
    size_t missing = 0, doubled = 0;
    for (const auto& uuid : reported) {
      engine::StatementScope scope(count);
      count.Bind(1, std::string_view(uuid));
      ASSERT_EQ(count.Step(), SQLITE_ROW);
      missing += count.ColumnInt64(0) == 0;
      doubled += count.ColumnInt64(0) > 1;
    }
    EXPECT_EQ(missing, 0u) << "of " << reported.size();
    EXPECT_EQ(doubled, 0u);
  }
}

}  // namespace
}  // namespace sc::test
