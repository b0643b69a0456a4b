#include "framework/service/KesGmLiveTune.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/math/Math.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Screen.h"
#include "framework/runtime/CoroutineController.h"
#include "framework/runtime/CoroutineWorker.h"
#include "framework/runtime/InternetConnectionController.h"
#include "framework/service/KesGm.h"
#include "framework/service/KesGmGameSettings.h"
#include "framework/service/KesGmHelper.h"

namespace framework {
namespace {

constexpr int QuickTuneSampleCount = 30;
constexpr int QuickTuneSampleRate = 15;
constexpr int MinQualitySetting = 1;
constexpr int MaxQualitySetting = 10;

std::string Text(float value) {
  return KesGmHelper::NumberText(value);
}
std::string Text(int value) {
  return std::to_string(value);
}

// The routine takes the request and the log by value, so both live in its own frame and the report
// can finish after the tuner is destroyed.
engine::Routine ReportRoutine(std::unique_ptr<engine::WebRequest> request, KesLog log) {
  co_yield request->UntilDone();
  if (request->responseCode() != 200) {
    log.Error("Performance report REJECTED! responseCode: " +
              std::to_string(request->responseCode()) + " errorCode: " + request->text());
    co_return;
  }
  engine::Json result;
  if (KesGmHelper::GetServerResult(request->text(), result))
    log.Info("Performance report is sent!");
}

}  // namespace

KesGmLiveTune::KesGmLiveTune() {
  if (KesGm::IsInitialized()) {
    OnClientInitialized(KesGm::Parameters(), KesGm::GameSettings());
    return;
  }
  // One shot, and dropped with this instance should the client never initialize.
  _initialized = KesGm::Initialized.Add(
      [this](const engine::Json& parameters, const KesGmGameSettings& settings) {
        _initialized.Remove();
        OnClientInitialized(parameters, settings);
      });
}

KesGmLiveTune::~KesGmLiveTune() = default;

// _isLiveTuneEnabled caches the stored switch, with -1 meaning not read yet, so later calls skip
// the lookup. The game-setting half starts as false, so the answer is false until
// OnClientInitialized has run.
bool KesGmLiveTune::IsLiveTuneEnabled() {
  if (_isLiveTuneEnabled == -1)
    _isLiveTuneEnabled = engine::PlayerPrefs::HasKey(LiveTuneEnabledKey)
                             ? engine::PlayerPrefs::GetInt(LiveTuneEnabledKey)
                             : 1;
  return _isLiveTuneEnabled == 1 && _isLiveTuneEnabledFromGameSettings;
}

// Cache and store change together; otherwise IsLiveTuneEnabled would keep answering from the old
// cached value.
void KesGmLiveTune::SetIsLiveTuneEnabled(bool value) {
  _isLiveTuneEnabled = value ? 1 : 0;
  engine::PlayerPrefs::SetInt(LiveTuneEnabledKey, _isLiveTuneEnabled);
}

void KesGmLiveTune::OnClientInitialized(const engine::Json& parameters,
                                        const KesGmGameSettings& settings) {
  _isLiveTuneEnabledFromGameSettings = settings.LiveTuneEnabled();
  if (!IsLiveTuneEnabled())
    return;
  // The surface size, not a render size an earlier tuning may have requested.
  const engine::Resolution resolution = engine::Screen::currentResolution();
  _initialWidth = resolution.width;
  _initialHeight = resolution.height;
  _source = LiveTuneSource::None;
  _parameters = parameters;
  CoroutineController::DoAfterFixedUpdate(_life.Guard([this] { ApplyConfig(); }), std::nullopt,
                                          true);
}

void KesGmLiveTune::ApplyConfig() {
  if (TryApplyLocalConfig())
    return;
  // Without a connection the received parameters are not looked at, and measuring starts at once.
  if (!InternetConnectionController::HasConnection() || !TryApplyRemoteConfig())
    QuickTune();
}

bool KesGmLiveTune::TryApplyLocalConfig() {
  // The default of -1 makes an absent key and a negative value look alike. A stored 0 passes and
  // is raised to 1 by the clamp in SetQualitySetting.
  const int stored = engine::PlayerPrefs::GetInt(QualitySettingKey, -1);
  if (stored < 0)
    return false;
  // Set before applying, so that a QualitySettingsApplied listener that asks for more tuning is
  // already refused by CanBeTuned and ApplyResult.
  IsTuningCompleted = true;
  _receivedQualitySetting = stored;
  Log.Debug("Local Config will be applied. QualitySetting: " + Text(stored));
  ApplyQualitySetting(stored);
  _isConfigApplied = true;
  return true;
}

bool KesGmLiveTune::TryApplyRemoteConfig() {
  if (!_parameters.is_object() || !_parameters.contains(QualitySettingKey)) {
    Log.Debug("Server did NOT return any QualitySetting");
    return false;
  }
  int32_t value = 0;
  // Going through ValueText lets the service send 7 or "7".
  if (!KesGmHelper::TryParseInt(KesGmHelper::ValueText(_parameters[QualitySettingKey]), value)) {
    Log.Error("Server returned MALFORMED QualitySetting");
    return false;
  }
  _source = LiveTuneSource::Remote;
  // SetFinalQualitySetting compares the settled value with this one to decide whether the source
  // stays Remote.
  _receivedQualitySetting = value;
  Log.Debug("Received QualitySetting from Server. QualitySetting: " + Text(value));
  ApplyQualitySetting(value);
  // Makes ApplyResult treat the first snapshot as a baseline only.
  _isConfigApplied = true;
  return true;
}

void KesGmLiveTune::ApplyQualitySetting(int value) {
  Log.Info("Config will be applied. QualitySetting: " + Text(value));
  SetQualitySetting(value);
}

bool KesGmLiveTune::CanBeTuned() {
  if (!IsLiveTuneEnabled()) {
    Log.Debug("LiveTune is DISABLED");
    return false;
  }
  if (IsTuningCompleted) {
    Log.Debug("Tuning is already completed");
    return false;
  }
  if (_waitingForApplyResult) {
    Log.Warning("There is unapplied results. Snapshot will NOT be taken");
    return false;
  }
  return true;
}

void KesGmLiveTune::QuickTune() {
  if (!CanBeTuned())
    return;
  Log.Debug("QuickTune is started. Taking sample");
  _fpsSampler.TakeSample(QuickTuneSampleCount, QuickTuneSampleRate,
                         [this](float average) { OnQuickTuneSample(average); });
}

// Both exits leave the tuning open for snapshots. With a target of 60, an average of 40 is a ratio
// of 0.67 and sets quality 7 (40 x 9 / 60 + 1), while 50 is 0.83 and changes nothing.
void KesGmLiveTune::OnQuickTuneSample(float averageFps) {
  RecordSample(_currentQualitySetting, averageFps);
  if (double(averageFps / float(_targetFps)) > 0.75) {
    Log.Debug("Average FPS: " + Text(averageFps) + ", No need to QuickTune!");
    return;
  }
  // Once this is set, OnSnapshotSample keeps it instead of taking the first snapshot as the
  // initial FPS.
  _initialFps = int(averageFps);
  const int qualitySetting = CalculateQualitySetting(averageFps, _targetFps);
  Log.Debug("QuickTune is finished. Average FPS: " + Text(averageFps) +
            ", QualitySetting: " + Text(qualitySetting));
  SetQualitySetting(qualitySetting);
}

int KesGmLiveTune::CalculateQualitySetting(float averageFps, int targetFps) {
  if (targetFps <= 0 || std::isnan(averageFps))
    return MaxQualitySetting;
  const float value = averageFps * 9 / float(targetFps) + 1;
  const double clamped =
      std::clamp(double(value), double(MinQualitySetting), double(MaxQualitySetting));
  return engine::Mathf::RoundToInt(clamped);
}

void KesGmLiveTune::TakeSnapshot(int duration) {
  if (!CanBeTuned())
    return;
  if (duration < 1) {
    Log.Warning("Snapshot duration is below 1 second. Snapshot will NOT be taken");
    return;
  }
  Log.Debug("Taking Snapshot");
  // A duration of 3 asks for 30 samples at 10 per second. The waiting flag is raised by the
  // callback, not here.
  _fpsSampler.TakeSample(duration * SampleRate, SampleRate,
                         [this](float average) { OnSnapshotSample(average); });
}

void KesGmLiveTune::OnSnapshotSample(float averageFps) {
  Log.Debug("## Average FPS: " + Text(averageFps));
  RecordSample(_currentQualitySetting, averageFps);
  // Only a first snapshot with no earlier QuickTune result supplies the initial FPS; -1 marks both
  // values as not measured yet.
  if (!(_fpsOnlastSnapshot > 0) && _initialFps == -1) {
    _initialFps = int(averageFps);
    Log.Debug("Initial FPS: " + Text(_initialFps));
  }
  _waitingForApplyResult = true;
  // The old value must move to the previous slot before it is overwritten, since ApplyResult works
  // from the difference between the two.
  _fpsOnPreviousSnapshot = _fpsOnlastSnapshot;
  _fpsOnlastSnapshot = averageFps;
}

// The first measurement of a setting stands; a repeat is logged and dropped, so each setting has
// at most one entry for the loop check.
void KesGmLiveTune::RecordSample(int qualitySetting, float averageFps) {
  const bool recorded =
      std::any_of(_previousSamples.begin(), _previousSamples.end(),
                  [qualitySetting](const auto& sample) { return sample.first == qualitySetting; });
  if (recorded) {
    Log.Warning("Sample is ALREADY recorded");
    return;
  }
  _previousSamples.emplace_back(qualitySetting, averageFps);
}

void KesGmLiveTune::ApplyResult() {
  if (IsTuningCompleted) {
    Log.Debug("Tuning is already completed");
    return;
  }
  if (!_waitingForApplyResult) {
    Log.Debug("No Snapshot to Apply");
    return;
  }
  // After a received setting there is nothing to compare the first snapshot with. Clearing the
  // flag lets TakeSnapshot run again, and the second snapshot then pushes this one into the
  // previous slot.
  if (_isConfigApplied && _fpsOnPreviousSnapshot < 0) {
    Log.Debug("Config applied but previous snapshot is NOT available. Wait for next capture.");
    _waitingForApplyResult = false;
    return;
  }
  _waitingForApplyResult = false;
  // At 20 FPS or less, or at 40 or less once quality is down to 5, the target of 60 is given up
  // for 30, and nothing here raises it again. For example, 38 FPS at quality 4 then counts as 1.27
  // of the target instead of 0.63.
  if (_fpsOnlastSnapshot <= float(_minInitialFpsLimit) ||
      (_currentQualitySetting <= 5 && _fpsOnlastSnapshot <= float(_minInitialFpsLimit * 2)))
    _targetFps = 30;
  const float fpsToTarget = _fpsOnlastSnapshot / float(_targetFps);
  const float increaseInLastTry = (_fpsOnlastSnapshot - _fpsOnPreviousSnapshot) / float(_targetFps);
  Log.Debug("FpsToTarget: " + Text(fpsToTarget) + ",\nIncreaseInLastTry: " +
            Text(increaseInLastTry) + ",\nFpsOnPreviousSnapshot: " + Text(_fpsOnPreviousSnapshot) +
            ",\nCurrentQualitySetting: " + Text(_currentQualitySetting));
  Decide(fpsToTarget, increaseInLastTry);
}

void KesGmLiveTune::Decide(float fpsToTarget, float increaseInLastTry) {
  const int current = _currentQualitySetting;
  const int middle = engine::Mathf::RoundToInt(double(_previousQualitySetting + current) * 0.5);
  const double ratio = fpsToTarget;
  const double increase = increaseInLastTry;
  if (fpsToTarget > 0.9f) {
    if (ratio > 0.95 && increase > 0.3 && _fpsOnPreviousSnapshot >= 0) {
      Log.Debug("Target FPS is reached. But There was too big difference try higher value");
      SetQualitySetting(middle == current ? current + 1 : middle);
      return;
    }
    Log.Debug("Target FPS is reached");
    SetFinalQualitySetting(current);
    return;
  }
  if (std::abs(increase) < 0.05) {
    Log.Debug("Nothing changed on last try, stay! targetFrameRate:" + Text(_fpsOnlastSnapshot));
    SetFinalQualitySetting(current);
    return;
  }
  if (increase < -0.2) {
    Log.Debug("Gone too bad, try lower value");
    SetQualitySetting(middle == current ? current - 1 : middle);
    return;
  }
  if (increase < -0.05) {
    Log.Debug("Gone a little bad, go back and stay");
    SetQualitySetting(_previousQualitySetting);
    // Going back may land in the loop branch, which settles already.
    if (!IsTuningCompleted)
      SetFinalQualitySetting(_currentQualitySetting);
    return;
  }
  Log.Debug("Got better");
  const int calculated = CalculateQualitySetting(_fpsOnlastSnapshot, _targetFps);
  SetQualitySetting(calculated < current ? calculated : current - 1);
}

void KesGmLiveTune::SetQualitySetting(int qualitySetting) {
  int q = std::clamp(qualitySetting, MinQualitySetting, MaxQualitySetting);
  // Asking for the current setting, for instance 0 clamped to 1 while already at 1, only applies
  // it again. Returning here keeps it out of the loop check, where its own sample would end the
  // tuning.
  if (q == _currentQualitySetting) {
    ApplyQuality(q);
    return;
  }
  const bool isLoop = std::any_of(_previousSamples.begin(), _previousSamples.end(),
                                  [q](const auto& sample) { return sample.first == q; });
  // Coming back to a measured setting means the search is circling, so the sample with the highest
  // FPS wins; on a tie the earlier one stays.
  if (isLoop) {
    Log.Debug("We are in a loop, choose best sample and continue");
    std::pair<int, float> best{0, 0.0f};
    for (const auto& sample : _previousSamples)
      if (sample.second > best.second)
        best = sample;
    Log.Debug("## BEST SAMPLE: QualitySetting: " + Text(best.first) +
              ", FPS: " + Text(best.second));
    // No positive sample leaves quality 0, which is not a setting.
    q = std::clamp(best.first, MinQualitySetting, MaxQualitySetting);
    // The final frame-rate cap and the report must use the FPS of the chosen setting, not of the
    // one measured last.
    _fpsOnlastSnapshot = best.second;
  }
  Log.Debug("Set QualitySetting: " + Text(q));
  // Moves only on a real pass through here, so Decide's middle lies between the last two settings.
  _previousQualitySetting = _currentQualitySetting;
  _currentQualitySetting = q;
  ApplyQuality(q);
  // Settling comes after ApplyQuality, because its cap at the measured FPS has to replace the
  // target cap set there.
  if (isLoop)
    SetFinalQualitySetting(q);
}

void KesGmLiveTune::ApplyQuality(int qualitySetting) {
  engine::Screen::SetTargetFrameRate(_targetFps);
  engine::QualitySettings::SetVSyncCount(0);
  QualitySettingsApplied(qualitySetting);
}

// The completed flag and the stored setting are in place before TuningCompleted is raised, so a
// listener sees the finished state.
void KesGmLiveTune::SetFinalQualitySetting(int qualitySetting) {
  IsTuningCompleted = true;
  Log.Info("Best value for Quality Setting is: " + Text(qualitySetting) +
           ", best FPS available: " + Text(_fpsOnlastSnapshot));
  engine::PlayerPrefs::SetInt(QualitySettingKey, qualitySetting);
  // The fraction is cut off, so 58.9 caps the frame rate at 58.
  const int finalFps = int(_fpsOnlastSnapshot);
  engine::Screen::SetTargetFrameRate(finalFps);
  // With nothing received the field is still 0, which no setting from 1 to 10 equals, so a purely
  // measured result is marked Runtime.
  if (qualitySetting != _receivedQualitySetting)
    _source = LiveTuneSource::Runtime;
  ReportPerformance(qualitySetting, _initialFps, finalFps);
  TuningCompleted(qualitySetting, finalFps, _source);
}

void KesGmLiveTune::ReportPerformance(int qualitySetting, int initialFps, int finalFps) {
  if (!KesGm::IsInitialized()) {
    Log.Error("KesGm is NOT Initialized yet!");
    return;
  }
  engine::WWWForm form = KesGm::CreateRequest();
  const KesGmConfig* config = KesGm::Config();
  form.AddField("deviceModel", config ? config->DeviceModel() : std::string());
  form.AddField("deviceOs", config ? config->DeviceOs() : std::string());
  form.AddField("qualitySetting", Text(qualitySetting));
  form.AddField("initialFps", Text(initialFps));
  form.AddField("finalFps", Text(finalFps));
  // A null request means that nothing can be sent; the report is dropped and the settled quality
  // stays.
  std::unique_ptr<engine::WebRequest> request = KesGm::Post("/performance", form, 0, false);
  if (!request)
    return;
  (void)CoroutineWorker::Instance().StartCoroutine(ReportRoutine(std::move(request), Log));
}

}  // namespace framework
