#pragma once
// KesEngineAnalyticsConnector: reports become the engine analytics service's custom events, sent
// at once with their parameter map (an absent map is sent empty); the value to sum is not sent.
#include <optional>
#include <string>

#include "framework/analytics/KesAnalyticsConnectorBase.h"

namespace framework {

class KesEngineAnalyticsConnector : public KesAnalyticsConnectorBase {
 public:
  // The name in debug lines while no engine analytics client is installed.
  static constexpr const char* FallbackName = "Engine Analytics";

  std::string ConnectorName() const override;
  void Report(const std::string& eventName, std::optional<float> valueToSum,
              const std::optional<sdk::EventParams>& parameters) override;
};

}  // namespace framework
