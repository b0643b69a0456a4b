#pragma once
// KesGmLiveTune: chooses a quality setting 1..10 from storage, the service or a frame-rate
// measurement, raises QualitySettingsApplied, and reports the settled value to "{0}/performance".
//
// Rules (start):
// - Once the client is initialized: off when the game setting "liveTuneEnabled" or the stored
//   switch "LiveTuneEnabled" is off. Otherwise the screen size becomes the initial size and,
//   one physics step of real time later, the configuration step runs: a stored "qualitySetting"
//   (>= 0) is applied and completes the tuning; else, online, the handshake's "qualitySetting"
//   is applied (tuning stays open); else, or without one, QuickTune().
// Rules (tuning):
// - QuickTune / TakeSnapshot pass the gate first (enabled, not completed, no snapshot waiting
//   for ApplyResult). QuickTune: 30 samples at 15/s; below 75% of the target it sets
//   CalculateQualitySetting(average, target). TakeSnapshot(duration): duration x 10 samples at
//   10/s; ApplyResult() then moves the quality or settles it.
// - Settling stores "qualitySetting", caps the frame rate at the last snapshot's FPS, sends
//   the performance report and raises TuningCompleted(quality, fps, source).
// - Applying q: frame-rate cap := target FPS, vSync off, QualitySettingsApplied(q).
// - Rounding is to the nearest int, halves to even. Main thread only.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/LifeToken.h"
#include "engine/core/OwnedEvent.h"
#include "engine/json/JsonUtility.h"
#include "framework/runtime/KesLog.h"
#include "framework/service/KesGmFpsSampler.h"

namespace framework {

class KesGmGameSettings;

class KesGmLiveTune {
 public:
  enum class LiveTuneSource { None = 0, Remote = 1, Runtime = 2 };

  // Measured average FPS per quality setting, in recording order.
  using SampleList = std::vector<std::pair<int, float>>;

  static constexpr int SampleRate = 10;
  static constexpr const char* QualitySettingKey = "qualitySetting";
  static constexpr const char* LiveTuneEnabledKey = "LiveTuneEnabled";

  KesGmLiveTune();
  virtual ~KesGmLiveTune();

  engine::OwnedEvent<KesGmLiveTune, int> QualitySettingsApplied;
  engine::OwnedEvent<KesGmLiveTune, int, int, LiveTuneSource> TuningCompleted;
  bool IsTuningCompleted = false;

  int InitialWidth() const { return _initialWidth; }
  int InitialHeight() const { return _initialHeight; }

  // The stored switch (absent = on) and the service's game setting, both required.
  bool IsLiveTuneEnabled();
  void SetIsLiveTuneEnabled(bool value);

  void QuickTune();
  // `duration` in seconds; below 1 takes no samples and leaves the state as it was.
  void TakeSnapshot(int duration);
  void ApplyResult();
  void ReportPerformance(int qualitySetting, int initialFps, int finalFps);

  // round(averageFps x 9 / targetFps + 1), halves to even, clamped to 1..10.
  static int CalculateQualitySetting(float averageFps, int targetFps);

  // The start step, run once the client is initialized (the constructor arranges it).
  void OnClientInitialized(const engine::Json& parameters, const KesGmGameSettings& settings);

  // Inspection (tools, tests).
  int CurrentQualitySetting() const { return _currentQualitySetting; }
  int PreviousQualitySetting() const { return _previousQualitySetting; }
  int ReceivedQualitySetting() const { return _receivedQualitySetting; }
  int TargetFps() const { return _targetFps; }
  int InitialFps() const { return _initialFps; }
  float FpsOnLastSnapshot() const { return _fpsOnlastSnapshot; }
  float FpsOnPreviousSnapshot() const { return _fpsOnPreviousSnapshot; }
  bool IsWaitingForApplyResult() const { return _waitingForApplyResult; }
  LiveTuneSource Source() const { return _source; }
  const SampleList& PreviousSamples() const { return _previousSamples; }

 protected:
  virtual void SetQualitySetting(int qualitySetting);

  KesLog Log{"KesGmLiveTune", DebugLevels::Debug};
  int _initialWidth = 0;
  int _initialHeight = 0;

 private:
  void ApplyConfig();
  bool TryApplyLocalConfig();
  bool TryApplyRemoteConfig();
  void ApplyQualitySetting(int value);  // Info line, then SetQualitySetting
  void ApplyQuality(int qualitySetting);
  void SetFinalQualitySetting(int qualitySetting);
  bool CanBeTuned();
  void RecordSample(int qualitySetting, float averageFps);
  void OnQuickTuneSample(float averageFps);
  void OnSnapshotSample(float averageFps);
  void Decide(float fpsToTarget, float increaseInLastTry);

  engine::Subscription _initialized;

  int _isLiveTuneEnabled = -1;
  bool _isLiveTuneEnabledFromGameSettings = false;
  LiveTuneSource _source = LiveTuneSource::None;
  int _receivedQualitySetting = 0;
  int _targetFps = 60;
  SampleList _previousSamples;
  KesGmFpsSampler _fpsSampler;
  int _initialFps = -1;
  float _fpsOnPreviousSnapshot = -1;
  float _fpsOnlastSnapshot = -1;
  bool _waitingForApplyResult = false;
  bool _isConfigApplied = false;
  int _previousQualitySetting = 10;
  int _currentQualitySetting = 10;
  const int _minInitialFpsLimit = 20;
  engine::Json _parameters;
  // Deferred steps check it: the instance may be gone before they run.
  engine::LifeToken _life;
};

}  // namespace framework
