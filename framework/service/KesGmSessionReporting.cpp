#include "framework/service/KesGmSessionReporting.h"

#include <climits>
#include <cmath>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/device/Uuid.h"
#include "engine/net/WebRequest.h"
#include "engine/prefs/PlayerPrefs.h"
#include "framework/runtime/CoroutineController.h"
#include "framework/runtime/CoroutineWorker.h"
#include "framework/service/DeliveryBatch.h"
#include "framework/service/KesGm.h"
#include "framework/service/KesGmControllerBase.h"
#include "framework/service/KesGmHelper.h"
#include "framework/tracking/KesGmIDFAController.h"

namespace framework {

namespace {

constexpr const char* DurationTooLow = "Duration can NOT be lower than 1!";

// C#'s (int) cast of a double, kept inside the int range.
int32_t TruncateToInt(double value) {
  // NaN compares false against both bounds below, so without this test it would reach the cast,
  // which is undefined for it.
  if (std::isnan(value))
    return 0;
  const double truncated = std::trunc(value);
  // The bounds are tested before the cast because converting an out-of-range double to int is
  // undefined in C++. In range the fraction is dropped toward zero: 2.9 gives 2 and -2.9 gives -2.
  if (truncated >= double(INT32_MAX))
    return INT32_MAX;
  if (truncated <= double(INT32_MIN))
    return INT32_MIN;
  return static_cast<int32_t>(truncated);
}

int32_t RoundedSeconds(double seconds) {
  // Halves to even, as the default rounding mode does.
  return static_cast<int32_t>(std::nearbyint(seconds));
}

// Inverse of JoinKeys for keys that contain no comma. Empty text gives no keys instead of one
// empty key, which lets WithoutKeys treat a cleared store as an empty list.
std::vector<std::string> SplitKeys(const std::string& text) {
  std::vector<std::string> keys;
  if (text.empty())
    return keys;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    keys.push_back(
        text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos)
      return keys;
    // Continues just past the comma: for "7_100,7_130" the first pass takes "7_100" and sets start
    // to 6, and the second finds no comma and takes the rest.
    start = comma + 1;
  }
}

std::string JoinKeys(const std::vector<std::string>& keys) {
  std::string text;
  for (size_t i = 0; i < keys.size(); ++i) {
    if (i > 0)
      text += ',';
    text += keys[i];
  }
  return text;
}

// `stored` without one occurrence of each acknowledged key: keys accepted while the
// acknowledgement was in flight stay for the next one.
std::string WithoutKeys(const std::string& stored, const std::string& acknowledged) {
  // With "7_100,7_130" stored and "7_100" acknowledged, "7_130" remains. An acknowledged key that
  // is no longer stored is skipped.
  std::vector<std::string> remaining = SplitKeys(stored);
  for (const std::string& key : SplitKeys(acknowledged)) {
    for (auto it = remaining.begin(); it != remaining.end(); ++it) {
      if (*it == key) {
        remaining.erase(it);
        // Stops after one match, because erase has invalidated the iterator and a second copy of
        // the key must stay.
        break;
      }
    }
  }
  return JoinKeys(remaining);
}

// The leading keys of the comma-joined `stored` that one acknowledgement may carry.
std::string FirstKeys(const std::string& stored) {
  const std::vector<std::string> keys = SplitKeys(stored);
  DeliveryBatch bounds;
  size_t count = 0;
  while (count < keys.size() && bounds.TryAdd(keys[count].size() + 1))
    ++count;
  return JoinKeys({keys.begin(), keys.begin() + std::ptrdiff_t(count)});
}

// Clears `flag` when the routine holding it ends, however it ends (a stopped routine too).
struct ClearOnEnd {
  std::shared_ptr<bool> flag;
  ~ClearOnEnd() { *flag = false; }
};

}  // namespace

KesGmSessionReporting::KesGmSessionReporting() {
  _nativeUiInitiated = KesGmIDFAController::IDFANativeUiAuthorizationInitiated.Add(
      [this](bool atStart, bool, int) { OnNativeUiAuthorizationInitiated(atStart); });
  _authorizationStatusChanged = KesGmIDFAController::AuthorizationStatusChanged.Add(
      [this](IDFAAuthorizationStatus) { OnAuthorizationStatusChanged(); });
  KesGmControllerBase::DoAfterInitialized(_life.Guard([this] { OnHostInitialized(); }));
  KesGm::DoAfterInitialized(_life.Guard([this] { OnClientInitialized(); }));
}

