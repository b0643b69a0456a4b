/*
 * Keeps the backend session in one shared state object and drives the handshake that fills it.
 * Initialize stores the config, InitializeWithStoredConfig waits for a connection and starts
 * InitializeRoutine, which posts the device facts and hands the reply to AcceptAnswer. A failed or
 * refused reply goes to OnInitializationFailed, which schedules InitializeWithStoredConfig again
 * with the same config. Delayed steps carry the generation they were started under and stop once a
 * reset has changed it.
 */
#include "framework/service/KesGm.h"

#include <cctype>
#include <cstdint>
#include <utility>

#include "engine/device/Application.h"
#include "engine/time/Time.h"
#include "framework/runtime/CoroutineController.h"
#include "framework/runtime/DateTimeExtensions.h"
#include "framework/runtime/InternetConnectionController.h"
#include "framework/service/KesGmControllerBase.h"
#include "framework/service/KesGmHelper.h"
#include "framework/service/KesGmLiveTune.h"
#include "framework/service/KesGmPlayerProgress.h"
#include "framework/service/KesGmRemoteSettings.h"
#include "framework/service/KesGmReporting.h"
#include "framework/tracking/KesGmIDFAController.h"

namespace framework {

namespace {

// The handshake routine registers under its generated key, owner class then routine name.
constexpr const char* HandshakeOwner = "KesGm";
constexpr const char* HandshakeName = "InitializeRoutine";
// Must stay the owner and the name above joined together: ResetStaticState finds the running
// handshake by this text and would leave it running if they drifted apart.
constexpr const char* HandshakeRoutineKey = "KesGmInitializeRoutine";

struct FacadeState {
  std::unique_ptr<KesGmConfig> config;
  KesGmGameSettings gameSettings;
  std::unique_ptr<KesRemoteSettingsProvider> remoteSettings;
  std::unique_ptr<KesGmReporting> reporting;
  std::unique_ptr<KesGmLiveTune> liveTune;
  std::unique_ptr<KesGmPlayerProgress> playerProgress;
  engine::Json parameters = engine::Json::object();
  int64_t playerId = 0;
  KesGm::InitializationStatus status = KesGm::InitializationStatus::NotStarted;
  bool failedOnce = false;
  engine::DateTime serverTime;
  int64_t serverClientTimeDiffTicks = 0;
  std::string url;
  // Bumped by ResetStaticState: waits scheduled before a reset find a newer value and do nothing.
  uint64_t generation = 1;
};

// A function-local static is built on first use, so code running during static initialization
// elsewhere can already call the facade.
FacadeState& State() {
  static FacadeState state;
  return state;
}

bool Current(uint64_t generation) {
  return State().generation == generation;
}

// Accepts an integer or a string that parses as one, since the server's ids and times may arrive
// in either form. A fraction, boolean, null or container gives false and leaves out untouched.
bool ToInt64(const engine::Json& value, int64_t& out) {
  if (value.is_number_integer()) {
    out = value.get<int64_t>();
    return true;
  }
  if (value.is_number_unsigned()) {
    const uint64_t v = value.get<uint64_t>();
    if (v > uint64_t(INT64_MAX))
      return false;
    out = int64_t(v);
    return true;
  }
  if (value.is_string())
    return KesGmHelper::TryParseLong(value.get<std::string>(), out);
  return false;
}

// Works byte by byte: a space (0x20) becomes "%20", its high half picking '2' and its low half
// '0'. The unsigned loop variable keeps both table indexes within 0 to 15 and isalnum's argument
// in its valid range.
std::string PercentEncode(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += char(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace

engine::WaitUntil KesGm::WaitUntilWithTimeout(float timeout, std::function<bool()> predicate) {
  // Held through a shared pointer so that copies of the wait's function count down one common
  // remainder instead of restarting their own.
  auto remaining = std::make_shared<float>(timeout);
  return engine::WaitUntil([remaining, predicate = std::move(predicate)] {
    *remaining -= engine::Time::deltaTime();
    // Time is tested first, so at expiry the predicate is not asked again. A timeout of 0 ends at
    // the first check, and an empty predicate makes this a plain delay.
    if (*remaining <= 0)
      return true;
    return predicate && predicate();
  });
}

void KesGm::Create(KesGmGameSettings gameSettings) {
  FacadeState& s = State();
  // The old components go in reverse order of building, before the settings change under them.
  s.playerProgress.reset();
  s.liveTune.reset();
  s.reporting.reset();
  s.gameSettings = std::move(gameSettings);
  s.reporting = std::make_unique<KesGmReporting>();
  s.liveTune = std::make_unique<KesGmLiveTune>();
  // Reads the flag from the stored settings, because the parameter has been moved from by now.
  s.playerProgress =
      std::make_unique<KesGmPlayerProgress>(s.gameSettings.PersistentProgressEnabled);
}

void KesGm::Initialize(std::unique_ptr<KesGmConfig> config) {
  if (IsInitialized()) {
    Log.Error("Already initialized!", "Initialize");
    return;
  }
  if (!config) {
    Log.Error("No configuration given!", "Initialize");
    return;
  }
  // Stored in the shared state rather than passed along, so that a retry ten seconds later still
  // finds it.
  State().config = std::move(config);
  InitializeWithStoredConfig(State().generation);
}

// Entry point of the first attempt and of each retry. A retry scheduled before a reset carries an
// old generation and ends here without logging.
void KesGm::InitializeWithStoredConfig(uint64_t generation) {
  if (!Current(generation) || !State().config)
    return;
  if (IsInitialized()) {
    Log.Error("Already initialized!", "Initialize");
    return;
  }
  if (State().config->GameId() == 0) {
    Log.Error("Please change default gameId to a valid value!");
    // Remote settings then go offline and the game starts; no retry can fix the build.
    SetStatus(InitializationStatus::Failed);
    return;
  }
  // The monitor must run for the connection wait to ever end; later calls do nothing.
  InternetConnectionController::Initialize();
  // Set before the callback is registered, so that Initializing follows the waiting status and is
  // not overwritten by it.
  if (!InternetConnectionController::HasConnection())
    SetStatus(InitializationStatus::WaitingToConnectInternet);
  // The connection may come much later, after a reset; the generation is therefore checked again
  // inside.
  InternetConnectionController::DoAfterConnectionAvailable([generation] {
    if (!Current(generation))
      return;
    Log.Debug("Initialization is started");
    SetStatus(InitializationStatus::Initializing);
    CoroutineController::StartCoroutine(
        InitializeRoutine(generation).Named(HandshakeOwner, HandshakeName), false);
  });
}

// The generation is taken by value, so the coroutine frame keeps its own copy across the waits.
// Each wait is followed by a fresh check, because a reset can drop the config while the routine is
// suspended.
engine::Routine KesGm::InitializeRoutine(uint64_t generation) {
  if (IsInitialized()) {
    Log.Error("Already initialized!", "InitializeRoutine");
    co_return;
  }
  if (!Current(generation) || !State().config)
    co_return;
  if (engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer) {
    // Gives the advertising id up to five seconds to arrive so that the first request can carry
    // it; on expiry the handshake goes on without it. A vanished config ends the wait early.
    co_yield WaitUntilWithTimeout(
        5, [] { return !State().config || State().config->IsAdvertisingIdReceived; });
    if (!Current(generation) || !State().config)
      co_return;
  }
  // Valid up to the next co_yield: a reset during the request destroys the config, so nothing
  // after that point may use this reference.
  const KesGmConfig& config = *State().config;
  Log.Debug("GameId: " + std::to_string(config.GameId()) +
            "\nPlatform: " + std::to_string(config.PlatformId()) +
            "\nDeviceId: " + config.DeviceId() + "\nAdvertisingId: " + config.AdvertisingId() +
            "\nUserAge: " + std::to_string(config.UserAge()) + "\nLanguage: " + config.Language() +
            "\nDeviceModel: " + config.DeviceModel() + "\nDeviceOs: " + config.DeviceOs());

  engine::WWWForm form = CreateRequest();
  form.AddField("platform", std::to_string(config.PlatformId()));
  form.AddField("environment", std::to_string(int(config.Environment())));
  form.AddField("deviceId", config.DeviceId());
  form.AddField("userAge", std::to_string(config.UserAge()));
  form.AddField("lang", config.Language());
  form.AddField("deviceModel", config.DeviceModel());
  form.AddField("deviceOs", config.DeviceOs());
  form.AddField("clientVersion", KesGmHelper::NumberText(config.ClientVersion()));
  const std::string advertisingId = config.AdvertisingId();
  // Remembers whether this very request carried the id. An id that arrives while the request is
  // under way must not be marked as delivered by its answer.
  const bool advertiserIdSent = !advertisingId.empty();
  if (advertiserIdSent)
    form.AddField("advertiserId", advertisingId);

  Log.Debug("Sending INITIALIZATION request to server: " + KesGmTrackerUrl());
  int timeout = 5;
  if (State().failedOnce) {
    SetStatus(InitializationStatus::RetryingToSolveConnectionProblems);
    timeout = 10;
  }
  // The coroutine frame owns the request, which keeps it alive through the wait and for the
  // reading of its reply.
  std::unique_ptr<engine::WebRequest> request = Post("/initialize", form, timeout, false);
  co_yield request->UntilDone();
  if (!Current(generation))
    co_return;
  Log.Debug("Received initialization response.");

  engine::Json result;
  // The order matters: GetServerResult fills result, which AcceptAnswer then takes over. A failure
  // at any of the three steps leads to the same retry.
  if (request->responseCode() == 200 && KesGmHelper::GetServerResult(request->text(), result) &&
      AcceptAnswer(std::move(result), advertiserIdSent)) {
    Log.Debug("Initialization to GM server completed! PlayerId: " + std::to_string(PlayerId()),
              "InitializeRoutine");
    co_return;
  }
  Log.Error(KesGmHelper::FailureText("Initialization FAILED!", *request));
  OnInitializationFailed(generation);
}

// Checks the player id and the settings before it writes any state, so a refused answer leaves the
// session as it was and IsInitialized() false for the retry.
bool KesGm::AcceptAnswer(engine::Json result, bool advertiserIdSent) {
  FacadeState& s = State();
  int64_t playerId = 0;
  if (!result.contains("playerId") || !ToInt64(result["playerId"], playerId) || playerId == 0) {
    Log.Error("The answer has no valid \"playerId\".", "InitializeRoutine");
    return false;
  }
  // A success answer must carry the settings record; without it the retry loop stays on.
  KesGmGameSettings received;
  if (!result.contains(GameSettingsKey) || !result[GameSettingsKey].is_string() ||
      !KesGmGameSettings::FromJson(result[GameSettingsKey].get<std::string>(), received)) {
    Log.Error("The answer has no readable \"gameSettings\".", "InitializeRoutine");
    return false;
  }
  // The server time is optional. When it is missing, unreadable or out of range, the handshake
  // still succeeds and the present clock offset stays.
  std::optional<engine::DateTime> serverTime;
  if (result.contains(ServerTimeKey)) {
    int64_t milliseconds = 0;
    if (ToInt64(result[ServerTimeKey], milliseconds)) {
      try {
        serverTime = DateTimeExtensions::FromUnixTimestamp(milliseconds);
      } catch (const std::out_of_range&) {
        Log.Error("The answer's \"serverTime\" is out of range.", "InitializeRoutine");
      }
    }
  }

  s.parameters = std::move(result);
  // From here on IsInitialized() is true. It has to precede SetServerTime, whose log line calls
  // ServerTimeNow, and the Initialized event, whose handlers may ask for the player id.
  s.playerId = playerId;
  // An answer without "abTestId" leaves the config's test values alone; one with an id but no
  // group sets the group to 0.
  if (s.parameters.contains("abTestId")) {
    int32_t id = 0, group = 0;
    KesGmHelper::TryConvertInt(s.parameters["abTestId"], id);
    if (s.parameters.contains("abTestGroup"))
      KesGmHelper::TryConvertInt(s.parameters["abTestGroup"], group);
    s.config->SetAbTestId(id);
    s.config->SetAbTestGroup(group);
  }
  if (advertiserIdSent)
    s.config->SetIsAdvertisingIdUpdated(true);
  s.gameSettings.CopyFrom(received);
  if (serverTime)
    SetServerTime(*serverTime);
  // Handlers run with parameters, settings and server time in place, but Status() turns to
  // Initialized just after them.
  Initialized.Invoke(s.parameters, s.gameSettings);
  SetStatus(InitializationStatus::Initialized);
  return true;
}

void KesGm::OnInitializationFailed(uint64_t generation) {
  // Stays set until a reset, so later attempts use the longer time-out. A retry that fails passes
  // through Initializing and RetryingToSolveConnectionProblems back to Failed, and StatusChanged
  // therefore fires again on each round.
  State().failedOnce = true;
  CoroutineController::DoAfterGivenTime(
      float(RetryIntervalInSeconds), [generation] { InitializeWithStoredConfig(generation); },
      std::nullopt, false, true);
  SetStatus(InitializationStatus::Failed);
}

void KesGm::SetServerTime(engine::DateTime serverTime) {
  FacadeState& s = State();
  s.serverTime = serverTime;
  // Device time minus server time: a device at 12:00:30 against a server at 12:00:00 stores 30
  // seconds, and ServerTimeNow at 12:05:30 then gives 12:05:00.
  s.serverClientTimeDiffTicks = engine::DateTime::UtcNow().Ticks() - serverTime.Ticks();
  Log.Info("Server Time is set to " + ServerTimeNow().ToString() + " Time Difference is " +
           KesGmHelper::NumberText(double(s.serverClientTimeDiffTicks) /
                                   double(engine::DateTime::TicksPerSecond)));
}

// Null before Initialize has accepted a config and after a reset.
KesGmConfig* KesGm::Config() {
  return State().config.get();
}

KesGmGameSettings& KesGm::GameSettings() {
  return State().gameSettings;
}

// Built on first use, unlike the components made by Create, so it can be asked before Create has
// run. A reset destroys the provider, so callers should not hold on to the reference.
KesRemoteSettingsProvider& KesGm::RemoteSettings() {
  auto& provider = State().remoteSettings;
  if (!provider)
    provider = std::make_unique<KesGmRemoteSettings>();
  return *provider;
}

// Null until Create has run and again after a reset, as are LiveTune() and PlayerProgress().
KesGmReporting* KesGm::Reporting() {
  return State().reporting.get();
}

KesGmLiveTune* KesGm::LiveTune() {
  return State().liveTune.get();
}

KesGmPlayerProgress* KesGm::PlayerProgress() {
  return State().playerProgress.get();
}

const engine::Json& KesGm::Parameters() {
  return State().parameters;
}

int64_t KesGm::PlayerId() {
  return State().playerId;
}

KesGm::InitializationStatus KesGm::Status() {
  return State().status;
}

void KesGm::SetStatus(InitializationStatus status) {
  // Setting the same status again is silent; StatusChanged reports changes.
  if (State().status == status)
    return;
  State().status = status;
  StatusChanged.Invoke(status);
}

engine::DateTime KesGm::ServerTimeNow() {
  const engine::DateTime now = engine::DateTime::UtcNow();
  if (!IsInitialized())
    return now;
  const int64_t ticks = now.Ticks() - State().serverClientTimeDiffTicks;
  // An offset that would leave DateTime's range gives the device time instead.
  if (ticks < engine::DateTime::MinTicks || ticks > engine::DateTime::MaxTicks)
    return now;
  return engine::DateTime(ticks, engine::DateTimeKind::Utc);
}

const std::string& KesGm::KesGmTrackerUrl() {
  return State().url;
}

void KesGm::SetKesGmTrackerUrl(std::string url) {
  State().url = std::move(url);
}

std::string KesGm::Endpoint(const std::string& path) {
  return State().url + path;
}

engine::WWWForm KesGm::CreateRequest() {
  // Without a config the form still carries its fields, with an empty key and game id 0.
  const KesGmConfig* config = Config();
  engine::WWWForm form;
  form.AddField("clientApiVersion", ClientApiVersionText);
  form.AddField("secretKey", config ? config->SecretKey() : std::string());
  form.AddField("gameId", std::to_string(config ? config->GameId() : 0));
  return form;
}

engine::WWWForm KesGm::CreatePlayerRequest() {
  engine::WWWForm form = CreateRequest();
  form.AddField("playerId", std::to_string(PlayerId()));
  return form;
}

std::unique_ptr<engine::WebRequest> KesGm::Post(const std::string& path,
                                                const engine::WWWForm& form, int timeout,
                                                bool chunkedTransfer) {
  // The switches are applied before sending. The caller receives a request already under way and
  // owns it.
  auto request = engine::WebRequest::Post(Endpoint(path), form);
  request->SetUseHttpContinue(false);
  request->SetChunkedTransfer(chunkedTransfer);
  request->SetTimeout(timeout);
  request->SendWebRequest();
  return request;
}

void KesGm::DoAfterInitialized(InitializedAction action) {
  if (IsInitialized()) {
    action(State().parameters, State().gameSettings);
    return;
  }
  // A subscriber that outlives a reset could be called by the next session's handshake; the
  // captured generation makes it do nothing then.
  const uint64_t generation = State().generation;
  Initialized.AddOnce([generation, action = std::move(action)](const engine::Json& parameters,
                                                               const KesGmGameSettings& settings) {
    if (Current(generation))
      action(parameters, settings);
  });
}

void KesGm::DoAfterInitialized(std::function<void()> action) {
  DoAfterInitialized(
      [action = std::move(action)](const engine::Json&, const KesGmGameSettings&) { action(); });
}

std::string KesGm::StorePageUrl() {
  const std::string id = GameSettings().AppStoreId().value_or("");
  if (engine::Application::platform() == engine::RuntimePlatform::Android)
    return "https://play.google.com/store/apps/details?id=" + PercentEncode(id);
  // Covers the desktop as well as iOS. A missing id leaves the address without one.
  return "https://apps.apple.com/app/id" + PercentEncode(id);
}

void KesGm::OpenStorePage() {
  const std::string url = StorePageUrl();
  if (!engine::Application::OpenURL(url))
    Log.Error("The store page could not be opened: " + url, "OpenStorePage");
}

void KesGm::ResetStaticState() {
  InternetConnectionController::ResetStaticState();
  KesGmIDFAController::ResetStaticState();
  KesGmControllerBase::ResetStaticState();
  KesGmConfig::ResetStaticState();
  KesGmReporting::ResetStaticState();
  // The lookup first avoids asking the controller to stop a handshake that is not registered.
  if (CoroutineController::Coroutines().count(HandshakeRoutineKey))
    CoroutineController::StopCoroutine(std::string(HandshakeRoutineKey));
  FacadeState& s = State();
  s.playerProgress.reset();
  s.liveTune.reset();
  s.reporting.reset();
  s.remoteSettings.reset();
  s.config.reset();
  s.gameSettings = KesGmGameSettings();
  s.parameters = engine::Json::object();
  s.playerId = 0;
  // Written directly rather than through SetStatus, so a reset raises no StatusChanged.
  s.status = InitializationStatus::NotStarted;
  s.failedOnce = false;
  s.serverTime = engine::DateTime();
  s.serverClientTimeDiffTicks = 0;
  s.url.clear();
  // Counted up rather than set back to 1, since a repeated value would revive old callbacks.
  ++s.generation;
}

}  // namespace framework
