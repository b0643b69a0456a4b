#pragma once
// KesGmControllerBase: the service host, a scene singleton living for the whole run. Created: it
// builds the facade and starts the connectivity monitor. First activated: it builds the config,
// starts the handshake and becomes initialized once remote settings are available (online or
// offline). It forwards pause, focus and quit, checks the minimum client version, starts the
// tracking-authorization flow and turns quality settings into a render resolution.
//
// Rules:
// - Game id, secret key and base URL: the scene's `_gameId`/`_secretKey` when set, otherwise
//   ServiceSettings::Load(Application::persistentDataPath()); the URL always from the settings.
// - _firstFrame is true until one physics-step interval of real time after creation; pause and
//   focus arriving meanwhile are logged, not forwarded.
// - SetIsInitialized raises Initialized only on a change; DoAfterInitialized runs at once when
//   initialized, else once on Initialized.
// - Quality hook: OnQualitySettingsApplied(q) sets the screen resolution to round((q + 8) / 18 x
//   the initial size) and raises ResolutionChanged when it differs from the initial one.
//   ResolutionSink receives the size (the desktop scales its render target; headless records).
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/OwnedEvent.h"
#include "framework/runtime/KesLog.h"
#include "framework/runtime/SingletonBehaviour.h"
#include "framework/service/KesGmGameSettings.h"
#include "framework/service/RemoteVariable.h"

namespace framework {

class KesGmControllerBase : public SingletonBehaviour<KesGmControllerBase> {
 public:
  ~KesGmControllerBase() override;

  static inline engine::OwnedEvent<KesGmControllerBase> Initialized;
  static inline engine::OwnedEvent<KesGmControllerBase, bool> PauseStateChanged;
  static inline engine::OwnedEvent<KesGmControllerBase, bool> FocusStateChanged;
  static inline engine::OwnedEvent<KesGmControllerBase> ApplicationQuit;
  static inline engine::OwnedEvent<KesGmControllerBase> UpdateRequired;
  static inline engine::OwnedEvent<KesGmControllerBase, int, int> ResolutionChanged;

  static bool IsInitialized() { return _isInitialized; }
  static void SetIsInitialized(bool value);
  static void DoAfterInitialized(std::function<void()> action);
  std::optional<bool> IsUpdateRequired() const;

  static bool IsCustomBuildNumberUsageForced();
  static void SetIsCustomBuildNumberUsageForced(bool value);
  static float CustomBuildNumber();
  static void SetCustomBuildNumber(float value);

  // Where applied resolutions go (desktop window, headless recorder); empty = Screen only.
  using ResolutionSink = std::function<void(int width, int height)>;
  static void SetResolutionSink(ResolutionSink sink);

  bool firstFrame() const { return _firstFrame; }
  void Fields(engine::FieldVisitor& f) override;
  static void ResetStaticState();

 protected:
  void OnAwake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationQuit() override;
  virtual void OnQualitySettingsApplied(int qualitySetting);

  KesLog Log{"KesGmControllerBase", DebugLevels::Debug};

 private:
  void PostStart();

  int32_t _gameId = 0;
  std::string _secretKey;
  GameSettings _gameSettings;
  bool _firstFrame = true;
  std::unique_ptr<RemoteBool> IdfaAuthenticationOnInitialize;
  engine::Subscription _qualityApplied;

  static inline bool _isInitialized = false;
};

// The scene's host: the base behaviour, under its own name.
class KesGmController final : public KesGmControllerBase {};

}  // namespace framework
