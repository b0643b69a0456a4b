#pragma once
// SdkSettings: where each outside service is and the keys it checks. Read from the backend
// client's settings file (its "sdk" object) with environment overrides; keys are never logged.
//
// File (SHAPECLASH_GM_SETTINGS, else "<dataDir>/gm-service.json"), every field optional:
//   {"sdk": {"gameAnalytics": {"url", "gameKey", "secretKey"},
//            "engineAnalytics": {"url", "projectId", "environment"},
//            "facebook": {"url", "appId", "accessToken"},
//            "appsFlyer": {"url", "installDataUrl", "appId", "devKey"}}}
// Environment: SHAPECLASH_GA_URL, SHAPECLASH_GA_GAME_KEY, SHAPECLASH_GA_SECRET_KEY,
//   SHAPECLASH_EA_URL, SHAPECLASH_EA_PROJECT_ID, SHAPECLASH_EA_ENVIRONMENT, SHAPECLASH_FB_URL,
//   SHAPECLASH_FB_APP_ID, SHAPECLASH_FB_ACCESS_TOKEN, SHAPECLASH_AF_URL,
//   SHAPECLASH_AF_INSTALL_DATA_URL, SHAPECLASH_AF_APP_ID, SHAPECLASH_AF_DEV_KEY.
// A service without a URL or key stays unconfigured: its events are kept in the outbox, unsent.
#include <string>

namespace sdk {

struct SdkSettings {
  struct GameAnalytics {
    std::string url, gameKey, secretKey;
  } gameAnalytics;
  struct EngineAnalytics {
    std::string url, projectId, environment;
  } engineAnalytics;
  struct Facebook {
    std::string url, appId, accessToken;
  } facebook;
  struct AppsFlyer {
    std::string url, installDataUrl, appId, devKey;
  } appsFlyer;

  static SdkSettings Load(const std::string& dataDir);
};

}  // namespace sdk
