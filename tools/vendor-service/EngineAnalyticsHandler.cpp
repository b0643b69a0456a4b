// The engine analytics service's collect endpoint.
#include "tools/vendor-service/VendorRegex.h"

#include "tools/vendor-service/VendorHandlers.h"

namespace tools {
namespace {

// Why the event cannot be collected, or the empty string.
std::string EaProblem(const nlohmann::json& event) {
  if (!event.is_object())
    return "event must be a JSON object";
  for (const char* field : {"eventName", "userID", "sessionID", "eventUUID", "eventTimestamp"}) {
    const auto value = event.find(field);
    if (value == event.end() || !value->is_string() || value->get_ref<const std::string&>().empty())
      return std::string("missing field ") + field;
  }
  static const std::regex timestamp(
      "^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3}$");
  const std::string& when = event["eventTimestamp"].get_ref<const std::string&>();
  if (when.size() != 23 || !std::regex_match(when, timestamp))
    return "eventTimestamp must be yyyy-mm-dd hh:mm:ss.SSS";
  if (event.contains("eventParams") && !event["eventParams"].is_object())
    return "eventParams must be a JSON object";
  return {};
}

VendorAnswer EaErrors(int status, nlohmann::json errors) {
  return VendorAnswer::Json(status, {{"errors", std::move(errors)}});
}

}  // namespace

VendorAnswer VendorHandlers::EngineAnalyticsCollect(const VendorRequest& request) {
  if (request.ids.size() < 2 || request.ids[0] != _config.projectId ||
      request.ids[1] != _config.environment)
    return EaErrors(404, {{{"reason", "unknown project or environment"}}});
  const nlohmann::json json = ParseVendorJson(request.body);
  if (!json.is_object() || !json.contains("eventList") || !json["eventList"].is_array())
    return EaErrors(400, {{{"reason", "body must be a JSON object with an eventList array"}}});
  nlohmann::json errors = nlohmann::json::array();
  for (const nlohmann::json& event : json["eventList"]) {
    const std::string problem = EaProblem(event);
    if (problem.empty()) {
      _store.Offer("engineanalytics", event["eventUUID"].get<std::string>(), event);
      continue;
    }
    const bool named =
        event.is_object() && event.contains("eventUUID") && event["eventUUID"].is_string();
    errors.push_back(
        {{"eventUUID", named ? event["eventUUID"].get<std::string>() : ""}, {"reason", problem}});
  }
  if (errors.empty())
    return {204, "", "text/plain"};
  return EaErrors(400, std::move(errors));
}

}  // namespace tools
