#pragma once
// KesGmReporting: the client's reporting facade: purchases, attribution, push token, A/B
// membership and the advertising id, each retried as documented; owns the session reporter.
//
// Rules (requests): every request is the common form plus "playerId", then its own fields;
// 100-continue off. Attribution, push and advertising id are retried every 10 s of real time
// until the service accepts them (then their persisted flag in KesGmConfig is set); payments
// and A/B updates report failure to their callbacks instead and are never retried.
// - Payment waits for the client; an empty receipt calls back (false, null) at once. "price"
//   (culture-invariant, shortest text) and "currency" are sent only when given. The callback
//   gets the parsed answer (null when it did not parse or the status was not 200).
// - UpdatePlayerAttribution and UpdateAbTestAttributes refuse to run before the client is
//   initialized; UpdatePushToken waits for it.
// - The advertising id goes out once per install when it arrives in the first session, and
//   again (flag ignored) when tracking becomes authorized; empty or all-zero ids never go out.
//
// Rules (ads): SaveAdWatched and UpdateEstimatedAdRevenue are the session reporter's.
// Destroying the facade unsubscribes; its requests in flight and pending retries are dropped.
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/LifeToken.h"
#include "engine/json/JsonUtility.h"
#include "engine/net/WWWForm.h"
#include "engine/routines/Routine.h"
#include "framework/runtime/KesLog.h"
#include "framework/service/AdFormat.h"
#include "framework/service/ImpressionData.h"
#include "framework/tracking/KesGmIDFAController.h"

namespace framework {

class KesGmSessionReporting;

class KesGmReporting {
 public:
  static constexpr int _retryInterval = 10;
  static constexpr const char* ZeroAdvertisingId = "00000000-0000-0000-0000-000000000000";

  // (success, the parsed answer: an object, or null when there is none)
  using PaymentCallback = std::function<void(bool, const engine::Json&)>;
  using AbTestCallback = std::function<void(bool)>;

  KesGmReporting();
  ~KesGmReporting();
  KesGmReporting(const KesGmReporting&) = delete;
  KesGmReporting& operator=(const KesGmReporting&) = delete;

  void Payment(bool isSubscription, std::string receipt, bool userInitiated,
               std::optional<double> price, std::optional<std::string> currency,
               PaymentCallback callback);
  bool IsPaymentInProgress() const { return _paymentRoutine && *_paymentRoutine; }
  void UpdatePlayerAttribution();
  void UpdatePushToken(std::string pushToken, std::string oneSignalId);
  void UpdateAbTestAttributes(int32_t abTestId, int32_t abTestGroup, AbTestCallback callback);

  void SaveAdWatched(const ImpressionData& impressionData);
  void SaveAdWatched(AdFormat adFormat);
  void UpdateEstimatedAdRevenue(double revenue, const std::string& adFormat);

  KesGmSessionReporting& SessionReporting() { return *_sessionReporting; }
  // The last accepted attribution answer (an object; empty before the first).
  static const engine::Json& AppsFlyerAttributionParameters();
  // Forgets the attribution answer (a fresh engine, tests).
  static void ResetStaticState();

  KesLog Log{"KesGm", DebugLevels::Debug};

 private:
  void OnAdvertisingIdReceived();
  void OnAuthorizationStatusChanged(IDFAAuthorizationStatus status);
  void ReportAdvertisingId(bool skipFlag);
  engine::Routine ReportAdvertisingIdCoroutine(bool skipFlag);
  engine::Routine PaymentRoutine(engine::WWWForm form, PaymentCallback callback,
                                 std::shared_ptr<bool> running);
  engine::Routine UpdatePlayerAttributionRoutine();
  engine::Routine UpdatePushTokenRoutine(std::string pushToken, std::string oneSignalId);
  engine::Routine UpdateAbTestAttributesCoroutine(int32_t abTestId, int32_t abTestGroup,
                                                  AbTestCallback callback);
  // Runs `action` after the retry interval of real time unless this object is gone by then.
  void Retry(std::function<void()> action);

  static inline engine::Json _appsFlyerAttributionParameters = engine::Json::object();

  std::shared_ptr<bool> _paymentRoutine;  // true while the latest payment runs
  std::unique_ptr<KesGmSessionReporting> _sessionReporting;
  engine::Subscription _advertisingIdReceived;
  engine::Subscription _authorizationStatusChanged;
  // Read by routines and deferred actions after each wait: revoked once this object is gone.
  engine::LifeToken _life;
};

}  // namespace framework
