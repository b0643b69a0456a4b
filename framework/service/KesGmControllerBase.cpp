#include "framework/service/KesGmControllerBase.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/device/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/time/DateTime.h"
#include "framework/runtime/CoroutineController.h"
#include "framework/runtime/InternetConnectionController.h"
#include "framework/service/KesGm.h"
#include "framework/service/KesGmHelper.h"
#include "framework/service/KesGmLiveTune.h"
#include "framework/service/KesRemoteSettingsProvider.h"
#include "framework/service/RemoteVariable.h"
#include "framework/service/RemoteVariableMaker.h"
#include "framework/service/ServiceSettings.h"
#include "framework/tracking/KesGmIDFAController.h"

namespace framework {

namespace {

constexpr const char* CustomBuildNumberUsageForcedKey = "IsCustomBuildNumberUsageForced";
constexpr const char* CustomBuildNumberKey = "CustomBuildNumber";

// Bumped by ResetStaticState: one-shot waits registered before a reset do nothing after it.
uint64_t& Generation() {
  static uint64_t generation = 1;
  return generation;
}

std::string FlagText(bool value) {
  return value ? "True" : "False";
}

}  // namespace

KesGmControllerBase::~KesGmControllerBase() = default;

// The flag is set before the event is raised, because waits queued by DoAfterInitialized check it
// when they run. Going back to false raises nothing.
void KesGmControllerBase::SetIsInitialized(bool value) {
  if (_isInitialized == value)
    return;
  _isInitialized = value;
  if (value)
    Initialized.Invoke();
}

void KesGmControllerBase::DoAfterInitialized(std::function<void()> action) {
  if (_isInitialized) {
    action();
    return;
  }
  // A queued wait remembers the generation it was registered in: one queued in generation 1 finds
  // 2 after a reset and does nothing, even if Initialized is raised again.
  const uint64_t generation = Generation();
  Initialized.AddOnce([generation, action = std::move(action)] {
    if (generation == Generation() && _isInitialized)
      action();
  });
}

// Gives no value while the facade or its config is missing, true when the minimum is strictly
// above the client version, and false otherwise. A client at 1.0 against a minimum of 1.5 must
// update; 1.5 against 1.5 need not.
std::optional<bool> KesGmControllerBase::IsUpdateRequired() const {
  if (!KesGm::IsInitialized() || !KesGm::Config()) {
    Log.Error("Kestrel GM is not initialized yet!");
    return std::nullopt;
  }
  const float clientVersion = KesGm::Config()->ClientVersion();
  const float minClientVersion = KesGm::GameSettings().MinClientVersion();
  Log.Debug("ClientVersion: " + KesGmHelper::NumberText(clientVersion));
  Log.Debug("MinClientVersion: " + KesGmHelper::NumberText(minClientVersion));
  return minClientVersion > clientVersion;
}

bool KesGmControllerBase::IsCustomBuildNumberUsageForced() {
  // An absent key reads as off, and so does any stored number other than 1.
  return engine::PlayerPrefs::GetInt(CustomBuildNumberUsageForcedKey, 0) == 1;
}

void KesGmControllerBase::SetIsCustomBuildNumberUsageForced(bool value) {
  engine::PlayerPrefs::SetInt(CustomBuildNumberUsageForcedKey, value ? 1 : 0);
}

float KesGmControllerBase::CustomBuildNumber() {
  return engine::PlayerPrefs::GetFloat(CustomBuildNumberKey, 0.0f);
}

void KesGmControllerBase::SetCustomBuildNumber(float value) {
  engine::PlayerPrefs::SetFloat(CustomBuildNumberKey, value);
}

// The secret key is not an authored field: it comes from the settings file or the environment.
void KesGmControllerBase::Fields(engine::FieldVisitor& f) {
  f("_gameId", _gameId);
  f("_gameSettings", _gameSettings);
}

void KesGmControllerBase::ResetStaticState() {
  _isInitialized = false;
  ++Generation();
}

void KesGmControllerBase::OnAwake() {
  engine::Object::DontDestroyOnLoad(&gameObject());
  _firstFrame = true;
  Log.SetComponentName(std::string(TypeName()));

  engine::Ref<KesGmControllerBase> self(this);
  CoroutineController::DoAfterFixedUpdate(
      [self] {
        if (!self)
          return;
        self->_firstFrame = false;
        self->Log.Debug("First frame finished!");
      },
      std::nullopt, true);

  InternetConnectionController::Initialize();

  std::string appStoreId;
  switch (engine::Application::platform()) {
    case engine::RuntimePlatform::Android:
      appStoreId = engine::Application::identifier();
      break;
    case engine::RuntimePlatform::IPhonePlayer:
      appStoreId = _gameSettings.AppStoreId;
      break;
    default:
      break;
  }
  KesGm::Create(KesGmGameSettings(appStoreId, _gameSettings.LegacyMarketingEnabled,
                                  _gameSettings.SubscriptionEnabled,
                                  _gameSettings.PersistentProgressEnabled));
  if (KesGmLiveTune* liveTune = KesGm::LiveTune()) {
    _qualityApplied = liveTune->QualitySettingsApplied.Add([self](int qualitySetting) {
      if (self)
        self->OnQualitySettingsApplied(qualitySetting);
    });
  }
  KesGmIDFAController::CreateRemoteVariables(RemoteVariableMaker());
  IdfaAuthenticationOnInitialize =
      std::make_unique<RemoteBool>("idfaAuthenticationOnInitialize", true);
}

void KesGmControllerBase::Start() {
  Log.Debug("Initializing");
  const ServiceSettings settings = ServiceSettings::Load(engine::Application::persistentDataPath());
  if (!settings.url.empty())
    KesGm::SetKesGmTrackerUrl(settings.url);
  // A scene id of 0 or an empty scene key means not set, and each falls back on its own: id 7 with
  // an empty key gives 7 and the key from the settings.
  const int32_t gameId = _gameId != 0 ? _gameId : settings.gameId;
  const std::string& secretKey = !_secretKey.empty() ? _secretKey : settings.secretKey;
  auto config = std::make_unique<KesGmConfig>(gameId, secretKey);

  const uint64_t generation = Generation();
  // Registered before KesGm::Initialize, so the wait is in place however soon the settings arrive.
  // It captures only the generation, since SetIsInitialized is static and needs no host.
  KesGm::RemoteSettings().DoAfterInitialized([generation] {
    if (generation == Generation())
      SetIsInitialized(true);
  });
  KesGm::Initialize(std::move(config));

  engine::Ref<KesGmControllerBase> self(this);
  DoAfterInitialized([self] {
    if (self)
      self->PostStart();
  });
}

void KesGmControllerBase::PostStart() {
  if (IdfaAuthenticationOnInitialize && IdfaAuthenticationOnInitialize->value())
    KesGmIDFAController::TryToInitiateAuthorization(true, true, {});
  const std::optional<bool> updateRequired = IsUpdateRequired();
  // An unknown answer counts as no update, so UpdateRequired is raised only on a definite true.
  if (updateRequired.value_or(false)) {
    Log.Error("Min Client Version requirement does NOT satisfied!");
    UpdateRequired.Invoke();
  }
}

void KesGmControllerBase::OnDestroy() {
  _qualityApplied.Remove();
}

void KesGmControllerBase::OnApplicationPause(bool paused) {
  Log.Debug("OnApplicationPause: " + FlagText(paused));
  if (_firstFrame) {
    Log.Debug("On first frame. Will not fire Pause event.");
    return;
  }
  // Only entering pause stores the time, not resuming, and it is stored before the listeners run.
  if (paused && KesGm::Config())
    KesGm::Config()->SetLastActiveAt(engine::DateTime::UtcNow());
  PauseStateChanged.Invoke(paused);
}

void KesGmControllerBase::OnApplicationFocus(bool focused) {
  Log.Debug("OnApplicationFocus: " + FlagText(focused));
  if (_firstFrame) {
    Log.Debug("On first frame. Will not fire Focus event.");
    return;
  }
  FocusStateChanged.Invoke(focused);
}

void KesGmControllerBase::OnApplicationQuit() {
  if (KesGm::Config())
    KesGm::Config()->SetLastActiveAt(engine::DateTime::UtcNow());
  ApplicationQuit.Invoke();
}

}  // namespace framework

SC_REGISTER_COMPONENT(framework::KesGmController);
