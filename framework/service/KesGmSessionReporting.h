#pragma once
// KesGmSessionReporting: measures foreground play time and watched advertisements, banks both
// in the preferences store and reports them every 30 s and on every trip to the background,
// through the legacy "{0}/updateSession" request or as keyed entries to "{0}/updateSessionData"
// that are acknowledged through "{0}/updateSessionDataSuccess".
//
// Rules (entries):
// - Time flows stopwatch -> "gmSessionDuration" -> an entry in "gmSentImpressionData" -> its
//   key in "gmUpdatedSessionDataKeys" once accepted -> cleared once acknowledged; each step is
//   one commit to the store, so a kill never leaves the time in two places or none. An entry is
//   removed only after a 200 from the service; failed reports and acknowledgements are retried
//   after 10 s of real time under "RetrySessionData" / "RetrySessionSuccess" (not overriding).
// - Pending entries go in DeliveryBatch-bounded batches, oldest first, each sent as soon as the
//   one before it is accepted; a failed batch is retried with its entries' ids. Acknowledgements
//   carry bounded runs of keys the same way, one at a time: keys accepted meanwhile follow once
//   the one in flight is done.
// - At most one entry report runs at a time; another one is refused ("Task Is Already
//   Running!"), its time stays banked.
// - Before the client is initialized reports only bank the time.
// - The interval routine waits 30 s of scaled game time; it is stopped at the start of every
//   entry report and restarted after each accepted one. While the stopwatch is stopped (the
//   application is in the background) an interval reports nothing: that time was reported when
//   the stopwatch stopped.
// - Destroying the reporter unsubscribes, stops the interval routine and its retries; its
//   requests in flight are dropped (their entries stay banked).
//
// Rules (ads): impressions are merged by network and unit format; watches by format share the
// "NaN_" entry; estimated revenues only count on the legacy path.
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/LifeToken.h"
#include "engine/net/WWWForm.h"
#include "engine/routines/Routine.h"
#include "engine/time/Stopwatch.h"
#include "framework/runtime/KesLog.h"
#include "framework/runtime/OrderedDictionary.h"
#include "framework/service/AdFormat.h"
#include "framework/service/ImpressionData.h"
#include "framework/service/SentSessionData.h"

namespace engine {
class WebRequest;
}

namespace framework {

class KesGmSessionReporting {
 public:
  static constexpr int _retryInterval = 10;
  static constexpr int _sendSessionDataInterval = 30;
  static constexpr const char* RawImpressionDataKey = "gmRawImpressionData";
  static constexpr const char* SentSessionDataKey = "gmSentImpressionData";
  static constexpr const char* UpdatedSessionDataKeysKey = "gmUpdatedSessionDataKeys";
  static constexpr const char* DurationKey = "gmSessionDuration";
  static constexpr const char* RetrySessionDataKey = "RetrySessionData";
  static constexpr const char* RetrySessionSuccessKey = "RetrySessionSuccess";
  static constexpr const char* IntervalRoutineKey =
      "KesGmSessionReportingSendSessionDataInInterval";
  static constexpr const char* EmptyJson = "{}";

  KesGmSessionReporting();
  ~KesGmSessionReporting();
  KesGmSessionReporting(const KesGmSessionReporting&) = delete;
  KesGmSessionReporting& operator=(const KesGmSessionReporting&) = delete;

  // Ads.
  void SaveAdWatched(const ImpressionData& impressionData);
  void SaveAdWatched(AdFormat adFormat);
  void UpdateEstimatedAdRevenue(double revenue, const std::string& adFormat);

  // Reports (the handlers and the interval routine call these).
  void HandleTimerAndReportSession(bool shouldStop);
  void ReportSession(int duration, bool updateDuration);
  void NotifyServerWithKeys();

  // Persisted values, read and written straight through the preferences store.
  static std::string RawImpressionData();
  static void SetRawImpressionData(const std::string& value);
  static std::string SentSessionData();
  static void SetSentSessionData(const std::string& value);
  static std::string UpdatedSessionDataKeyString();
  static void SetUpdatedSessionDataKeyString(const std::string& value);
  static int32_t Duration();
  static void SetDuration(int32_t value);

  // State, for inspection.
  bool IsSessionDataUpdateInProgress() const { return _isSessionDataUpdateInProgress; }
  bool IsIntervalRoutineRunning() const;
  const engine::Stopwatch& Stopwatch() const { return _stopwatch; }
  int32_t RewardedCountInCurrentSession() const { return _rewardedCountInCurrentSession; }
  int32_t InterstitialCountInCurrentSession() const { return _interstitialCountInCurrentSession; }
  int32_t BannerCountInCurrentSession() const { return _bannerCountInCurrentSession; }
  double EstimatedBannerRevenue() const { return _estimatedBannerRevenue; }
  double EstimatedInterstitialRevenue() const { return _estimatedInterstitialRevenue; }
  double EstimatedRewardedRevenue() const { return _estimatedRewardedRevenue; }
  const OrderedDictionary<std::string, ImpressionData>& ImpressionDataCollection() const {
    return _impressionDataCollection;
  }

 private:
  void OnHostInitialized();
  void OnClientInitialized();
  void OnNativeUiAuthorizationInitiated(bool atStart);
  void OnAuthorizationStatusChanged();
  void StartSendSessionDataInInterval();
  void StopSendSessionDataInInterval();
  engine::Routine SendSessionDataInInterval();
  void ReportSessionForLegacyMarketing();
  engine::Routine SendLegacySession(engine::WWWForm form);
  engine::Routine ReportSessionForNewMarketing(bool updateDuration);
  std::unique_ptr<engine::WebRequest> PostSessionData(const SentSessionDataContainer& batch);
  // Drops the accepted `batch` from `pending` and stores both, and acknowledges its keys.
  void AcceptBatch(SentSessionDataContainer& pending, const SentSessionDataContainer& batch);
  engine::Routine NotifyServerRoutine();
  void ClearBankedImpressions();

  bool _isSessionDataUpdateInProgress = false;
  // An acknowledgement runs; shared with its routine, which clears it when it ends.
  std::shared_ptr<bool> _isNotifyInProgress = std::make_shared<bool>(false);
  int32_t _rewardedCountInCurrentSession = 0;
  int32_t _interstitialCountInCurrentSession = 0;
  int32_t _bannerCountInCurrentSession = 0;
  double _estimatedBannerRevenue = 0;
  double _estimatedInterstitialRevenue = 0;
  double _estimatedRewardedRevenue = 0;
  engine::Stopwatch _stopwatch;
  OrderedDictionary<std::string, ImpressionData> _impressionDataCollection;
  KesLog _log{"KesGmSessionReporting", DebugLevels::Debug};

  engine::Subscription _nativeUiInitiated;
  engine::Subscription _authorizationStatusChanged;
  engine::Subscription _pauseStateChanged;
  engine::Subscription _focusStateChanged;
  // Read by routines and deferred actions after each wait: revoked once this object is gone.
  engine::LifeToken _life;
};

}  // namespace framework
