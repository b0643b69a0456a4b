#pragma once
// VendorHandlers: the answers of the four services' endpoints, checked against the config and
// stored in the VendorStore (see wire contract and protocol sheet).
//
// Rules:
// - GameAnalytics (ids: game key): over 1,000,000 received bytes 413; a game key not the
//   config's or an Authorization that is not base64(HMAC-SHA256(secret, bytes as received)) 401
//   {"error"}; a gzip body (Content-Encoding gzip) is inflated after the check; a body that is
//   not JSON (init: not an object; events: not an array) 400 {"error"}; init answers 200
//   {"enabled":true,"server_ts":<s>,"flags":[]}; events: each valid one is stored (by
//   "event_uuid"), 200 {} when all were valid, else 400 [{"event","errors"}] per failing event.
// - Engine analytics (ids: project, environment): unknown project or environment 404; events
//   with every field and a "yyyy-mm-dd hh:mm:ss.SSS" timestamp are stored (by "eventUUID"),
//   204 when all were, else 400 {"errors":[{"eventUUID","reason"}]}.
// - Facebook (ids: app id): a token not the config's 400 code 190; an unknown app, an event
//   other than CUSTOM_APP_EVENTS, a custom_events that is not a JSON array, or tracking flags
//   other than 0/1: 400 code 100; entries whose name or keys break the 40-character rule, with
//   a value neither string nor number, or without "_logTime"/"_event_uuid" are named in
//   error_data.invalid_event_uuids of a 400 code 100, the others stored (by "_event_uuid").
// - AppsFlyer in-app event (ids: app id): no "authentication" header 401 Unauthorized; a wrong
//   key or app 400 Failed to Authenticate; over 1024 bytes 400 Bad request; not one JSON object
//   400 Payload is missing or failed to parse; no appsflyer_id 400 appsflyer_id is a mandatory
//   field; bad fields 400 Bad request; else stored (by "af_customer_event_id"), 200 OK.
// - AppsFlyer conversion data (ids: app id; query devkey, device_id): wrong devkey or app 401;
//   the device's kind (SetInstall; organic when never set): the Organic or Non-organic payload,
//   or 404 for "missing".
// - ControlInstall: {"device_id":"...","kind":"organic"|"nonorganic"|"missing"}: 200 {"ok":true}
//   or 400 {"error"}.
#include "tools/vendor-service/VendorAnswer.h"
#include "tools/vendor-service/VendorJson.h"
#include "tools/vendor-service/VendorServiceConfig.h"
#include "tools/vendor-service/VendorStore.h"

namespace tools {

class VendorHandlers {
 public:
  static constexpr size_t GameAnalyticsMaxBytes = 1000000;
  static constexpr size_t AppsFlyerMaxBytes = 1024;

  VendorHandlers(const VendorServiceConfig& config, VendorStore& store)
      : _config(config), _store(store) {}

  VendorAnswer GameAnalyticsInit(const VendorRequest& request);
  VendorAnswer GameAnalyticsEvents(const VendorRequest& request);
  VendorAnswer EngineAnalyticsCollect(const VendorRequest& request);
  VendorAnswer FacebookActivities(const VendorRequest& request);
  VendorAnswer AppsFlyerInAppEvent(const VendorRequest& request);
  VendorAnswer AppsFlyerInstallData(const VendorRequest& request);
  VendorAnswer ControlInstall(const VendorRequest& request);

  static nlohmann::json OrganicPayload();
  static nlohmann::json NonOrganicPayload();

 private:
  // The GameAnalytics checks before the body is read: nothing when they pass, else the answer;
  // `json` receives the decoded body.
  std::optional<VendorAnswer> GameAnalyticsRefusal(const VendorRequest& request,
                                                   nlohmann::json& json) const;

  const VendorServiceConfig& _config;
  VendorStore& _store;
};

}  // namespace tools
