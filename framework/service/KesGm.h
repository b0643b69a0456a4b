#pragma once
// KesGm: the static facade of the backend client: the handshake with its retries, the status,
// the player id, the handshake parameters, the game settings in effect, the server-time offset,
// the request form every request starts from, and the facade's components.
//
// Rules:
// - Create(gameSettings) is the facade's constructor: sets GameSettings and (re)builds, in this
//   order, Reporting, LiveTune and PlayerProgress. The host calls it once.
// - Initialize(config) takes the config (kept across retries) and runs the documented handshake:
//   connection wait, "{0}/initialize" with 5 s (10 s after a failure) time-out, retry every 10 s
//   of real time on failure. IsInitialized() == (PlayerId() != 0); Initialized is final.
// - Game id 0: logs "Please change default gameId to a valid value!" and sets the status to
//   Failed once, without a retry, so remote settings go offline and the game still starts.
// - CreateRequest(): "clientApiVersion"=1.2, "secretKey", "gameId". Endpoint("/x") is the base
//   URL followed by the path. Requests are made with Post(), which applies the switches.
// - DoAfterInitialized(action): at once when initialized, else once on Initialized.
// - ResetStaticState(): forgets every static of the client (status, player id, config,
//   components, remote settings, the host's flags, connectivity, tracking) for a fresh engine.
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/OwnedEvent.h"
#include "engine/json/JsonUtility.h"
#include "engine/net/WebRequest.h"
#include "engine/time/DateTime.h"
#include "framework/runtime/KesLog.h"
#include "framework/service/KesGmConfig.h"
#include "framework/service/KesGmGameSettings.h"

namespace framework {

class KesRemoteSettingsProvider;
class KesGmReporting;
class KesGmLiveTune;
class KesGmPlayerProgress;

class KesGm {
 public:
  KesGm() = delete;

  enum class InitializationStatus : int32_t {
    Failed = -1,
    NotStarted = 0,
    Initializing = 1,
    RetryingToSolveConnectionProblems = 2,
    WaitingToConnectInternet = 3,
    Initialized = 5,
  };

  // A routine wait: ends when `timeout` seconds of scaled frame time have passed or, before
  // that, when the predicate holds.
  static engine::WaitUntil WaitUntilWithTimeout(float timeout, std::function<bool()> predicate);

  using InitializedAction = std::function<void(const engine::Json&, const KesGmGameSettings&)>;

  static inline engine::OwnedEvent<KesGm, const engine::Json&, const KesGmGameSettings&>
      Initialized;
  static inline engine::OwnedEvent<KesGm, InitializationStatus> StatusChanged;
  static inline KesLog Log{"KesGm", DebugLevels::Debug};
  static inline int SimulatePlatform = 0;
  static constexpr int RetryIntervalInSeconds = 10;
  static constexpr const char* GameSettingsKey = "gameSettings";
  static constexpr const char* ServerTimeKey = "serverTime";
  static constexpr const char* ClientApiVersionText = "1.2";

  static void Create(KesGmGameSettings gameSettings);
  static void Initialize(std::unique_ptr<KesGmConfig> config);

  static KesGmConfig* Config();
  static KesGmGameSettings& GameSettings();
  static KesRemoteSettingsProvider& RemoteSettings();
  static KesGmReporting* Reporting();
  static KesGmLiveTune* LiveTune();
  static KesGmPlayerProgress* PlayerProgress();
  static const engine::Json& Parameters();  // the last accepted handshake answer (object)

  static int64_t PlayerId();
  static bool IsInitialized() { return PlayerId() != 0; }
  static InitializationStatus Status();
  static void SetStatus(InitializationStatus status);
  static engine::DateTime ServerTimeNow();

  // The service base URL ("https://host/tracker"); a configuration value.
  static const std::string& KesGmTrackerUrl();
  static void SetKesGmTrackerUrl(std::string url);
  static std::string Endpoint(const std::string& path);

  static engine::WWWForm CreateRequest();
  // CreateRequest() followed by "playerId" (the start of every request after the handshake).
  static engine::WWWForm CreatePlayerRequest();
  // A POST of `form` to Endpoint(path) with 100-continue off and the given switches, sent.
  static std::unique_ptr<engine::WebRequest> Post(const std::string& path,
                                                  const engine::WWWForm& form, int timeout,
                                                  bool chunkedTransfer);

  static void DoAfterInitialized(InitializedAction action);
  static void DoAfterInitialized(std::function<void()> action);
  static void OpenStorePage();
  static std::string StorePageUrl();

  static void ResetStaticState();

 private:
  static void InitializeWithStoredConfig(uint64_t generation);
  static engine::Routine InitializeRoutine(uint64_t generation);
  static bool AcceptAnswer(engine::Json result, bool advertiserIdSent);
  static void OnInitializationFailed(uint64_t generation);
  static void SetServerTime(engine::DateTime serverTime);
};

}  // namespace framework
