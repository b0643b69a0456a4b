// Connections that hold the service's workers: clients that open a request and drip it a byte
// at a time are let go, so the service keeps answering everyone else.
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

// A client that starts a request and then sends one more byte every `interval`, up to `drips`
// times or until the service closes the connection.
class Dripper {
 public:
  Dripper(int port, std::chrono::milliseconds interval, int drips) {
    _fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    _connected = connect(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    _thread = std::thread([this, interval, drips] {
      const std::string start = "POST /tracker/initialize HTTP/1.1\r\nHost: x\r\nX-Slow: ";
      if (send(_fd, start.data(), start.size(), MSG_NOSIGNAL) < 0)
        return;
      for (int drip = 0; drip < drips && !_stop; ++drip) {
        std::this_thread::sleep_for(interval);
        if (send(_fd, "a", 1, MSG_NOSIGNAL) < 0)
          return;
      }
    });
  }
  ~Dripper() {
    _stop = true;
    _thread.join();
    close(_fd);
  }
  bool connected() const { return _connected; }

 private:
  int _fd = -1;
  bool _connected = false;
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

}  // namespace
}  // namespace tools
