#pragma once
// VendorServiceFixture: a VendorService with the default keys on loopback over a database in a
// temporary folder, plain HTTP clients for each service's requests, and valid events to send.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/device/Sha256.h"
#include "sdk/core/Base64.h"
#include "sdk/core/Gzip.h"
#include "tests/support/TempDir.h"
#include "tools/vendor-service/VendorService.h"

namespace tools {

class VendorServiceFixture : public ::testing::Test {
 public:
  using Json = nlohmann::json;

  void SetUp() override { StartService(); }
  void TearDown() override { _service.reset(); }

  void StartService() {
    _service = std::make_unique<VendorService>(config(), _dir.file("vendor.sqlite"));
    ASSERT_TRUE(_service->Start());
  }
  // Stops the service and starts a new one on the same database.
  void RestartService() {
    _service.reset();
    StartService();
  }
  VendorService& service() { return *_service; }
  static const VendorServiceConfig& config() {
    static const VendorServiceConfig defaults = VendorServiceConfig::Defaults();
    return defaults;
  }

  httplib::Client Client(std::chrono::milliseconds readTimeout = std::chrono::seconds(5)) {
    httplib::Client client("127.0.0.1", service().port());
    client.set_read_timeout(readTimeout);
    return client;
  }

  static std::string Sign(const std::string& bytes,
                          const std::string& secret = config().secretKey) {
    const engine::Sha256::Digest digest = engine::Sha256::Hmac(secret, bytes);
    return sdk::Base64::Encode(
        std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
  }
  // A GameAnalytics request with these bytes and this Authorization ("gzip": marked compressed).
  httplib::Result PostGa(const std::string& endpoint, const std::string& bytes,
                         const std::string& authorization, bool gzip = false) {
    httplib::Headers headers = {{"Authorization", authorization}};
    if (gzip)
      headers.emplace("Content-Encoding", "gzip");
    return Client().Post("/v2/" + config().gameKey + "/" + endpoint, headers, bytes,
                         "application/json");
  }
  // Events as the client sends them: gzipped and signed.
  httplib::Result PostGaEvents(const Json& events) {
    const std::string bytes = sdk::Gzip::Compress(events.dump());
    return PostGa("events", bytes, Sign(bytes), true);
  }
  // A valid "user" event with every default annotation; `fields` change or add fields.
  static Json GaEvent(const std::string& uuid, const Json& fields = Json::object()) {
    Json event = {{"v", 2},
                  {"user_id", "player-1"},
                  {"client_ts", 1798700000},
                  {"sdk_version", "rest api v2"},
                  {"os_version", "linux 6.1.0"},
                  {"manufacturer", "unknown"},
                  {"device", "unknown"},
                  {"platform", "linux"},
                  {"session_id", "0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9"},
                  {"session_num", 1},
                  {"build", "1.3"},
                  {"category", "user"},
                  {"event_uuid", uuid}};
    event.update(fields);
    return event;
  }

  httplib::Result PostEngine(const std::vector<Json>& events,
                             const std::string& project = config().projectId) {
    return Client().Post(
        "/api/analytics/collect/v1/projects/" + project + "/environments/" + config().environment,
        Json{{"eventList", Json(events)}}.dump(), "application/json");
  }
  static Json EngineEvent(const std::string& uuid) {
    return {{"eventName", "levelComplete"},
            {"userID", "player-1"},
            {"sessionID", "s-1"},
            {"eventUUID", uuid},
            {"eventTimestamp", "2026-12-31 12:00:00.125"},
            {"eventParams", {{"level", 3}}}};
  }

  // A Facebook activities form; `changes` replace or add fields.
  httplib::Result PostFacebook(const Json& entries, const httplib::Params& changes = {}) {
    httplib::Params form = {{"access_token", config().accessToken},
                            {"event", "CUSTOM_APP_EVENTS"},
                            {"custom_events", entries.dump()},
                            {"advertiser_tracking_enabled", "0"},
                            {"application_tracking_enabled", "1"},
                            {"anon_id", "XZ4f1c9a2e-1111-4222-8333-944455556666"}};
    for (const auto& [name, value] : changes)
      form.erase(name), form.emplace(name, value);
    return Client().Post("/" + config().facebookAppId + "/activities", form);
  }
  static Json FacebookEntry(const std::string& uuid, const std::string& name = "level_done") {
    return {{"_eventName", name}, {"_logTime", 1798700000}, {"level", 2}, {"_event_uuid", uuid}};
  }

  httplib::Result PostAppsFlyer(const std::string& body, const std::string& key = config().devKey) {
    return Client().Post("/inappevent/" + config().appsFlyerAppId,
                         httplib::Headers{{"authentication", key}}, body, "application/json");
  }
  static Json AppsFlyerEvent(const std::string& uuid) {
    return {{"appsflyer_id", "1798700000000-1234567"},
            {"customer_user_id", "player-1"},
            {"eventName", "level_achieved"},
            {"eventValue", R"({"level":2})"},
            {"eventTime", "2026-12-31 12:00:00.125"},
            {"os", "linux 6.1.0"},
            {"af_customer_event_id", uuid}};
  }

  // The UUIDs the service holds for a channel, in arrival order.
  std::vector<std::string> HeldUuids(const std::string& channel, const std::string& field) {
    std::vector<std::string> uuids;
    const Json held = service().Held();
    for (const Json& event : held[channel])
      uuids.push_back(event.value(field, ""));
    return uuids;
  }

 private:
  sc::test::TempDir _dir;
  std::unique_ptr<VendorService> _service;
};

}  // namespace tools
