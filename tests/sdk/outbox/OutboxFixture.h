#pragma once
// Shared pieces of the outbox tests: a channel that sends every offered event as one JSON array,
// a loopback service that answers as a test scripts it, and the file read back with SQL.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/prefs/SqliteDatabase.h"
#include "engine/prefs/SqliteStatement.h"
#include "sdk/core/Channel.h"
#include "sdk/outbox/Outbox.h"
#include "sdk/outbox/OutboxStore.h"
#include "tests/support/TempDir.h"

namespace sc::test {

// What the service answers to one call.
struct OutboxReply {
  int status = 200;
  std::string body = "{}";
  std::string retryAfter;  // the Retry-After header, when not empty
};

// One call as the service received it.
struct OutboxReceived {
  std::string path;
  std::vector<std::string> uuids;
};

class OutboxTestServer {
 public:
  using Script = std::function<OutboxReply(const OutboxReceived&)>;

  OutboxTestServer() {
    _server.Post(R"(/.*)", [this](const httplib::Request& request, httplib::Response& response) {
      OutboxReceived received{request.path, {}};
      const auto json = nlohmann::json::parse(request.body, nullptr, false);
      if (json.is_array())
        for (const auto& event : json)
          received.uuids.push_back(event.value("uuid", ""));
      Script script;
      {
        std::unique_lock lock(_mutex);
        _received.push_back(received);
        _changed.notify_all();
        // A held service never answers until the test lets it go.
        _changed.wait(lock, [&] { return !_holding; });
        script = _script;
      }
      const OutboxReply reply = script ? script(received) : OutboxReply{};
      response.status = reply.status;
      if (!reply.retryAfter.empty())
        response.set_header("Retry-After", reply.retryAfter);
      response.set_content(reply.body, "application/json");
    });
    _server.set_tcp_nodelay(true);
    _port = _server.bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server.listen_after_bind(); });
    // stop() before the loop runs would be lost and the destructor would wait for ever.
    while (!_server.is_running())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~OutboxTestServer() {
    Release();
    _server.stop();
    _thread.join();
  }

  std::string url() const { return "http://127.0.0.1:" + std::to_string(_port); }
  void SetScript(Script script) {
    std::lock_guard lock(_mutex);
    _script = std::move(script);
  }
  // Every call answers `reply`.
  void AnswerAll(OutboxReply reply) {
    SetScript([reply](const OutboxReceived&) { return reply; });
  }
  void Hold() {
    std::lock_guard lock(_mutex);
    _holding = true;
  }
  void Release() {
    std::lock_guard lock(_mutex);
    _holding = false;
    _changed.notify_all();
  }
  std::vector<OutboxReceived> received() const {
    std::lock_guard lock(_mutex);
    return _received;
  }
  size_t calls() const { return received().size(); }
  // Waits (real time, bounded) until `count` calls arrived; false if they did not.
  bool WaitForCalls(size_t count, std::chrono::milliseconds max = std::chrono::seconds(10)) {
    std::unique_lock lock(_mutex);
    return _changed.wait_for(lock, max, [&] { return _received.size() >= count; });
  }

 private:
  httplib::Server _server;
  int _port = 0;
  mutable std::mutex _mutex;
  std::condition_variable _changed;
  Script _script;
  bool _holding = false;
  std::vector<OutboxReceived> _received;
  std::thread _thread;
};

// What a TestChannel saw, shared with the test (the outbox owns the channel).
struct TestChannelLog {
  std::mutex mutex;
  std::vector<std::vector<std::string>> offered;  // the UUIDs each Next() was offered
  std::vector<std::vector<int>> attempts;         // their attempts
};

// Sends the offered events as one JSON array [{"uuid","payload"}]; a 4xx body {"invalid":[...]}
// names refused events. With `handshake`, first sends a call of its own to /init.
class TestChannel final : public sdk::Channel {
 public:
  struct Setup {
    std::string name = "test";
    std::string url;
    double interval = 1;
    size_t maxEvents = 100;
    size_t flushCount = SIZE_MAX;
    bool handshake = false;

    static Setup Make(std::string name, std::string url = "") {
      Setup setup;
      setup.name = std::move(name);
      setup.url = std::move(url);
      return setup;
    }
    Setup& Interval(double seconds) { return interval = seconds, *this; }
    Setup& MaxEvents(size_t count) { return maxEvents = count, *this; }
    Setup& FlushCount(size_t count) { return flushCount = count, *this; }
    Setup& Handshake() { return handshake = true, *this; }
  };
  TestChannel(Setup setup, std::shared_ptr<TestChannelLog> log)
      : _setup(std::move(setup)), _log(std::move(log)), _handshakeDone(!_setup.handshake) {}

