// Facebook's App Events endpoint, /{app-id}/activities.
#include <httplib.h>

#include <atomic>
#include "tools/vendor-service/VendorRegex.h"

#include "tools/vendor-service/VendorHandlers.h"

namespace tools {
namespace {

// Event names and parameter keys: a letter, digit or "_", then up to 39 of those, " " or "-".
bool FbIdentifier(const std::string& text) {
  static const std::regex identifier("^[0-9a-zA-Z_][0-9a-zA-Z _-]{0,39}$");
  return text.size() <= 40 && std::regex_match(text, identifier);
}

std::string FbTraceId() {
  static std::atomic<uint64_t> next{1};
  return "Local" + std::to_string(next++);
}

VendorAnswer FbError(int code, const std::string& message, nlohmann::json data = nullptr) {
  nlohmann::json error = {{"message", message},
                          {"type", "OAuthException"},
                          {"code", code},
                          {"fbtrace_id", FbTraceId()}};
  if (!data.is_null())
    error["error_data"] = std::move(data);
  return VendorAnswer::Json(400, {{"error", std::move(error)}});
}

bool FbEntryValid(const nlohmann::json& entry) {
  if (!entry.is_object() || !entry.contains("_eventName") || !entry["_eventName"].is_string() ||
      !entry.contains("_logTime") || !entry["_logTime"].is_number_integer() ||
      !entry.contains("_event_uuid") || !entry["_event_uuid"].is_string() ||
      entry["_event_uuid"].get_ref<const std::string&>().empty())
    return false;
  if (!FbIdentifier(entry["_eventName"].get<std::string>()))
    return false;
  if (entry.contains("_valueToSum") && !entry["_valueToSum"].is_number())
    return false;
  for (const auto& [key, value] : entry.items())
    if (!FbIdentifier(key) || !(value.is_string() || value.is_number()))
      return false;
  return true;
}

bool FbFlag(const httplib::Params& form, const char* name) {
  const auto found = form.find(name);
  return found == form.end() || found->second == "0" || found->second == "1";
}

}  // namespace

VendorAnswer VendorHandlers::FacebookActivities(const VendorRequest& request) {
  httplib::Params form;
  httplib::detail::parse_query_text(request.body, form);
  const auto field = [&](const char* name) {
    const auto found = form.find(name);
    return found == form.end() ? std::string() : found->second;
  };
  if (field("access_token") != _config.accessToken)
    return FbError(190, "Invalid OAuth access token.");
  if (request.ids.empty() || request.ids[0] != _config.facebookAppId)
    return FbError(100, "Unsupported post request. The application does not exist.");
  if (field("event") != "CUSTOM_APP_EVENTS")
    return FbError(100, "(#100) Param event must be CUSTOM_APP_EVENTS");
  if (!FbFlag(form, "advertiser_tracking_enabled") || !FbFlag(form, "application_tracking_enabled"))
    return FbError(100, "(#100) Tracking flags must be 0 or 1");
  const nlohmann::json events = ParseVendorJson(field("custom_events"));
  if (!events.is_array())
    return FbError(100, "(#100) Param custom_events must be a JSON array");
  nlohmann::json invalid = nlohmann::json::array();
  for (const nlohmann::json& entry : events) {
    if (FbEntryValid(entry)) {
      _store.Offer("facebook", entry["_event_uuid"].get<std::string>(), entry);
    } else {
      const bool named =
          entry.is_object() && entry.contains("_event_uuid") && entry["_event_uuid"].is_string();
      invalid.push_back(named ? entry["_event_uuid"] : nlohmann::json(""));
    }
  }
  if (invalid.empty())
    return VendorAnswer::Json(200, {{"success", true}});
  return FbError(100, "(#100) Invalid parameter", {{"invalid_event_uuids", std::move(invalid)}});
}

}  // namespace tools
