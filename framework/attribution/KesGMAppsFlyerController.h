#pragma once
// KesGMAppsFlyerController: the install-attribution controller. Starts the AppsFlyer client,
// cleans and stores the install's conversion data, tells whether this launch is a deep-link
// session and forwards custom events (first session, tracking answers, level reached).
//
// Rules:
// - Start: survives scene loads; listens to tracking-status changes when authorization is
//   needed and still NotDetermined; identifies the player and starts the client (initializing it
//   only with an application identifier); "FirstSession" once the host is initialized, first
//   session only.
// - Conversion data: the excluded keys go, "appsFlyerId" is added when missing; the rest is
//   stored as JSON in the configuration's ConversionData on the first launch, and also when no
//   conversion data was stored before (data that missed the first launch is kept when it first
//   arrives); a later launch never replaces it. Then SetAttribution with "af_status" (or "").
// - IsDeeplinkSession: `_afStatus` is not exactly "Organic".
// - DevToken is a deployment secret: never logged.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/LifeToken.h"
#include "framework/attribution/AppsFlyerUniversalLinkingConfig.h"
#include "framework/runtime/KesLog.h"
#include "framework/runtime/SingletonBehaviour.h"
#include "framework/tracking/KesGmIDFAController.h"
#include "sdk/api/AppsFlyerApi.h"

namespace framework {

class KesGMAppsFlyerController final : public SingletonBehaviour<KesGMAppsFlyerController>,
                                       public sdk::AppsFlyerConversionReceiver {
 public:
  static const std::vector<std::string>& _excludedFieldList();
  static constexpr const char* OrganicStatus = "Organic";

  void Fields(engine::FieldVisitor& f) override;
  void Start() override;
  void OnDestroy() override;

  std::string DevToken;

  engine::Event<bool> DeeplinkCheckCompleted;
  bool IsDeeplinkCheckCompleted() const { return _isDeeplinkCheckCompleted; }
  void SetIsDeeplinkCheckCompleted(bool value);
  bool IsDeeplinkSession() const { return !_afStatus || *_afStatus != OrganicStatus; }
  const std::optional<std::string>& AfStatus() const { return _afStatus; }

  void Report(const std::string& eventName, const std::optional<sdk::StringParams>& eventValues);
  void SendLevelReachedEvent(int levelReached);

  void onConversionDataSuccess(const std::string& conversionData) override;
  void onConversionDataFail(const std::string& error) override;
  void onAppOpenAttribution(const std::string& attributionData) override;
  void onAppOpenAttributionFailure(const std::string& error) override;

  void OnAuthorizationStatusChanged(IDFAAuthorizationStatus status);
  // Matches the tracking controller's native-prompt event; nothing attaches it.
  void OnIDFANativeUiAuthorizationInitiated(bool atStart, bool isInitial, int count);

  static inline bool _isAuthorizationInitiatedAtStart = false;
  static inline int _authorizationCount = 0;
  static inline bool _isInitialAuthorization = false;
  static inline KesLog Log{"KesGMAppsFlyerController", DebugLevels::Debug};

  // Forgets the statics above (a fresh engine, tests).
  static void ResetStaticState();

 protected:
  void OnAwake() override {}

 private:
  void SetAttribution(const std::string& afStatus);
  void ReportAuthorizationEvent(const std::string& decision);
  void ReportFirstSession();

  int _attTimeoutInterval = 0;
  AppsFlyerUniversalLinkingConfig _universalLinkingConfig;
  AppsFlyerUniversalLinkingConfig _lastSavedConfig;
  bool _simulateDeeplink = false;
  bool _isDeeplinkCheckCompleted = false;
  std::optional<std::string> _afStatus;
  bool _receiverAttached = false;
  engine::Subscription _statusChanged;
  engine::LifeToken _life;  // deferred reports after the controller is gone
};

}  // namespace framework
