#pragma once
// VendorServiceConfig: the ids and keys the vendor stand-in checks, one service per section.
// File (tools/vendor-service/vendor-service.json), every field a non-empty string:
//   {"gameAnalytics": {"gameKey", "secretKey"}, "engineAnalytics": {"projectId", "environment"},
//    "facebook": {"appId", "accessToken"}, "appsFlyer": {"appId", "devKey"}}
// Defaults(): the GameAnalytics sandbox keys and made-up local values for the others. Errors
// name the field, never its value.
#include <string>

#include <nlohmann/json.hpp>

namespace tools {

struct VendorServiceConfig {
  std::string gameKey, secretKey;          // GameAnalytics
  std::string projectId, environment;      // engine analytics
  std::string facebookAppId, accessToken;  // Facebook
  std::string appsFlyerAppId, devKey;      // AppsFlyer

  static VendorServiceConfig Defaults();
  static bool FromJson(const nlohmann::json& json, VendorServiceConfig& out, std::string& error);
  static bool Load(const std::string& path, VendorServiceConfig& out, std::string& error);
  // The game's "sdk" settings object for a stand-in at `url` (see sdk/core/SdkSettings.h).
  nlohmann::json SdkSettings(const std::string& url) const;
};

}  // namespace tools
