#include "tools/vendor-service/VendorServiceConfig.h"

#include <fstream>
#include <sstream>

namespace tools {
namespace {

struct VendorConfigField {
  const char* section;
  const char* name;
  std::string VendorServiceConfig::*member;
};

constexpr VendorConfigField VendorConfigFields[] = {
    {"gameAnalytics", "gameKey", &VendorServiceConfig::gameKey},
    {"gameAnalytics", "secretKey", &VendorServiceConfig::secretKey},
    {"engineAnalytics", "projectId", &VendorServiceConfig::projectId},
    {"engineAnalytics", "environment", &VendorServiceConfig::environment},
    {"facebook", "appId", &VendorServiceConfig::facebookAppId},
    {"facebook", "accessToken", &VendorServiceConfig::accessToken},
    {"appsFlyer", "appId", &VendorServiceConfig::appsFlyerAppId},
    {"appsFlyer", "devKey", &VendorServiceConfig::devKey},
};

}  // namespace

VendorServiceConfig VendorServiceConfig::Defaults() {
  VendorServiceConfig config;
  config.gameKey = "5c6bcb5402204249437fb5a7a80a4959";
  config.secretKey = "16813a12f718bc5c620f56944e1abc3ea13ccbac";
  config.projectId = "3f6a9c1e-shapeclash-local";
  config.environment = "development";
  config.facebookAppId = "1000000000000001";
  config.accessToken = "1000000000000001|shapeclash-local-token";
  config.appsFlyerAppId = "com.kestrel.shapeclash";
  config.devKey = "LocalDevKey4ShapeClash";
  return config;
}

bool VendorServiceConfig::FromJson(const nlohmann::json& json, VendorServiceConfig& out,
                                   std::string& error) {
  if (!json.is_object()) {
    error =
        "expected an object with \"gameAnalytics\", \"engineAnalytics\", \"facebook\", "
        "\"appsFlyer\"";
    return false;
  }
  VendorServiceConfig config;
  for (const VendorConfigField& field : VendorConfigFields) {
    const auto section = json.find(field.section);
    const bool present = section != json.end() && section->is_object() &&
                         section->contains(field.name) && (*section)[field.name].is_string() &&
                         !(*section)[field.name].get_ref<const std::string&>().empty();
    if (!present) {
      error = std::string("\"") + field.section + "\".\"" + field.name +
              "\" must be a non-empty string";
      return false;
    }
    config.*field.member = (*section)[field.name].get<std::string>();
  }
  out = std::move(config);
  return true;
}

bool VendorServiceConfig::Load(const std::string& path, VendorServiceConfig& out,
                               std::string& error) {
  std::ifstream file(path);
  std::stringstream text;
  if (!file || !(text << file.rdbuf())) {
    error = "cannot read config file " + path;
    return false;
  }
  nlohmann::json json;
  try {
    json = nlohmann::json::parse(text.str());
  } catch (const nlohmann::json::parse_error& e) {
    // The parser's own message quotes the text around the fault, which may hold a key.
    error = "config file " + path + " is not valid JSON (at byte " + std::to_string(e.byte) + ")";
    return false;
  }
  std::string problem;
  if (!FromJson(json, out, problem)) {
    error = "config file " + path + ": " + problem;
    return false;
  }
  return true;
}

nlohmann::json VendorServiceConfig::SdkSettings(const std::string& url) const {
  return {
      {"gameAnalytics", {{"url", url}, {"gameKey", gameKey}, {"secretKey", secretKey}}},
      {"engineAnalytics", {{"url", url}, {"projectId", projectId}, {"environment", environment}}},
      {"facebook", {{"url", url}, {"appId", facebookAppId}, {"accessToken", accessToken}}},
      {"appsFlyer",
       {{"url", url}, {"installDataUrl", url}, {"appId", appsFlyerAppId}, {"devKey", devKey}}},
  };
}

}  // namespace tools
