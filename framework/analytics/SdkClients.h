#pragma once
// SdkClients: the outside services' clients the framework calls, installed by the application at
// start-up. Pointers are non-owning: the application keeps the clients alive while installed.
//
// Rules:
// - Install replaces every pointer; ResetStaticState removes them all (a fresh engine, tests).
// - A getter returns null when its client is not installed; the first such call after an Install
//   or reset logs one warning naming the client, so its calls are dropped quietly after that.
#include "framework/runtime/KesLog.h"

namespace sdk {
class AppsFlyerApi;
class EngineAnalyticsApi;
class FacebookApi;
class GameAnalyticsApi;
}  // namespace sdk

namespace framework {

struct SdkClients {
  sdk::GameAnalyticsApi* gameAnalytics = nullptr;
  sdk::EngineAnalyticsApi* engineAnalytics = nullptr;
  sdk::FacebookApi* facebook = nullptr;
  sdk::AppsFlyerApi* appsFlyer = nullptr;

  static void Install(const SdkClients& clients);
  static void ResetStaticState();

  static sdk::GameAnalyticsApi* GameAnalytics();
  static sdk::EngineAnalyticsApi* EngineAnalytics();
  static sdk::FacebookApi* Facebook();
  static sdk::AppsFlyerApi* AppsFlyer();

  static inline KesLog Log{"SdkClients", DebugLevels::Debug};
};

}  // namespace framework