  std::string_view Name() const override { return _setup.name; }
  double FlushInterval() const override { return _setup.interval; }
  size_t FlushCount() const override { return _setup.flushCount; }
  size_t MaxEvents() const override { return _setup.maxEvents; }

  std::optional<sdk::ChannelCall> Next(std::span<const sdk::OutboxEvent> waiting,
                                       int64_t) override {
    {
      std::lock_guard lock(_log->mutex);
      auto& uuids = _log->offered.emplace_back();
      auto& attempts = _log->attempts.emplace_back();
      for (const auto& event : waiting) {
        uuids.push_back(event.uuid);
        attempts.push_back(event.attempts);
      }
    }
    if (_setup.url.empty())
      return std::nullopt;
    sdk::ChannelCall call;
    call.http.timeoutSeconds = 5;
    if (!_handshakeDone) {
      call.http.url = _setup.url + "/init";
      call.http.body = "{}";
      return call;
    }
    if (waiting.empty())
      return std::nullopt;
    nlohmann::json body = nlohmann::json::array();
    for (const auto& event : waiting)
      body.push_back({{"uuid", event.uuid}, {"payload", event.payload}});
    call.http.url = _setup.url + "/events";
    call.http.body = body.dump();
    call.events = waiting.size();
    return call;
  }

  sdk::CallOutcome Answer(const sdk::ChannelCall& call, const sdk::HttpAnswer& answer,
                          std::span<const sdk::OutboxEvent>) override {
    if (call.events == 0 && answer.status >= 200 && answer.status < 300)
      _handshakeDone = true;
    if (auto common = CommonOutcome(answer))
      return *common;
    sdk::CallOutcome outcome;
    outcome.reason = std::to_string(answer.status) + " from the test service";
    const auto json = nlohmann::json::parse(answer.body, nullptr, false);
    if (json.is_object() && json.contains("invalid"))
      for (const auto& uuid : json["invalid"])
        outcome.invalid.push_back(uuid.get<std::string>());
    outcome.kind =
        outcome.invalid.empty() ? sdk::CallOutcome::Kind::Retry : sdk::CallOutcome::Kind::Rejected;
    return outcome;
  }

 private:
  Setup _setup;
  std::shared_ptr<TestChannelLog> _log;
  bool _handshakeDone;
};

// One answer of a query on the outbox file, read with a connection of the test's own.
inline std::string OutboxQuery(const std::string& path, const std::string& sql) {
  engine::SqliteDatabase::OpenError error;
  auto db = engine::SqliteDatabase::Open(path, SQLITE_OPEN_READONLY, error);
  if (!db)
    return "cannot open: " + error.message;
  engine::SqliteStatement statement(db->handle(), sql);
  if (!statement.ok() || statement.Step() != SQLITE_ROW)
    return "no answer: " + db->errorMessage();
  return statement.ColumnText(0);
}

class OutboxTest : public ::testing::Test {
 protected:
  sdk::Outbox::Options Manual() {
    sdk::Outbox::Options options;
    options.dataDir = dir.path().string();
    options.ownThread = false;
    options.clock = &clock;
    options.commitDelay = std::chrono::milliseconds(0);
    return options;
  }
  std::unique_ptr<sdk::Outbox> Open(sdk::Outbox::Options options) {
    return std::make_unique<sdk::Outbox>(std::move(options));
  }
  std::unique_ptr<sdk::Outbox> Open() { return Open(Manual()); }
  // Adds a TestChannel on the outbox and returns what it sees.
  std::shared_ptr<TestChannelLog> AddChannel(sdk::Outbox& outbox, TestChannel::Setup setup) {
    auto log = std::make_shared<TestChannelLog>();
    outbox.AddChannel(std::make_unique<TestChannel>(std::move(setup), log));
    return log;
  }
  std::string file() const { return dir.file(sdk::OutboxStore::FileName); }
  std::string Query(const std::string& sql) const { return OutboxQuery(file(), sql); }
  int64_t Rows() const { return std::stoll(Query("SELECT count(*) FROM events")); }

  TempDir dir;
  sdk::ManualOutboxClock clock;
};

}  // namespace sc::test
