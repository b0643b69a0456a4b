#pragma once
// KesAnalyticsController: reports an analytics event once and fans it out to one connector per
// analytics service; reports "FirstOpen" and "FirstLevelCompleted" itself.
//
// Rules:
// - Awake: survives scene loads; adds the engine-analytics connector, then the GameAnalytics
//   one; moves the legacy "facebookFirstLevelCompleted" flag over; asks for "FirstOpen" once the
//   backend client is initialized (first session only); raises AnalyticsControllerInitialized.
// - Report raises ReportSent when anyone listens; nothing else.
// - ReportFirstLevelCompleted stores the flag ("gmFirstLevelCompleted") before it reports, and
//   never reports again on this install.
// - The state is static; connectors live as long as the component.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/OwnedEvent.h"
#include "framework/analytics/KesAnalyticsConnectorBase.h"
#include "framework/analytics/SupportedAnalyticsTools.h"
#include "framework/runtime/KesLog.h"
#include "sdk/api/EventParams.h"

namespace framework {

class KesAnalyticsController : public engine::MonoBehaviour {
 public:
  static inline engine::OwnedEvent<KesAnalyticsController, const std::string&, std::optional<float>,
                                   const std::optional<sdk::EventParams>&>
      ReportSent;
  static inline engine::OwnedEvent<KesAnalyticsController> AnalyticsControllerInitialized;
  static inline KesLog _log{"KesAnalyticsController", DebugLevels::Debug};
  static constexpr const char* _firstLevelCompletedKey = "gmFirstLevelCompleted";
  static constexpr const char* LegacyFacebookFirstLevelCompletedKey = "facebookFirstLevelCompleted";

  static bool _firstLevelCompleted();
  static void SetFirstLevelCompleted(bool value);

  static void Report(const std::string& eventName, std::optional<float> valueToSum = std::nullopt,
                     const std::optional<sdk::EventParams>& parameters = std::nullopt);
  static void ReportFirstLevelCompleted();

  void Awake() override;

  const std::map<SupportedAnalyticsTools, std::unique_ptr<KesAnalyticsConnectorBase>>& Connectors()
      const {
    return _connectors;
  }

 private:
  void Initialize();

  std::map<SupportedAnalyticsTools, std::unique_ptr<KesAnalyticsConnectorBase>> _connectors;
};

}  // namespace framework
