// Connections that hold the service's workers: clients that open a request and drip it a byte
// at a time, or connect and send nothing, are let go, and no more connections are kept open
// than there are workers, so the service keeps answering everyone else.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tests/tools/gm-service/GmServiceFixture.h"

namespace tools {
namespace {

using namespace std::chrono_literals;

// A client connection to the service on loopback that sends nothing by itself.
class LoopbackConnection {
 public:
  explicit LoopbackConnection(int port) {
    _fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    _connected = connect(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~LoopbackConnection() { close(_fd); }
  LoopbackConnection(const LoopbackConnection&) = delete;
  LoopbackConnection& operator=(const LoopbackConnection&) = delete;
  bool connected() const { return _connected; }
  bool Send(const std::string& bytes) const {
    return send(_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) >= 0;
  }

 private:
  int _fd = -1;
  bool _connected = false;
};

// A client that starts a request and then sends one more byte every `interval`, up to `drips`
// times or until the service closes the connection.
class Dripper {
 public:
  Dripper(int port, std::chrono::milliseconds interval, int drips) : _connection(port) {
    _thread = std::thread([this, interval, drips] {
      if (!_connection.Send("POST /tracker/initialize HTTP/1.1\r\nHost: x\r\nX-Slow: "))
        return;
      for (int drip = 0; drip < drips && !_stop; ++drip) {
        std::this_thread::sleep_for(interval);
        if (!_connection.Send("a"))
          return;
      }
    });
  }
  ~Dripper() {
    _stop = true;
    _thread.join();
  }
  bool connected() const { return _connection.connected(); }

 private:
  LoopbackConnection _connection;
  std::atomic<bool> _stop{false};
  std::thread _thread;
};

class GmConnectionTest : public GmServiceFixture {};

TEST_F(GmConnectionTest, DrippingClientsOnEveryWorkerDoNotStopTheService) {
  // More drippers than workers, each dripping for longer than the request below may wait.
  std::vector<std::unique_ptr<Dripper>> drippers;
  for (int i = 0; i < 20; ++i) {
    drippers.push_back(std::make_unique<Dripper>(service().port(), 500ms, 30));
    ASSERT_TRUE(drippers.back()->connected());
  }
  std::this_thread::sleep_for(300ms);  // every worker has taken one
  const httplib::Result result = Post("/initialize", HandshakeForm("device-a"), 10s);
  ASSERT_TRUE(result) << httplib::to_string(result.error());
  EXPECT_EQ(result->status, 200);
  EXPECT_EQ(nlohmann::json::parse(result->body)["ServerReturnCode"], 0);
}

TEST_F(GmConnectionTest, ManyIdleConnectionsOpenedAtOnceDoNotKeepAFreshClientWaiting) {
  // Each idle one would hold a worker until its keep-alive time-out (2 s) or the stall watch
  // (3 s), each queued one after those: the fresh request waits for none of them.
  std::vector<std::unique_ptr<LoopbackConnection>> idle;
  for (int i = 0; i < 64; ++i) {
    idle.push_back(std::make_unique<LoopbackConnection>(service().port()));
    ASSERT_TRUE(idle.back()->connected());
  }
  const httplib::Result result = Post("/initialize", HandshakeForm("device-a"), 1500ms);
  ASSERT_TRUE(result) << httplib::to_string(result.error());
  EXPECT_EQ(result->status, 200);
  EXPECT_EQ(nlohmann::json::parse(result->body)["ServerReturnCode"], 0);
}

TEST_F(GmConnectionTest, BeyondTheLimitWithEveryConnectionBusyTheNewOneIsClosedAtOnce) {
  Fault hold;
  hold.mode = "timeout";  // held in their handlers until the service stops
  hold.endpoints = {"/initialize"};
  service().SetFault(hold);
  std::vector<std::thread> held;
  for (int i = 0; i < 16; ++i)
    held.emplace_back([this] { (void)Post("/initialize", HandshakeForm("held"), 30s); });
  const auto heldAll = [this] {
    return service().State()["requests"].value("/initialize", 0) == 16;
  };
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!heldAll() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(heldAll());

  // Queued behind the held requests it would wait for the stall watch (3 s).
  const auto start = std::chrono::steady_clock::now();
  const httplib::Result refused = Post("/updateSessionDataSuccess", Common(), 10s);
  EXPECT_FALSE(refused);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
  EXPECT_EQ(service().State()["requests"].value("/updateSessionDataSuccess", 0), 0);

  service().Stop();  // lets the held requests go
  for (std::thread& thread : held)
    thread.join();
}

}  // namespace
}  // namespace tools
