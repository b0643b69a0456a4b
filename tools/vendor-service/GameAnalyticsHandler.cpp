// The GameAnalytics collector's init and events endpoints.
#include <chrono>

#include "engine/device/Sha256.h"
#include "sdk/core/Base64.h"
#include "sdk/core/Gzip.h"
#include "tools/vendor-service/GameAnalyticsRules.h"
#include "tools/vendor-service/VendorHandlers.h"

namespace tools {
namespace {

// A compressed body may not inflate past this (a small body must not expand without bound).
constexpr size_t GaMaxInflatedBytes = 64 * 1024 * 1024;

VendorAnswer GaError(int status, const std::string& text) {
  return VendorAnswer::Json(status, {{"error", text}});
}

std::string GaSignature(const std::string& secret, const std::string& body) {
  const engine::Sha256::Digest digest = engine::Sha256::Hmac(secret, body);
  return sdk::Base64::Encode(
      std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

}  // namespace

std::optional<VendorAnswer> VendorHandlers::GameAnalyticsRefusal(const VendorRequest& request,
                                                                 nlohmann::json& json) const {
  if (request.body.size() > GameAnalyticsMaxBytes)
    return GaError(413, "body over " + std::to_string(GameAnalyticsMaxBytes) + " bytes");
  if (request.ids.empty() || request.ids[0] != _config.gameKey)
    return GaError(401, "unknown game key");
  if (request.Header("authorization") != GaSignature(_config.secretKey, request.body))
    return GaError(401, "Authorization does not match the body");
  const std::string encoding = request.Header("content-encoding");
  std::optional<std::string> text = request.body;
  if (encoding == "gzip")
    text = sdk::Gzip::Decompress(request.body, GaMaxInflatedBytes);
  else if (!encoding.empty() && encoding != "identity")
    return GaError(400, "Content-Encoding " + encoding + " is not taken");
  if (!text)
    return GaError(400, "body is not gzip");
  json = ParseVendorJson(*text);
  if (json.is_discarded())
    return GaError(400, "body is not JSON");
  return std::nullopt;
}

VendorAnswer VendorHandlers::GameAnalyticsInit(const VendorRequest& request) {
  nlohmann::json json;
  if (auto refusal = GameAnalyticsRefusal(request, json))
    return *refusal;
  if (!json.is_object())
    return GaError(400, "init body must be a JSON object");
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return VendorAnswer::Json(
      200, {{"enabled", true},
            {"server_ts", std::chrono::duration_cast<std::chrono::seconds>(now).count()},
            {"flags", nlohmann::json::array()}});
}

VendorAnswer VendorHandlers::GameAnalyticsEvents(const VendorRequest& request) {
  nlohmann::json json;
  if (auto refusal = GameAnalyticsRefusal(request, json))
    return *refusal;
  if (!json.is_array())
    return GaError(400, "body must be a JSON array of events");
  nlohmann::json failing = nlohmann::json::array();
  for (const nlohmann::json& event : json) {
    nlohmann::json errors = GameAnalyticsRules::Errors(event);
    if (errors.empty())
      _store.Offer("gameanalytics", event["event_uuid"].get<std::string>(), event);
    else
      failing.push_back({{"event", event}, {"errors", std::move(errors)}});
  }
  if (failing.empty())
    return VendorAnswer::Json(200, nlohmann::json::object());
  return VendorAnswer::Json(400, failing);
}

}  // namespace tools
