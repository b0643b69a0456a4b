// The shapeclash program against the real gm-service and vendor-service programs on loopback:
// with both up the analytics and attribution stand-in ends up holding the install's session, its
// design, custom, activation and attribution events; with both down the game plays every level
// and keeps its reports, which the next run with the services up delivers, each held once.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/headless/RunHarness.h"
#include "tests/support/BuiltProgram.h"
#include "tests/support/TempDir.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using sc::test::BuiltProgram;
using sc::test::ReadFile;

// Where each channel's stored event carries the outbox UUID.
const std::map<std::string, std::string> kSdkRunUuidFields = {
    {"gameanalytics", "event_uuid"},
    {"engineanalytics", "eventUUID"},
    {"facebook", "_event_uuid"},
    {"appsflyer", "af_customer_event_id"},
};

// One service program, stopped with SIGTERM (and reaped) when it goes.
class SdkRunService {
 public:
  SdkRunService(const std::string& name, std::vector<std::string> argv, const fs::path& log)
      : _name(name) {
    argv.insert(argv.begin(), BuiltProgram("tools", name.c_str()).string());
    _pid = sc::test::SpawnProgram(argv, log.string(), log.string() + ".err");
  }
  ~SdkRunService() { Stop(); }
  SdkRunService(const SdkRunService&) = delete;
  SdkRunService& operator=(const SdkRunService&) = delete;

  bool running() const { return _pid > 0 && ::kill(_pid, 0) == 0; }
  void Stop() {
    if (_pid <= 0)
      return;
    ::kill(_pid, SIGTERM);
    ::waitpid(_pid, nullptr, 0);
    _pid = -1;
  }

 private:
  std::string _name;
  pid_t _pid = -1;
};

class SdkProgramRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const fs::path& program :
         {BuiltProgram("app", "shapeclash"), BuiltProgram("tools", "gm-service"),
          BuiltProgram("tools", "vendor-service")})
      if (!fs::exists(program))
        GTEST_SKIP() << program << " is not built";
  }

  // Starts gm-service and vendor-service with this test's databases; the game's settings file
  // (`round` keeps each start's apart: the ports change) names both. False when one did not
  // come up.
  bool StartServices(int round) {
    StopServices();
    _settings = _dir.file("client-" + std::to_string(round) + ".json");
    const std::string gmPort = _dir.file("gm-port-" + std::to_string(round));
    const std::string vendorPort = _dir.file("vendor-port-" + std::to_string(round));
    _gm = std::make_unique<SdkRunService>(
        "gm-service",
        std::vector<std::string>{"--config", SourceFile("tools/gm-service/gm-service.json"), "--db",
                                 _dir.file("gm.sqlite"), "--port", "0", "--port-file", gmPort,
                                 "--client-settings", _settings},
        _dir.path() / "gm.log");
    if (!WaitForFile(_settings, *_gm))
      return false;
    _vendor = std::make_unique<SdkRunService>(
        "vendor-service",
        std::vector<std::string>{"--config", SourceFile("tools/vendor-service/vendor-service.json"),
                                 "--db", _dir.file("vendor.sqlite"), "--port", "0", "--port-file",
                                 vendorPort, "--client-settings", _settings},
        _dir.path() / "vendor.log");
    if (!WaitForFile(vendorPort, *_vendor))
      return false;
    _vendorPort = std::stoi(ReadFile(vendorPort));
    return true;
  }
  void StopServices() {
    _vendor.reset();
    _gm.reset();
  }

  // Runs the game headless for `levels` on the test's data folder; its exit code.
  int PlayGame(int levels, const std::string& name) {
    const std::vector<std::string> argv = {BuiltProgram("app", "shapeclash").string(),
                                           "--headless",
                                           "--levels",
                                           std::to_string(levels),
                                           "--data-dir",
                                           (_dir.path() / "data").string(),
                                           "--trace-outbox",
                                           Record(name)};
    const pid_t pid = sc::test::SpawnProgram(argv, Out(name), _dir.file(name + ".err"),
                                             {"SHAPECLASH_GM_SETTINGS=" + _settings});
    if (pid <= 0)
      return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }

  nlohmann::json Held() const {
    httplib::Client client("127.0.0.1", _vendorPort);
    const auto answer = client.Get("/_held");
    if (!answer || answer->status != 200)
      return nlohmann::json::object();
    return nlohmann::json::parse(answer->body, nullptr, false);
  }

  // How often the stand-in holds each UUID, over every channel.
  static std::map<std::string, int> HeldUuids(const nlohmann::json& held) {
    std::map<std::string, int> count;
    for (const auto& [channel, field] : kSdkRunUuidFields)
      for (const auto& event : held.value(channel, nlohmann::json::array()))
        ++count[event.value(field, std::string())];
    return count;
  }

  // The UUIDs a run's outbox made durable.
  std::vector<std::string> Recorded(const std::string& name) const {
    return test::LinesOf(ReadFile(Record(name)));
  }
  std::string Out(const std::string& name) const { return _dir.file(name + ".out"); }
  std::string Err(const std::string& name) const { return ReadFile(_dir.file(name + ".err")); }
  std::vector<std::string> LevelLines(const std::string& name) const {
    std::vector<std::string> levels;
    for (const std::string& line : test::LinesOf(ReadFile(Out(name))))
      if (line.starts_with("level "))
        levels.push_back(line);
    return levels;
  }

 private:
  // tests/app/headless/ is three folders below the source tree.
  static std::string SourceFile(const std::string& path) {
    return (fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / path)
        .string();
  }
  std::string Record(const std::string& name) const { return _dir.file(name + ".durable"); }
  static bool WaitForFile(const std::string& file, const SdkRunService& service) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
      if (fs::exists(file) && fs::file_size(file) > 0)
        return true;
      if (!service.running())
        return false;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

  sc::test::TempDir _dir;
  std::string _settings;
  int _vendorPort = 0;
  std::unique_ptr<SdkRunService> _gm;
  std::unique_ptr<SdkRunService> _vendor;
};

