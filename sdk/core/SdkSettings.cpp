#include "sdk/core/SdkSettings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/log/Debug.h"

namespace sdk {
namespace {

constexpr const char* SdkSettingsFileName = "gm-service.json";

void ReportSdkSettingsError(const std::string& message) {
  engine::Debug::LogError("[SdkSettings] [Load]: " + message);
}

// One service's object: every field optional, each a string. The message names the field that
// is wrong, never a value.
bool ReadService(const nlohmann::json& sdk, const char* service,
                 std::initializer_list<std::pair<const char*, std::string*>> fields,
                 std::string& error) {
  if (!sdk.contains(service))
    return true;
  const auto& object = sdk[service];
  if (!object.is_object()) {
    error = std::string("\"sdk.") + service + "\" must be an object";
    return false;
  }
  for (const auto& [key, field] : fields) {
    if (!object.contains(key))
      continue;
    if (!object[key].is_string()) {
      error = std::string("\"sdk.") + service + "." + key + "\" must be a string";
      return false;
    }
    *field = object[key].get<std::string>();
  }
  return true;
}

bool ReadSdkSettingsFile(const std::filesystem::path& path, SdkSettings& s, std::string& error) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  const nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, false);
  if (!json.is_object()) {
    error = "not a JSON object";
    return false;
  }
  if (!json.contains("sdk"))
    return true;
  const auto& sdk = json["sdk"];
  if (!sdk.is_object()) {
    error = "\"sdk\" must be an object";
    return false;
  }
  auto& ga = s.gameAnalytics;
  auto& ea = s.engineAnalytics;
  auto& fb = s.facebook;
  auto& af = s.appsFlyer;
  return ReadService(sdk, "gameAnalytics",
                     {{"url", &ga.url}, {"gameKey", &ga.gameKey}, {"secretKey", &ga.secretKey}},
                     error) &&
         ReadService(
             sdk, "engineAnalytics",
             {{"url", &ea.url}, {"projectId", &ea.projectId}, {"environment", &ea.environment}},
             error) &&
         ReadService(sdk, "facebook",
                     {{"url", &fb.url}, {"appId", &fb.appId}, {"accessToken", &fb.accessToken}},
                     error) &&
         ReadService(sdk, "appsFlyer",
                     {{"url", &af.url},
                      {"installDataUrl", &af.installDataUrl},
                      {"appId", &af.appId},
                      {"devKey", &af.devKey}},
                     error);
}

void OverrideSdkSetting(const char* variable, std::string& field) {
  if (const char* value = std::getenv(variable); value && *value)
    field = value;
}

}  // namespace

SdkSettings SdkSettings::Load(const std::string& dataDir) {
  SdkSettings settings;
  const char* named = std::getenv("SHAPECLASH_GM_SETTINGS");
  const std::filesystem::path path = named && *named
                                         ? std::filesystem::path(named)
                                         : std::filesystem::path(dataDir) / SdkSettingsFileName;
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    SdkSettings fromFile;
    std::string error;
    if (ReadSdkSettingsFile(path, fromFile, error))
      settings = fromFile;
    else
      ReportSdkSettingsError("SDK settings in " + path.string() + " are ignored: " + error);
  } else if (named && *named) {
    ReportSdkSettingsError("Service settings file " + path.string() + " does not exist");
  }
  auto& ga = settings.gameAnalytics;
  auto& ea = settings.engineAnalytics;
  auto& fb = settings.facebook;
  auto& af = settings.appsFlyer;
  const std::pair<const char*, std::string*> overrides[] = {
      {"SHAPECLASH_GA_URL", &ga.url},
      {"SHAPECLASH_GA_GAME_KEY", &ga.gameKey},
      {"SHAPECLASH_GA_SECRET_KEY", &ga.secretKey},
      {"SHAPECLASH_EA_URL", &ea.url},
      {"SHAPECLASH_EA_PROJECT_ID", &ea.projectId},
      {"SHAPECLASH_EA_ENVIRONMENT", &ea.environment},
      {"SHAPECLASH_FB_URL", &fb.url},
      {"SHAPECLASH_FB_APP_ID", &fb.appId},
      {"SHAPECLASH_FB_ACCESS_TOKEN", &fb.accessToken},
      {"SHAPECLASH_AF_URL", &af.url},
      {"SHAPECLASH_AF_INSTALL_DATA_URL", &af.installDataUrl},
      {"SHAPECLASH_AF_APP_ID", &af.appId},
      {"SHAPECLASH_AF_DEV_KEY", &af.devKey},
  };
  for (const auto& [variable, field] : overrides)
    OverrideSdkSetting(variable, *field);
  return settings;
}

}  // namespace sdk
