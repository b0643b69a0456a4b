#pragma once
// GmServiceFixture: a GmService on loopback over a database in a temporary folder, and a plain
// HTTP client posting the backend's forms to it. ShippedConfigPath: the service's own config.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/TempDir.h"
#include "tools/gm-service/GmHandlers.h"
#include "tools/gm-service/GmService.h"

namespace tools {

// tools/gm-service/gm-service.json in the source tree (this file is three folders below its root).
inline std::filesystem::path ShippedConfigPath() {
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() /
         "tools" / "gm-service" / "gm-service.json";
}

class GmServiceFixture : public ::testing::Test {
 protected:
  static constexpr int32_t GameId = 1001;
  static constexpr const char* SecretKey = "fixture-secret";

  void SetUp() override { StartService(GmServiceConfig::ForGame(GameId, SecretKey)); }
  void TearDown() override { _service.reset(); }

  void StartService(GmServiceConfig config) {
    _service = std::make_unique<GmService>(std::move(config), databasePath());
    ASSERT_TRUE(_service->Start());
  }
  // Stops the service and starts a new one on the same database (a service restart).
  void RestartService(GmServiceConfig config = GmServiceConfig::ForGame(GameId, SecretKey)) {
    _service.reset();
    StartService(std::move(config));
  }

  GmService& service() { return *_service; }
  std::string databasePath() const { return _dir.file("gm.sqlite"); }
  const sc::test::TempDir& dir() const { return _dir; }

  // The three fields every request starts with.
  static httplib::Params Common(int64_t gameId = GameId, const std::string& key = SecretKey) {
    return {{"clientApiVersion", "1.2"}, {"secretKey", key}, {"gameId", std::to_string(gameId)}};
  }
  static httplib::Params With(httplib::Params params, const httplib::Params& more) {
    params.insert(more.begin(), more.end());
    return params;
  }
  static httplib::Params HandshakeForm(const std::string& deviceId) {
    return With(Common(), {{"platform", "2"},
                           {"environment", "3"},
                           {"deviceId", deviceId},
                           {"userAge", "0"},
                           {"lang", "en"},
                           {"deviceModel", "Desk 1"},
                           {"deviceOs", "Linux 6.1"},
                           {"clientVersion", "1.3"}});
  }
  static httplib::Params PlayerForm(int64_t playerId, const httplib::Params& more) {
    return With(With(Common(), {{"playerId", std::to_string(playerId)}}), more);
  }

  httplib::Result Post(const std::string& endpoint, const httplib::Params& form,
                       std::chrono::milliseconds readTimeout = std::chrono::seconds(5)) {
    httplib::Client client("127.0.0.1", service().port());
    client.set_read_timeout(readTimeout);
    return client.Post("/tracker" + endpoint, form);
  }
  // The JSON answer of a request that must come back with status 200.
  nlohmann::json PostOk(const std::string& endpoint, const httplib::Params& form) {
    const httplib::Result result = Post(endpoint, form);
    EXPECT_TRUE(result) << endpoint << ": " << httplib::to_string(result.error());
    if (!result)
      return nullptr;
    EXPECT_EQ(result->status, 200) << endpoint;
    return nlohmann::json::parse(result->body, nullptr, false);
  }
  // The JSON answer of a request the service refuses with `code`: status 200, or on the
  // endpoints the client reads by status alone the refusal's status.
  nlohmann::json PostRefused(const std::string& endpoint, const httplib::Params& form, int code) {
    const httplib::Result result = Post(endpoint, form);
    EXPECT_TRUE(result) << endpoint << ": " << httplib::to_string(result.error());
    if (!result)
      return nullptr;
    EXPECT_EQ(result->status,
              GmHandlers::ReadByStatus(endpoint) ? GmHandlers::RefusalStatus(code) : 200)
        << endpoint;
    return nlohmann::json::parse(result->body, nullptr, false);
  }
  int64_t Register(const std::string& deviceId) {
    const nlohmann::json answer = PostOk("/initialize", HandshakeForm(deviceId));
    EXPECT_EQ(answer["ServerReturnCode"], 0) << answer.dump();
    return answer.value("playerId", int64_t(0));
  }

  // Everything the service holds except the request counts.
  nlohmann::json Stored() {
    nlohmann::json state = service().State();
    state.erase("requests");
    return state;
  }

 private:
  sc::test::TempDir _dir;
  std::unique_ptr<GmService> _service;
};

}  // namespace tools
