#pragma once
// KesGameAnalyticsConnector: reports become GameAnalytics design events.
//
// Rules:
// - The SDK is given the backend's player id and initialized once the backend client is; every
//   report also waits for it, and for the SDK's own start: a report whose wait ends first (the
//   "FirstOpen" asked for before the connectors listened) is held until the SDK knows the player.
// - The event id is the event name followed by ":" key "_" value for the first four parameters
//   in their order; the value to sum is not sent.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/LifeToken.h"
#include "framework/analytics/KesAnalyticsConnectorBase.h"

namespace framework {

class KesGameAnalyticsConnector : public KesAnalyticsConnectorBase {
 public:
  static constexpr int MaxHierarchyParameters = 4;

  std::string ConnectorName() const override { return "Game Analytics"; }
  void InitializeConnector() override;
  void Report(const std::string& eventName, std::optional<float> valueToSum,
              const std::optional<sdk::EventParams>& parameters) override;

  static std::string MapDictionaryToHierarchyString(
      const std::string& eventName, const std::optional<sdk::EventParams>& parameters);

 private:
  void StartSdk();
  void SendDesignEvent(const std::string& eventId);

  bool _sdkStarted = false;
  std::vector<std::string> _heldEventIds;
  engine::LifeToken _life;  // the backend may initialize after the connector is gone
};

}  // namespace framework
