#include "framework/analytics/KesGameAnalyticsConnector.h"

#include <algorithm>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "framework/analytics/EventParamText.h"
#include "framework/analytics/SdkClients.h"
#include "framework/service/KesGm.h"
#include "sdk/api/GameAnalyticsApi.h"

namespace framework {

void KesGameAnalyticsConnector::InitializeConnector() {
  KesAnalyticsConnectorBase::InitializeConnector();
  Log.Debug("Waiting for Game Master to initialize.");
  KesGm::DoAfterInitialized(_life.weak().Guard([this] { StartSdk(); }));
}

void KesGameAnalyticsConnector::StartSdk() {
  Log.Debug("Game Master initialized. Initializing the SDK.");
  if (sdk::GameAnalyticsApi* sdk = SdkClients::GameAnalytics()) {
    sdk->SetCustomId(std::to_string(KesGm::PlayerId()));
    Log.Debug("Starting  to initialize the SDK");
    Log.Debug("Initializing the GameAnalytics SDK");
    sdk->Initialize();
  }
  _sdkStarted = true;
  for (const std::string& eventId : std::exchange(_heldEventIds, {}))
    SendDesignEvent(eventId);
}

void KesGameAnalyticsConnector::SendDesignEvent(const std::string& eventId) {
  if (!_sdkStarted) {
    _heldEventIds.push_back(eventId);
    return;
  }
  Log.Debug("Game Analytics sending New Design Event");
  if (sdk::GameAnalyticsApi* sdk = SdkClients::GameAnalytics())
    sdk->NewDesignEvent(eventId);
}

void KesGameAnalyticsConnector::Report(const std::string& eventName, std::optional<float>,
                                       const std::optional<sdk::EventParams>& parameters) {
  if (Log.Writes(DebugLevels::Debug))
    Log.Debug("Trying to send custom event report with " + ConnectorName());
  // Once the backend is up the wait would run the action at once: skip wrapping and copying.
  if (KesGm::IsInitialized()) {
    SendDesignEvent(MapDictionaryToHierarchyString(eventName, parameters));
    return;
  }
  KesGm::DoAfterInitialized(_life.weak().Guard([this, eventName, parameters] {
    SendDesignEvent(MapDictionaryToHierarchyString(eventName, parameters));
  }));
}

std::string KesGameAnalyticsConnector::MapDictionaryToHierarchyString(
    const std::string& eventName, const std::optional<sdk::EventParams>& parameters) {
  std::string id = eventName;
  if (!parameters)
    return id;
  if (parameters->empty()) {
    if (Log.Writes(DebugLevels::Debug))
      Log.Debug(fmt::format(
          "You have tried to send an event with empty parameters dictionary in {0} event. You "
          "either forgot to add keys in that dictionary, or unnecessarily added that parameter "
          "variable.",
          eventName));
    return id;
  }
  const size_t count = std::min<size_t>(MaxHierarchyParameters, parameters->size());
  id.reserve(id.size() + 24 * count);
  for (size_t i = 0; i < count; ++i) {
    const auto& [key, value] = (*parameters)[i];
    id += ':';
    id += key;
    id += '_';
    AppendEventParamText(id, value);
  }
  return id;
}

}  // namespace framework
