#pragma once
// ScriptedTracker: a loopback HTTP endpoint answering "/tracker/<path>" with whatever a test set,
// so the client's handling of every kind of answer can be driven exactly: any status and body,
// or no answer at all until the client gives up. Records what each request carried.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine/net/TestServer.h"

namespace sc::test {

class ScriptedTracker {
 public:
  struct Answer {
    int status = 200;
    std::string body;
    bool hang = false;  // no answer until the tracker stops
  };
  struct Received {
    std::string path;
    std::vector<std::pair<std::string, std::string>> form;  // in arrival order
    bool chunked = false;
    bool expectContinue = false;
    std::string Field(const std::string& name) const {
      for (const auto& [key, value] : form)
        if (key == name)
          return value;
      return "<absent>";
    }
    bool Has(const std::string& name) const { return Field(name) != "<absent>"; }
  };

  ScriptedTracker() {
    _server.Post(R"(/tracker(/.*))",
                 [this](const httplib::Request& request, httplib::Response& response) {
                   Handle(request, response);
                 });
    // One request per connection: a kept-alive connection would hold up the stop.
    _server.set_keep_alive_max_count(1);
    _server.set_read_timeout(0, 300000);
    _port = _server.bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server.listen_after_bind(); });
  }
  ~ScriptedTracker() {
    {
      std::lock_guard lock(_mutex);
      _stopping = true;
    }
    _released.notify_all();
    // stop() before the accept loop has started would leave it running (a failed bind starts
    // none).
    while (_port > 0 && !_server.is_running())
      std::this_thread::yield();
    _server.stop();
    _thread.join();
  }
  ScriptedTracker(const ScriptedTracker&) = delete;
  ScriptedTracker& operator=(const ScriptedTracker&) = delete;

  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(_port) + "/tracker"; }

  void SetAnswer(const std::string& path, Answer answer) {
    std::lock_guard lock(_mutex);
    _answers[path] = std::move(answer);
  }
  int Count(const std::string& path) const {
    std::lock_guard lock(_mutex);
    return CountLocked(path);
  }
  // Blocks until `n` requests to `path` have arrived (bounded by two seconds of wall time): a
  // request in flight reaches the listening thread at its own pace.
  bool WaitForCount(const std::string& path, int n) {
    std::unique_lock lock(_mutex);
    return _arrived.wait_for(lock, std::chrono::seconds(2), [&] { return CountLocked(path) >= n; });
  }
  std::vector<Received> Requests() const {
    std::lock_guard lock(_mutex);
    return _received;
  }

 private:
  int CountLocked(const std::string& path) const {
    int n = 0;
    for (const Received& r : _received)
      n += r.path == path;
    return n;
  }
  void Handle(const httplib::Request& request, httplib::Response& response) {
    Received received;
    received.path = request.matches[1];
    received.chunked = request.get_header_value("Transfer-Encoding") == "chunked";
    received.expectContinue = request.has_header("Expect");
    received.form = TestServer::Decode(request.body);
    std::unique_lock lock(_mutex);
    _received.push_back(received);
    _arrived.notify_all();
    const Answer answer = _answers.count(received.path) ? _answers[received.path] : Answer{404, ""};
    if (answer.hang) {
      _released.wait(lock, [this] { return _stopping; });
      return;
    }
    response.status = answer.status;
    response.set_content(answer.body, "application/json");
  }

  httplib::Server _server;
  int _port = 0;
  std::thread _thread;
  mutable std::mutex _mutex;
  std::condition_variable _released;
  std::condition_variable _arrived;
  bool _stopping = false;
  std::map<std::string, Answer> _answers;
  std::vector<Received> _received;
};

}  // namespace sc::test
