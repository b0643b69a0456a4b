#include "framework/analytics/KesEngineAnalyticsConnector.h"

#include "framework/analytics/SdkClients.h"
#include "sdk/api/EngineAnalyticsApi.h"

namespace framework {

std::string KesEngineAnalyticsConnector::ConnectorName() const {
  sdk::EngineAnalyticsApi* sdk = SdkClients::EngineAnalytics();
  return sdk ? sdk->DisplayName() : FallbackName;
}

void KesEngineAnalyticsConnector::Report(const std::string& eventName, std::optional<float>,
                                         const std::optional<sdk::EventParams>& parameters) {
  if (Log.Writes(DebugLevels::Debug)) {
    Log.Debug("Trying to send custom event report with " + ConnectorName());
    Log.Debug("Sending custom event " + eventName);
  }
  static const sdk::EventParams noParameters;
  if (sdk::EngineAnalyticsApi* sdk = SdkClients::EngineAnalytics())
    sdk->CustomData(eventName, parameters ? *parameters : noParameters);
}

}  // namespace framework
