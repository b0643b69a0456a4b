#pragma once
// KesAnalyticsConnectorBase: one analytics service behind the controller's fan-out.
//
// Rules:
// - Construction subscribes InitializeConnector to AnalyticsControllerInitialized; the base
//   InitializeConnector subscribes Report to ReportSent. Reports made before that are lost.
// - Subscriptions end with the connector.
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "framework/runtime/KesLog.h"
#include "sdk/api/EventParams.h"

namespace framework {

class KesAnalyticsConnectorBase {
 public:
  KesAnalyticsConnectorBase();
  virtual ~KesAnalyticsConnectorBase() = default;
  KesAnalyticsConnectorBase(const KesAnalyticsConnectorBase&) = delete;
  KesAnalyticsConnectorBase& operator=(const KesAnalyticsConnectorBase&) = delete;

  virtual std::string ConnectorName() const = 0;
  virtual void InitializeConnector();
  virtual void Report(const std::string& eventName, std::optional<float> valueToSum,
                      const std::optional<sdk::EventParams>& parameters) = 0;

  bool IsListening() const { return _reportSent.connected(); }

  static inline KesLog Log{"KesAnalyticsConnectorBase", DebugLevels::Debug};

 private:
  engine::Subscription _controllerInitialized;
  engine::Subscription _reportSent;
};

}  // namespace framework