KesGmSessionReporting::~KesGmSessionReporting() {
  _life.Revoke();
  // Without an engine the routines died with their worker (and at exit the registry may be gone).
  if (!engine::Engine::currentOrNull())
    return;
  StopSendSessionDataInInterval();
  // Retries of a reporter that is gone would be refused under their keys for the next one.
  for (const char* key : {RetrySessionDataKey, RetrySessionSuccessKey})
    if (CoroutineController::Coroutines().count(key))
      CoroutineController::StopCoroutine(std::string(key));
}

// ---- Persisted values ----

std::string KesGmSessionReporting::RawImpressionData() {
  return engine::PlayerPrefs::GetString(RawImpressionDataKey, EmptyJson);
}
// The stored text mirrors _impressionDataCollection: SaveAdWatched rewrites it after each change,
// and ClearBankedImpressions resets both together.
void KesGmSessionReporting::SetRawImpressionData(const std::string& value) {
  engine::PlayerPrefs::SetString(RawImpressionDataKey, value);
}
std::string KesGmSessionReporting::SentSessionData() {
  return engine::PlayerPrefs::GetString(SentSessionDataKey, EmptyJson);
}
void KesGmSessionReporting::SetSentSessionData(const std::string& value) {
  engine::PlayerPrefs::SetString(SentSessionDataKey, value);
}
std::string KesGmSessionReporting::UpdatedSessionDataKeyString() {
  return engine::PlayerPrefs::GetString(UpdatedSessionDataKeysKey, "");
}
void KesGmSessionReporting::SetUpdatedSessionDataKeyString(const std::string& value) {
  engine::PlayerPrefs::SetString(UpdatedSessionDataKeysKey, value);
}
int32_t KesGmSessionReporting::Duration() {
  return engine::PlayerPrefs::GetInt(DurationKey, 0);
}
void KesGmSessionReporting::SetDuration(int32_t value) {
  engine::PlayerPrefs::SetInt(DurationKey, value);
}

// ---- Start-up and timer ----

void KesGmSessionReporting::OnNativeUiAuthorizationInitiated(bool atStart) {
  if (atStart)
    _stopwatch.Stop();
}

// Restart begins again from zero. A stopwatch that is already running is left alone, since
// restarting it would discard seconds not yet banked.
void KesGmSessionReporting::OnAuthorizationStatusChanged() {
  if (!_stopwatch.IsRunning())
    _stopwatch.Restart();
}

// Pause and focus loss share one handler, with focus inverted so that true means stop in both
// cases.
void KesGmSessionReporting::OnHostInitialized() {
  _pauseStateChanged = KesGmControllerBase::PauseStateChanged.Add(
      [this](bool paused) { HandleTimerAndReportSession(paused); });
  _focusStateChanged = KesGmControllerBase::FocusStateChanged.Add(
      [this](bool focused) { HandleTimerAndReportSession(!focused); });
  _stopwatch.Start();
}

// Sends whatever an earlier run left in the store, adding no time of its own, then starts the
// interval. The legacy path has no interval and reports when the stopwatch is stopped by pause or
// focus loss.
void KesGmSessionReporting::OnClientInitialized() {
  if (KesGm::GameSettings().LegacyMarketingEnabled())
    return;
  ReportSession(0, false);
  StartSendSessionDataInInterval();
}

// Acts only on a change of the stopwatch state, so when pause and focus loss arrive together the
// second one finds it stopped and the same seconds are not banked twice.
void KesGmSessionReporting::HandleTimerAndReportSession(bool shouldStop) {
  if (shouldStop) {
    if (_stopwatch.IsRunning()) {
      _stopwatch.Stop();
      ReportSession(RoundedSeconds(_stopwatch.ElapsedSeconds()), true);
    }
  } else if (!_stopwatch.IsRunning()) {
    // Restart, not Start: the elapsed time was already banked at the stop and would otherwise be
    // counted again.
    _stopwatch.Restart();
  }
}

