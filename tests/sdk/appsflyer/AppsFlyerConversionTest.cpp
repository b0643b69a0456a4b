#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/log/LogCapture.h"
#include "engine/net/WebRequestPump.h"
#include "engine/prefs/PlayerPrefs.h"
#include "sdk/appsflyer/AppsFlyerClient.h"
#include "sdk/appsflyer/AppsFlyerDeepLink.h"
#include "tests/sdk/support/MemoryEventQueue.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace {

using nlohmann::json;
using sdk::AppsFlyerClient;

constexpr const char* kAfcDevKey = "afcDevKeySecret";
constexpr const char* kAfcOrganic =
    R"({"af_status":"Organic","af_message":"organic install","install_time":"2021-08-23 06:59:51.194"})";
constexpr const char* kAfcMissing =
    R"({"error_reason":"Attribution data for this AppsFlyer ID is not available","status_code":404})";

// The install-data endpoint on loopback: answers from a script, then `later` for ever.
class AfcInstallServer {
 public:
  struct Reply {
    int status;
    std::string body;
  };
  explicit AfcInstallServer(std::deque<Reply> script, Reply later = {200, kAfcOrganic})
      : _script(std::move(script)), _later(std::move(later)) {
    _server.Get(R"(/install_data/v4.0/([^/]+))", [this](const httplib::Request& req,
                                                        httplib::Response& res) {
      std::lock_guard lock(_mutex);
      _queries.push_back(req.matches[1].str() + "?devkey=" + req.get_param_value("devkey") +
                         "&device_id=" + req.get_param_value("device_id"));
      Reply reply = _later;
      if (!_script.empty()) {
        reply = _script.front();
        _script.pop_front();
      }
      res.status = reply.status;
      res.set_content(reply.body, "application/json");
    });
    _server.set_keep_alive_max_count(1);
    _port = _server.bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server.listen_after_bind(); });
  }
  ~AfcInstallServer() {
    while (!_server.is_running())
      std::this_thread::yield();
    _server.stop();
    _thread.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port); }
  std::vector<std::string> queries() const {
    std::lock_guard lock(_mutex);
    return _queries;
  }

 private:
  httplib::Server _server;
  int _port = 0;
  std::thread _thread;
  mutable std::mutex _mutex;
  std::deque<Reply> _script;
  Reply _later;
  std::vector<std::string> _queries;
};

class AfcReceiver : public sdk::AppsFlyerConversionReceiver {
 public:
  void onConversionDataSuccess(const std::string& data) override { calls.push_back("ok " + data); }
  void onConversionDataFail(const std::string& error) override { calls.push_back("fail " + error); }
  void onAppOpenAttribution(const std::string& data) override { calls.push_back("open " + data); }
  void onAppOpenAttributionFailure(const std::string& error) override {
    calls.push_back("open-fail " + error);
  }
  std::vector<std::string> calls;
};

class AppsFlyerConversionTest : public sc::test::EngineTest {
 protected:
  void SetUp() override { ASSERT_TRUE(engine::PlayerPrefs::Open(dir.file("prefs.db"))); }
  void TearDown() override { engine::PlayerPrefs::Close(); }

  // One launch of the game: a new client on the same install, run until its callback (or
  // `seconds` of frames).
  std::vector<std::string> Launch(const AfcInstallServer& server, double seconds = 60,
                                  bool attachReceiver = true) {
    engine::PlayerPrefs::Close();
    EXPECT_TRUE(engine::PlayerPrefs::Open(dir.file("prefs.db")));
    AfcReceiver receiver;
    AppsFlyerClient client(queue, {"", server.Url(), "app.id", kAfcDevKey}, "linux 6.1.0");
    client.InitSdk("ignored", "ignored", attachReceiver ? &receiver : nullptr);
    client.StartSdk();
    const int frames = int(seconds / sc::test::FrameSeconds);
    for (int i = 0; i < frames && receiver.calls.empty(); ++i) {
      engine::WebRequestPump::ForCurrentEngine().WaitForActivity(5);
      Frames(1);
      client.Update();
    }
    attempts = client.ConversionFetch().Attempts();
    appsFlyerId = client.GetAppsFlyerId();
    return receiver.calls;
  }

  static std::string WithFlag(bool first) {
    auto data = nlohmann::ordered_json::parse(kAfcOrganic);
    data["is_first_launch"] = first;
    return "ok " + data.dump();
  }

  sc::test::TempDir dir;
  sc::test::MemoryEventQueue queue;
  int attempts = 0;
  std::string appsFlyerId;
};

TEST_F(AppsFlyerConversionTest, AFailedFirstFetchIsRetriedAndStillCountsAsTheFirstLaunch) {
  AfcInstallServer server({{500, "oops"}, {503, ""}, {200, "not json"}});
  engine::LogCapture log;
  EXPECT_EQ(Launch(server), std::vector<std::string>{WithFlag(true)});
  EXPECT_EQ(attempts, 4);
  EXPECT_TRUE(engine::PlayerPrefs::GetBool(sdk::AppsFlyerConversionFetch::FirstFetchDoneKey));
  EXPECT_FALSE(log.Contains(kAfcDevKey));
  const auto queries = server.queries();
  ASSERT_EQ(queries.size(), 4u);
  EXPECT_EQ(queries[0], "app.id?devkey=" + std::string(kAfcDevKey) + "&device_id=" + appsFlyerId);

  for (int later = 0; later < 2; ++later)
    EXPECT_EQ(Launch(server), std::vector<std::string>{WithFlag(false)});
}

