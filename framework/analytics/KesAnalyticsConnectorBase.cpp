#include "framework/analytics/KesAnalyticsConnectorBase.h"

#include <fmt/format.h>

#include "framework/analytics/KesAnalyticsController.h"

namespace framework {

KesAnalyticsConnectorBase::KesAnalyticsConnectorBase() {
  // Raised after construction, so the call reaches the derived connector's override.
  _controllerInitialized =
      KesAnalyticsController::AnalyticsControllerInitialized.Add([this] { InitializeConnector(); });
}

void KesAnalyticsConnectorBase::InitializeConnector() {
  Log.Debug(fmt::format("Connector for {0} initializing.", ConnectorName()));
  _reportSent = KesAnalyticsController::ReportSent.Add(
      [this](const std::string& eventName, std::optional<float> valueToSum,
             const std::optional<sdk::EventParams>& parameters) {
        Report(eventName, valueToSum, parameters);
      });
  Log.Debug(fmt::format("{0} Connector listening...", ConnectorName()));
}

}  // namespace framework