bool KesGmSessionReporting::IsIntervalRoutineRunning() const {
  return CoroutineController::IsCoroutineRunning(std::string(IntervalRoutineKey));
}

void KesGmSessionReporting::StartSendSessionDataInInterval() {
  CoroutineController::StartCoroutine(SendSessionDataInInterval(), IntervalRoutineKey, true);
}

void KesGmSessionReporting::StopSendSessionDataInInterval() {
  if (CoroutineController::Coroutines().count(IntervalRoutineKey))
    CoroutineController::StopCoroutine(std::string(IntervalRoutineKey));
}

engine::Routine KesGmSessionReporting::SendSessionDataInInterval() {
  const engine::WeakToken alive = _life.weak();
  while (true) {
    co_yield engine::WaitForSeconds(float(_sendSessionDataInterval));
    if (!alive.alive())
      co_return;
    _log.Debug("Interval arrived. Send Session Data!");
    // A stopped stopwatch already reported its time when it stopped (background).
    if (!_stopwatch.IsRunning())
      continue;
    _stopwatch.Stop();
    ReportSession(RoundedSeconds(_stopwatch.ElapsedSeconds()), true);
    _stopwatch.Restart();
  }
}

// ---- Reports ----

void KesGmSessionReporting::ReportSession(int duration, bool updateDuration) {
  if (updateDuration)
    SetDuration(Duration() + duration);
  if (!KesGm::IsInitialized())
    return;
  if (KesGm::GameSettings().LegacyMarketingEnabled()) {
    ReportSessionForLegacyMarketing();
    return;
  }
  if (_isSessionDataUpdateInProgress) {
    _log.Error("Task Is Already Running!", "ReportSession");
    return;
  }
  _isSessionDataUpdateInProgress = true;
  KesGmHelper::StartUnkeyed(ReportSessionForNewMarketing(updateDuration));
}

void KesGmSessionReporting::ClearBankedImpressions() {
  _impressionDataCollection.Clear();
  // Both empty or neither: a bank half cleared would report its time again.
  engine::PlayerPrefs::Batch cleared;
  SetRawImpressionData(EmptyJson);
  SetDuration(0);
}

void KesGmSessionReporting::ReportSessionForLegacyMarketing() {
  if (!KesGm::IsInitialized()) {
    _log.Error(KesGmHelper::NotInitialized, "ReportSessionForLegacyMarketing");
    return;
  }
  const int32_t duration = Duration();
  if (duration <= 0) {
    _log.Error(DurationTooLow, "ReportSessionForLegacyMarketing");
    return;
  }
  engine::WWWForm form = KesGm::CreatePlayerRequest();
  form.AddField("duration", std::to_string(duration));
  form.AddField("rewardedWatched", std::to_string(_rewardedCountInCurrentSession));
  form.AddField("interstitialWatched", std::to_string(_interstitialCountInCurrentSession));
  form.AddField("bannerWatched", std::to_string(_bannerCountInCurrentSession));
  form.AddField("estBannerRevenue", std::to_string(TruncateToInt(_estimatedBannerRevenue)));
  form.AddField("estInterstitialRevenue",
                std::to_string(TruncateToInt(_estimatedInterstitialRevenue)));
  form.AddField("estRewardedRevenue", std::to_string(TruncateToInt(_estimatedRewardedRevenue)));
  KesGmHelper::StartUnkeyed(SendLegacySession(std::move(form)));

  _rewardedCountInCurrentSession = 0;
  _interstitialCountInCurrentSession = 0;
  _bannerCountInCurrentSession = 0;
  _estimatedBannerRevenue = 0;
  _estimatedInterstitialRevenue = 0;
  _estimatedRewardedRevenue = 0;
  ClearBankedImpressions();
}

engine::Routine KesGmSessionReporting::SendLegacySession(engine::WWWForm form) {
  // The answer is not examined; the request only has to live until it is done.
  const std::unique_ptr<engine::WebRequest> request = KesGm::Post("/updateSession", form, 0, false);
  co_yield request->UntilDone();
}