TEST_F(AppsFlyerConversionTest, DataMissedOnTheFirstLaunchIsHandledAsTheFirstLaunchLater) {
  AfcInstallServer server({{404, kAfcMissing}, {404, kAfcMissing}});
  EXPECT_EQ(Launch(server), std::vector<std::string>{
                                "fail Attribution data for this AppsFlyer ID is not available"});
  EXPECT_EQ(attempts, 1);  // a 404 is an answer: no retry this launch
  EXPECT_EQ(Launch(server), std::vector<std::string>{
                                "fail Attribution data for this AppsFlyer ID is not available"});
  EXPECT_EQ(Launch(server), std::vector<std::string>{WithFlag(true)});
  EXPECT_EQ(Launch(server), std::vector<std::string>{WithFlag(false)});
}

TEST_F(AppsFlyerConversionTest, AnAnswerNeverHandedToAReceiverLeavesTheFirstLaunchPending) {
  AfcInstallServer server({});
  EXPECT_TRUE(Launch(server, 2, false).empty());
  EXPECT_EQ(server.queries().size(), 1u);
  EXPECT_FALSE(engine::PlayerPrefs::GetBool(sdk::AppsFlyerConversionFetch::FirstFetchDoneKey));
  EXPECT_EQ(Launch(server), std::vector<std::string>{WithFlag(true)});
}

TEST_F(AppsFlyerConversionTest, ServerErrorsBackOffDoublingEachTime) {
  AfcInstallServer server({{502, ""}, {502, ""}, {502, ""}});
  engine::LogCapture log;
  EXPECT_TRUE(Launch(server, 13).empty());
  EXPECT_EQ(attempts, 3);  // at 0 s, 2 s and 6 s; the next is due at 14 s
  EXPECT_TRUE(log.Contains("retrying in 8 s"));
}

TEST_F(AppsFlyerConversionTest, RefusedConnectionsAreRetried) {
  // A bound socket that does not listen refuses connections.
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(socket, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  ASSERT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  ASSERT_EQ(::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));

  AfcReceiver receiver;
  engine::LogCapture log;
  AppsFlyerClient client(queue, {"", url, "app.id", kAfcDevKey}, "linux 6.1.0");
  client.InitSdk("", "", &receiver);
  client.StartSdk();
  for (int i = 0; i < int(7 / sc::test::FrameSeconds); ++i) {
    engine::WebRequestPump::ForCurrentEngine().WaitForActivity(5);
    Frames(1);
    client.Update();
  }
  ::close(socket);
  EXPECT_TRUE(receiver.calls.empty());
  EXPECT_EQ(client.ConversionFetch().Attempts(), 3);
  EXPECT_TRUE(log.Contains("onnect"));
  EXPECT_FALSE(log.Contains(kAfcDevKey));
}

TEST_F(AppsFlyerConversionTest, OtherRefusalsAndMissingKeysReachTheReceiverOnce) {
  AfcInstallServer server({{401, "Unauthorized"}});
  EXPECT_EQ(Launch(server), std::vector<std::string>{"fail HTTP 401: Unauthorized"});
  EXPECT_EQ(attempts, 1);

  AfcReceiver receiver;
  engine::LogCapture log;
  AppsFlyerClient unkeyed(queue, {"", server.Url(), "app.id", ""}, "linux 6.1.0");
  unkeyed.InitSdk("", "", &receiver);
  unkeyed.StartSdk();
  unkeyed.Update();
  unkeyed.Update();
  EXPECT_EQ(receiver.calls, std::vector<std::string>{"fail not configured"});
  EXPECT_EQ(server.queries().size(), 1u);
}

TEST_F(AppsFlyerConversionTest, DeepLinksBecomeAttributionData) {
  struct Row {
    std::string url;
    std::string expected;  // "open <json>" or "open-fail <reason>"
  };
  const Row rows[] = {
      {"shapeclash://open?media_source=fb&campaign=Summer%20Sale&af_sub1=a+b",
       R"(open {"media_source":"fb","campaign":"Summer Sale","af_sub1":"a b","link":"shapeclash://open?media_source=fb&campaign=Summer%20Sale&af_sub1=a+b"})"},
      {"ShapeClash://x?link=given&flag&a=1&a=2#frag", R"(open {"link":"given","flag":"","a":"1"})"},
      {"shapeclash://level", R"(open {"link":"shapeclash://level"})"},
      {"https://example.com/?a=1", "open-fail not a shapeclash:// link"},
      {"shapeclash:/x?a=1", "open-fail not a shapeclash:// link"},
      {"shapeclash://", "open-fail nothing after shapeclash://"},
      {"shapeclash://x?a=%zz", "open-fail a broken %-escape in the query"},
      {"shapeclash://x?a=%4", "open-fail a broken %-escape in the query"},
      {"shapeclash://x?=v", "open-fail a query pair without a name"},
      {"shapeclash://x?a=b c", "open-fail the link holds white space or a control character"},
  };
  AfcReceiver receiver;
  AppsFlyerClient client(queue, {}, "linux 6.1.0");
  client.InitSdk("", "", &receiver);
  for (const Row& row : rows) {
    receiver.calls.clear();
    client.OpenDeepLink(row.url);
    EXPECT_EQ(receiver.calls, std::vector<std::string>{row.expected}) << row.url;
  }
}

}  // namespace
