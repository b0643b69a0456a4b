#include "framework/analytics/KesAnalyticsController.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "framework/analytics/KesEngineAnalyticsConnector.h"
#include "framework/analytics/KesGameAnalyticsConnector.h"
#include "framework/service/KesGm.h"

SC_REGISTER_COMPONENT(framework::KesAnalyticsController);

namespace framework {

bool KesAnalyticsController::_firstLevelCompleted() {
  return engine::PlayerPrefs::GetInt(_firstLevelCompletedKey, 0) == 1;
}

void KesAnalyticsController::SetFirstLevelCompleted(bool value) {
  engine::PlayerPrefs::SetInt(_firstLevelCompletedKey, value ? 1 : 0);
}

void KesAnalyticsController::Report(const std::string& eventName, std::optional<float> valueToSum,
                                    const std::optional<sdk::EventParams>& parameters) {
  if (!ReportSent.empty())
    ReportSent(eventName, valueToSum, parameters);
}

void KesAnalyticsController::ReportFirstLevelCompleted() {
  if (_firstLevelCompleted())
    return;
  SetFirstLevelCompleted(true);
  Report("FirstLevelCompleted");
}

void KesAnalyticsController::Awake() {
  engine::Object::DontDestroyOnLoad(&gameObject());
  _connectors[SupportedAnalyticsTools::EngineAnalytics] =
      std::make_unique<KesEngineAnalyticsConnector>();
  _connectors[SupportedAnalyticsTools::GameAnalytics] =
      std::make_unique<KesGameAnalyticsConnector>();
  Initialize();
}

void KesAnalyticsController::Initialize() {
  _log.Debug("Initializing the controller.");
  if (engine::PlayerPrefs::HasKey(LegacyFacebookFirstLevelCompletedKey)) {
    _log.Debug("Replacing facebook level completed key.");
    SetFirstLevelCompleted(true);
  }
  KesGm::DoAfterInitialized([] {
    if (KesGmConfig* config = KesGm::Config(); config && config->IsFirstSession())
      Report("FirstOpen");
  });
  AnalyticsControllerInitialized();
}

}  // namespace framework