engine::Routine KesGmSessionReporting::ReportSessionForNewMarketing(bool updateDuration) {
  const engine::WeakToken alive = _life.weak();
  if (!KesGm::IsInitialized()) {
    _log.Error(KesGmHelper::NotInitialized, "ReportSessionForNewMarketing");
    _isSessionDataUpdateInProgress = false;
    co_return;
  }
  const int32_t duration = Duration();
  if (updateDuration && duration <= 0) {
    _log.Error(DurationTooLow, "ReportSessionForNewMarketing");
    _isSessionDataUpdateInProgress = false;
    co_return;
  }
  SentSessionDataContainer container = SentSessionDataContainer::FromJsonText(SentSessionData());
  const std::string raw = RawImpressionData();
  if (duration > 0 || raw != EmptyJson) {
    framework::SentSessionData entry;
    entry.Key = std::to_string(KesGm::PlayerId()) + "_" +
                std::to_string(KesGm::ServerTimeNow().ToUnixTimeMilliseconds() / 1000);
    entry.Duration = duration;
    entry.ImpressionData = raw;
    entry.Id = engine::NewUuid();
    _log.Debug("NewSessionData: Duration: " + std::to_string(duration) +
               ", ImpressionData: " + raw + " ");
    container.SentImpressionDataList.push_back(std::move(entry));
    // The time leaves the bank as it joins the queue: a kill between the two would queue it
    // again, under a new id, at the next start.
    engine::PlayerPrefs::Batch queued;
    SetSentSessionData(container.ToJsonText());
    ClearBankedImpressions();
  }
  if (container.SentImpressionDataList.empty()) {
    _isSessionDataUpdateInProgress = false;
    co_return;
  }
  // Stopped only when a request goes out: a report with nothing to send keeps the interval.
  StopSendSessionDataInInterval();
  if (container.GiveMissingIds())
    SetSentSessionData(container.ToJsonText());  // every resend must carry the same ids
  // In bounded batches, each sent once the one before it was accepted.
  while (!container.SentImpressionDataList.empty()) {
    const SentSessionDataContainer batch = container.FirstBatch();
    const std::unique_ptr<engine::WebRequest> request = PostSessionData(batch);
    co_yield request->UntilDone();
    if (!alive.alive())
      co_return;
    if (request->responseCode() != 200) {
      _log.Error(KesGmHelper::FailureText("ReportSessionForNewMarketing FAILED!", *request),
                 "ReportSessionForNewMarketing");
      CoroutineController::DoAfterGivenTime(float(_retryInterval),
                                            alive.Guard([this] { ReportSession(0, false); }),
                                            std::string(RetrySessionDataKey), false, true);
      _isSessionDataUpdateInProgress = false;
      co_return;
    }
    AcceptBatch(container, batch);
  }
  StartSendSessionDataInInterval();
  _isSessionDataUpdateInProgress = false;
}

std::unique_ptr<engine::WebRequest> KesGmSessionReporting::PostSessionData(
    const SentSessionDataContainer& batch) {
  const std::string sessionData = batch.SentText();
  _log.Debug("Sending Session Data:\n" + sessionData);
  engine::WWWForm form = KesGm::CreatePlayerRequest();
  form.AddField("sessionData", sessionData);
  form.AddField("entryIds", batch.SentIdsText());
  return KesGm::Post("/updateSessionData", form, 10, false);
}

void KesGmSessionReporting::AcceptBatch(SentSessionDataContainer& pending,
                                        const SentSessionDataContainer& batch) {
  // By id: two entries of one second share their key.
  for (const std::string& id : batch.Ids())
    pending.RemoveId(id);
  {
    // The entries leave the queue as their keys join the acknowledgement: a kill between the
    // two would lose it. Committed before the acknowledgement goes out.
    engine::PlayerPrefs::Batch accepted;
    SetSentSessionData(pending.SentImpressionDataList.empty() ? EmptyJson : pending.ToJsonText());
    const std::string stored = UpdatedSessionDataKeyString();
    const std::string sent = JoinKeys(batch.Keys());
    SetUpdatedSessionDataKeyString(stored.empty() ? sent : stored + "," + sent);
  }
  NotifyServerWithKeys();
}

void KesGmSessionReporting::NotifyServerWithKeys() {
  if (UpdatedSessionDataKeyString().empty()) {
    _log.Error("No keys to notify server!", "NotifyServer");
    return;
  }
  // The acknowledgement in flight sends the rest of the keys when it is done.
  if (*_isNotifyInProgress)
    return;
  *_isNotifyInProgress = true;
  KesGmHelper::StartUnkeyed(NotifyServerRoutine());
}

