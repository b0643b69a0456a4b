#pragma once
// TestServer: an HTTP server on 127.0.0.1 (any free port) on its own thread, recording what it
// receives. Routes: "/echo" answers 200 with the raw body; "/status/<code>" answers that code
// with the body "status <code>"; "/hold" answers only once Release() is called. GET: "/query"
// answers the decoded query as "name=value" lines; "/status/<code>" and "/hold" as for POST.
#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace sc::test {

struct ReceivedRequest {
  std::string method;
  std::string path;
  std::string body;
  std::vector<std::pair<std::string, std::string>> fields;  // decoded, in order
  bool hasExpect = false;
  std::string transferEncoding;
  std::string contentType;
};

class TestServer {
 public:
  TestServer() {
    // Read through a content reader: the parsed-form path caps bodies at 8 KiB.
    _server.Post("/echo", [this](const httplib::Request& req, httplib::Response& res,
                                 const httplib::ContentReader& read) {
      const std::string body = RecordBody(req, read);
      res.set_content(body, "text/plain");
    });
    // Like /echo, but a short answer whatever was sent.
    _server.Post("/sink", [this](const httplib::Request& req, httplib::Response& res,
                                 const httplib::ContentReader& read) {
      RecordBody(req, read);
      res.set_content("received", "text/plain");
    });
    // An answer of N bytes, with its length declared or sent chunked without one.
    _server.Post(R"(/answer/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(std::string(std::stoul(req.matches[1].str()), 'a'), "text/plain");
    });
    _server.Post(R"(/answer-chunked/(\d+))",
                 [](const httplib::Request& req, httplib::Response& res) {
                   const size_t size = std::stoul(req.matches[1].str());
                   res.set_chunked_content_provider(
                       "text/plain", [size](size_t offset, httplib::DataSink& sink) {
                         const std::string chunk(std::min<size_t>(64 * 1024, size - offset), 'a');
                         if (!chunk.empty() && !sink.write(chunk.data(), chunk.size()))
                           return false;
                         if (offset + chunk.size() >= size)
                           sink.done();
                         return true;
                       });
                 });
    _server.Post(R"(/status/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
      Record(req, req.body);
      res.status = std::stoi(req.matches[1].str());
      res.set_content("status " + req.matches[1].str(), "text/plain");
    });
    _server.Post("/hold", [this](const httplib::Request& req, httplib::Response& res) {
      Record(req, req.body);
      std::unique_lock lock(_mutex);
      ++_held;
      _changed.notify_all();
      _changed.wait(lock, [this] { return _released; });
      res.set_content("late", "text/plain");
    });
    _server.Get("/query", [this](const httplib::Request& req, httplib::Response& res) {
      Record(req, req.body);
      std::string lines;
      for (const auto& [name, value] : req.params)
        lines += name + "=" + value + "\n";
      res.set_content(lines, "text/plain");
    });
    _server.Get(R"(/status/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
      Record(req, req.body);
      res.status = std::stoi(req.matches[1].str());
      res.set_content("status " + req.matches[1].str(), "text/plain");
    });
    _server.Get("/hold", [this](const httplib::Request& req, httplib::Response& res) {
      Record(req, req.body);
      std::unique_lock lock(_mutex);
      ++_held;
      _changed.notify_all();
      _changed.wait(lock, [this] { return _released; });
      res.set_content("late", "text/plain");
    });
    // One request per connection: a kept-alive connection would hold stop() for seconds.
    _server.set_keep_alive_max_count(1);
    _port = _server.bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server.listen_after_bind(); });
  }

  ~TestServer() {
    Release();
    // stop() before the accept loop has started would leave it running.
    while (!_server.is_running())
      std::this_thread::yield();
    _server.stop();
    _thread.join();
  }

  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + path;
  }
  int port() const { return _port; }

  std::vector<ReceivedRequest> received() const {
    std::lock_guard lock(_mutex);
    return _received;
  }
  int held() const {
    std::lock_guard lock(_mutex);
    return _held;
  }
  void Release() {
    std::lock_guard lock(_mutex);
    _released = true;
    _changed.notify_all();
  }

  // Splits a URL-encoded body into decoded fields, keeping their order.
  static std::vector<std::pair<std::string, std::string>> Decode(const std::string& body) {
    std::vector<std::pair<std::string, std::string>> fields;
    size_t start = 0;
    while (start <= body.size() && !body.empty()) {
      size_t end = body.find('&', start);
      if (end == std::string::npos)
        end = body.size();
      const std::string pair = body.substr(start, end - start);
      const size_t eq = pair.find('=');
      const std::string name = eq == std::string::npos ? pair : pair.substr(0, eq);
      const std::string value = eq == std::string::npos ? "" : pair.substr(eq + 1);
      fields.emplace_back(httplib::detail::decode_url(name, true),
                          httplib::detail::decode_url(value, true));
      start = end + 1;
    }
    return fields;
  }

 private:
  std::string RecordBody(const httplib::Request& req, const httplib::ContentReader& read) {
    std::string body;
    read([&](const char* data, size_t size) {
      body.append(data, size);
      return true;
    });
    Record(req, body);
    return body;
  }
  void Record(const httplib::Request& req, const std::string& body) {
    ReceivedRequest r;
    r.method = req.method;
    r.path = req.path;
    r.body = body;
    r.fields = Decode(body);
    r.hasExpect = req.has_header("Expect");
    r.transferEncoding = req.get_header_value("Transfer-Encoding");
    r.contentType = req.get_header_value("Content-Type");
    std::lock_guard lock(_mutex);
    _received.push_back(std::move(r));
  }

  httplib::Server _server;
  int _port = 0;
  std::thread _thread;
  mutable std::mutex _mutex;
  std::condition_variable _changed;
  std::vector<ReceivedRequest> _received;
  int _held = 0;
  bool _released = false;
};

}  // namespace sc::test
