// AppsFlyer's server-to-server in-app events, its conversion-data lookup and the stand-in's
// control of what a device's lookup answers.
#include "tools/vendor-service/VendorRegex.h"

#include "tools/vendor-service/VendorHandlers.h"

namespace tools {
namespace {

bool AfMatches(const nlohmann::json& value, const std::regex& pattern, size_t maxLength) {
  return value.is_string() && value.get_ref<const std::string&>().size() <= maxLength &&
         std::regex_match(value.get_ref<const std::string&>(), pattern);
}

// The fields the in-app endpoint checks beyond appsflyer_id being there.
bool AfFieldsValid(const nlohmann::json& event) {
  static const std::regex appsFlyerId("^[0-9]{13}-[0-9]{7}$");
  static const std::regex eventTime(
      "^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3}$");
  if (!AfMatches(event["appsflyer_id"], appsFlyerId, 21))
    return false;
  if (!event.contains("eventName") || !event["eventName"].is_string() ||
      event["eventName"].get_ref<const std::string&>().empty())
    return false;
  if (!event.contains("eventValue") || !event["eventValue"].is_string())
    return false;
  if (event.contains("eventTime") && !AfMatches(event["eventTime"], eventTime, 23))
    return false;
  return event.contains("af_customer_event_id") && event["af_customer_event_id"].is_string() &&
         !event["af_customer_event_id"].get_ref<const std::string&>().empty();
}

const char* const AfKinds[] = {"organic", "nonorganic", "missing"};

}  // namespace

VendorAnswer VendorHandlers::AppsFlyerInAppEvent(const VendorRequest& request) {
  if (!request.headers.count("authentication"))
    return VendorAnswer::Text(401, "Unauthorized");
  if (request.Header("authentication") != _config.devKey || request.ids.empty() ||
      request.ids[0] != _config.appsFlyerAppId)
    return VendorAnswer::Text(400, "Failed to Authenticate");
  if (request.body.size() > AppsFlyerMaxBytes)
    return VendorAnswer::Text(400, "Bad request");
  const nlohmann::json event = ParseVendorJson(request.body);
  if (!event.is_object())
    return VendorAnswer::Text(400, "Payload is missing or failed to parse");
  if (!event.contains("appsflyer_id"))
    return VendorAnswer::Text(400, "appsflyer_id is a mandatory field");
  if (!AfFieldsValid(event))
    return VendorAnswer::Text(400, "Bad request");
  _store.Offer("appsflyer", event["af_customer_event_id"].get<std::string>(), event);
  return VendorAnswer::Text(200, "OK");
}

VendorAnswer VendorHandlers::AppsFlyerInstallData(const VendorRequest& request) {
  if (request.Query("devkey") != _config.devKey || request.ids.empty() ||
      request.ids[0] != _config.appsFlyerAppId)
    return VendorAnswer::Json(401, {{"error_reason", "Unauthorized"}, {"status_code", 401}});
  const std::string device = request.Query("device_id");
  const std::string kind =
      device.empty() ? "missing" : _store.InstallKind(device).value_or("organic");
  if (kind == "organic")
    return VendorAnswer::Json(200, OrganicPayload());
  if (kind == "nonorganic")
    return VendorAnswer::Json(200, NonOrganicPayload());
  return VendorAnswer::Json(
      404, {{"error_reason", "Attribution data for this AppsFlyer ID is not available"},
            {"status_code", 404}});
}

VendorAnswer VendorHandlers::ControlInstall(const VendorRequest& request) {
  const nlohmann::json json = ParseVendorJson(request.body);
  const auto text = [&](const char* name) {
    return json.is_object() && json.contains(name) && json[name].is_string()
               ? json[name].get<std::string>()
               : std::string();
  };
  const std::string device = text("device_id"), kind = text("kind");
  if (device.empty() ||
      std::find(std::begin(AfKinds), std::end(AfKinds), kind) == std::end(AfKinds))
    return VendorAnswer::Json(
        400, {{"error",
               "expected {\"device_id\": text, \"kind\": \"organic\", \"nonorganic\" or "
               "\"missing\"}"}});
  _store.SetInstall(device, kind);
  return VendorAnswer::Json(200, {{"ok", true}});
}

nlohmann::json VendorHandlers::OrganicPayload() {
  return {{"af_status", "Organic"},
          {"af_message", "organic install"},
          {"install_time", "2021-08-23 06:59:51.194"}};
}

nlohmann::json VendorHandlers::NonOrganicPayload() {
  nlohmann::json payload = {
      {"af_status", "Non-organic"},
      {"media_source", "liazkam"},
      {"campaign", "None"},
      {"match_type", "id_matching"},
      {"iscache", true},
      {"install_time", "2021-10-04 11:26:24.967"},
      {"click_time", "2021-10-04 11:25:15.477"},
      {"orig_cost", 0},
      {"cost_cents_USD", 0},
      {"is_retargeting", false},
      {"is_incentivized", false},
      {"af_click_lookback", "7d"},
      {"retargeting_conversion_type", "none"},
      {"idfa", "8a3c5d2e-6f71-4b09-9c2d-1e4f7a6b5c30"},
  };
  for (const char* key :
       {"is_universal_link", "adgroup", "is_branded_link", "adset_id", "campaign_id", "esp_name",
        "adgroup_id", "redirect_response_data", "agency", "af_cpi", "engmnt_source", "af_siteid",
        "http_referrer", "af_sub1", "af_sub2", "af_sub3", "af_sub4", "af_sub5", "adset"})
    payload[key] = nullptr;
  return payload;
}

}  // namespace tools
