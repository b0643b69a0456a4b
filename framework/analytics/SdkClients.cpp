#include "framework/analytics/SdkClients.h"

#include <string>

namespace framework {
namespace {

struct InstalledClients {
  SdkClients clients;
  // One warning per missing client between installs.
  bool gameAnalyticsReported = false;
  bool engineAnalyticsReported = false;
  bool facebookReported = false;
  bool appsFlyerReported = false;
};

InstalledClients& Installed() {
  static InstalledClients installed;
  return installed;
}

template <class Client>
Client* Checked(Client* client, bool& reported, const char* name) {
  if (!client && !reported) {
    reported = true;
    SdkClients::Log.Warning(std::string("No ") + name +
                            " client is installed: its calls are dropped.");
  }
  return client;
}

}  // namespace

void SdkClients::Install(const SdkClients& clients) {
  Installed() = InstalledClients{clients};
}

void SdkClients::ResetStaticState() {
  Installed() = InstalledClients{};
}

sdk::GameAnalyticsApi* SdkClients::GameAnalytics() {
  InstalledClients& i = Installed();
  return Checked(i.clients.gameAnalytics, i.gameAnalyticsReported, "GameAnalytics");
}

sdk::EngineAnalyticsApi* SdkClients::EngineAnalytics() {
  InstalledClients& i = Installed();
  return Checked(i.clients.engineAnalytics, i.engineAnalyticsReported, "engine analytics");
}

sdk::FacebookApi* SdkClients::Facebook() {
  InstalledClients& i = Installed();
  return Checked(i.clients.facebook, i.facebookReported, "Facebook");
}

sdk::AppsFlyerApi* SdkClients::AppsFlyer() {
  InstalledClients& i = Installed();
  return Checked(i.clients.appsFlyer, i.appsFlyerReported, "AppsFlyer");
}

}  // namespace framework