engine::Routine KesGmSessionReporting::NotifyServerRoutine() {
  const engine::WeakToken alive = _life.weak();
  const ClearOnEnd inProgress{_isNotifyInProgress};
  if (!KesGm::IsInitialized()) {
    _log.Error(KesGmHelper::NotInitialized, "NotifyServer");
    co_return;
  }
  // In bounded runs of keys, each sent once the one before it was acknowledged.
  while (true) {
    const std::string keys = FirstKeys(UpdatedSessionDataKeyString());
    _log.Debug("Sending UpdateSessionDataSuccess with: " + keys);
    engine::WWWForm form = KesGm::CreateRequest();
    form.AddField("keys", keys);
    const std::unique_ptr<engine::WebRequest> request =
        KesGm::Post("/updateSessionDataSuccess", form, 10, false);
    co_yield request->UntilDone();
    if (!alive.alive())
      co_return;
    if (request->responseCode() != 200) {
      _log.Error(KesGmHelper::FailureText("NotifyServer FAILED!", *request), "NotifyServer");
      CoroutineController::DoAfterGivenTime(float(_retryInterval),
                                            alive.Guard([this] { NotifyServerWithKeys(); }),
                                            std::string(RetrySessionSuccessKey), false, true);
      co_return;
    }
    _log.Debug("UpdateSessionDataSuccess successful");
    SetUpdatedSessionDataKeyString(WithoutKeys(UpdatedSessionDataKeyString(), keys));
    if (UpdatedSessionDataKeyString().empty())
      co_return;
  }
}

// ---- Ads ----

void KesGmSessionReporting::SaveAdWatched(const ImpressionData& impressionData) {
  const std::string key = impressionData.Key();
  // An impression with a known key is merged into the existing one, so the collection holds one
  // item per key.
  if (const ImpressionData* existing = _impressionDataCollection.Find(key))
    _impressionDataCollection.Set(key, existing->MergedWith(impressionData));
  else
    _impressionDataCollection.Set(key, impressionData);
  // The whole collection is serialized on each call, because the stored text is replaced and not
  // appended to.
  ImpressionDataContainer container;
  for (const auto& [_, impression] : _impressionDataCollection)
    container.ImpressionDataList.push_back(impression);
  SetRawImpressionData(container.ToJsonText());
}

// Records the watch twice: in a per-format counter, which only the legacy request sends, and as an
// impression, which the keyed entries carry without the format. An unsupported format returns
// before either is touched.
void KesGmSessionReporting::SaveAdWatched(AdFormat adFormat) {
  switch (adFormat) {
    case AdFormat::Banner:
      ++_bannerCountInCurrentSession;
      break;
    case AdFormat::Interstitial:
      ++_interstitialCountInCurrentSession;
      break;
    case AdFormat::RewardedVideo:
      ++_rewardedCountInCurrentSession;
      break;
    default:
      _log.Error("Enter a valid AdFormat! Current AdFormat: " + AdFormatName(adFormat),
                 "SaveAdWatched");
      return;
  }
  ImpressionData impression;
  impression.AdNetwork = "NaN";
  impression.WatchCount = 1;
  SaveAdWatched(impression);
  _log.Debug("Ad Watch is count", "SaveAdWatched");
}

void KesGmSessionReporting::UpdateEstimatedAdRevenue(double revenue, const std::string& adFormat) {
  if (!KesGm::GameSettings().LegacyMarketingEnabled()) {
    _log.Debug("Can not update estimated ad revenues because legacy marketing is not enabled!");
    return;
  }
  // The three tests are independent and case-sensitive: text containing two of the words adds the
  // revenue to both totals, and text containing none changes no total.
  if (adFormat.find("banner") != std::string::npos)
    _estimatedBannerRevenue += revenue;
  if (adFormat.find("interstitial") != std::string::npos)
    _estimatedInterstitialRevenue += revenue;
  if (adFormat.find("rewarded") != std::string::npos)
    _estimatedRewardedRevenue += revenue;
  _log.Debug("Updated estimated ad revenue for " + adFormat + " by " +
             KesGmHelper::NumberText(revenue));
}

}  // namespace framework