// The events of one channel whose `field` is `value`.
std::vector<nlohmann::json> EventsWith(const nlohmann::json& held, const std::string& channel,
                                       const std::string& field, const std::string& value) {
  std::vector<nlohmann::json> found;
  for (const auto& event : held.value(channel, nlohmann::json::array()))
    if (event.contains(field) && event[field].is_string() && event[field] == value)
      found.push_back(event);
  return found;
}

TEST_F(SdkProgramRunTest, ServicesUpHoldTheInstallsSessionDesignCustomActivationAndFirstSession) {
  ASSERT_TRUE(StartServices(1));

  ASSERT_EQ(PlayGame(3, "up"), 0) << Err("up");
  EXPECT_EQ(LevelLines("up").size(), 3u);

  const nlohmann::json held = Held();
  const auto user = EventsWith(held, "gameanalytics", "category", "user");
  const auto end = EventsWith(held, "gameanalytics", "category", "session_end");
  ASSERT_EQ(user.size(), 1u) << held.dump();
  ASSERT_EQ(end.size(), 1u) << held.dump();
  EXPECT_EQ(end[0]["session_id"], user[0]["session_id"]);
  EXPECT_EQ(end[0]["user_id"], user[0]["user_id"]);
  EXPECT_GT(end[0].value("length", 0), 0) << end[0].dump();
  for (const char* design : {"FirstOpen", "FirstLevelCompleted"}) {
    const auto events = EventsWith(held, "gameanalytics", "event_id", design);
    ASSERT_EQ(events.size(), 1u) << design << ": " << held["gameanalytics"].dump();
    EXPECT_EQ(events[0]["category"], "design");
    EXPECT_EQ(events[0]["session_id"], user[0]["session_id"]);
  }
  EXPECT_FALSE(EventsWith(held, "engineanalytics", "eventName", "FirstLevelCompleted").empty())
      << held["engineanalytics"].dump();
  EXPECT_EQ(EventsWith(held, "facebook", "_eventName", "fb_mobile_activate_app").size(), 1u)
      << held["facebook"].dump();
  EXPECT_EQ(EventsWith(held, "appsflyer", "eventName", "FirstSession").size(), 1u)
      << held["appsflyer"].dump();

  // Everything the run made durable was delivered at its quit, once.
  const std::map<std::string, int> uuids = HeldUuids(held);
  const std::vector<std::string> recorded = Recorded("up");
  ASSERT_FALSE(recorded.empty());
  for (const std::string& uuid : recorded)
    EXPECT_EQ(uuids.contains(uuid) ? uuids.at(uuid) : 0, 1) << uuid;
}

TEST_F(SdkProgramRunTest, ServicesDownPlaysEveryLevelAndTheNextRunDeliversWhatWasQueuedOnce) {
  ASSERT_TRUE(StartServices(1));
  StopServices();  // the settings name two ports that nothing listens on now

  ASSERT_EQ(PlayGame(3, "down"), 0) << Err("down");
  EXPECT_EQ(LevelLines("down").size(), 3u);
  const std::vector<std::string> queued = Recorded("down");
  ASSERT_FALSE(queued.empty()) << "the offline run kept no report";

  ASSERT_TRUE(StartServices(2));  // the same databases, other ports
  ASSERT_EQ(PlayGame(1, "back"), 0) << Err("back");

  const nlohmann::json held = Held();
  const std::map<std::string, int> uuids = HeldUuids(held);
  for (const std::string& uuid : queued)
    EXPECT_EQ(uuids.contains(uuid) ? uuids.at(uuid) : 0, 1) << uuid << " in " << held.dump();
  for (const std::string& uuid : Recorded("back"))
    EXPECT_EQ(uuids.contains(uuid) ? uuids.at(uuid) : 0, 1) << uuid;
  // The offline launch's activation reached Facebook with the later one's.
  EXPECT_EQ(EventsWith(held, "facebook", "_eventName", "fb_mobile_activate_app").size(), 2u)
      << held["facebook"].dump();
}

}  // namespace
}  // namespace app
