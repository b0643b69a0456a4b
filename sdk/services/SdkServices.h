#pragma once
// SdkServices: the outside services' clients of one game, over one durable outbox, owned in one
// place: the Outbox (its own worker thread) in the data folder, the four channels added to it and
// the four clients queueing on it.
//
// Rules:
// - Made on the main thread once the preferences are open and an engine runs (the clients keep
//   their install ids in the preferences; the conversion fetch goes through the engine's web
//   requests). Every call below is the main thread's.
// - A service whose URL or keys are missing still has its client: its events are queued and
//   kept in the outbox, and go out on a later launch that has the keys.
// - Pump() once per frame: hands committed batches to Options::onDurable, delivers Facebook's
//   init callback and drives AppsFlyer's conversion fetch.
// - OnFocusChanged(shown) is the platform's foreground seam, handed to Facebook's hide-game
//   callback.
// - Shutdown(max) at quit: GameAnalytics' session_end is queued first (when a session runs),
//   then the outbox sends what waits for at most `max` and stops; the last committed batches
//   are handed over. Later events are refused by the outbox. The destructor shuts down when
//   Shutdown was not called.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "sdk/appsflyer/AppsFlyerClient.h"
#include "sdk/core/SdkSettings.h"
#include "sdk/engineanalytics/EngineAnalyticsClient.h"
#include "sdk/facebook/FacebookClient.h"
#include "sdk/gameanalytics/GameAnalyticsClient.h"
#include "sdk/outbox/Outbox.h"

namespace sdk {

class SdkServices {
 public:
  struct Options {
    std::string dataDir;  // where the outbox file lives
    SdkSettings settings;
    std::function<void(const DurableBatch&)> onDurable;  // on Pump's thread
  };

  explicit SdkServices(Options options);
  ~SdkServices();
  SdkServices(const SdkServices&) = delete;
  SdkServices& operator=(const SdkServices&) = delete;

  GameAnalyticsClient& GameAnalytics() { return *_gameAnalytics; }
  EngineAnalyticsClient& EngineAnalytics() { return *_engineAnalytics; }
  FacebookClient& Facebook() { return *_facebook; }
  AppsFlyerClient& AppsFlyer() { return *_appsFlyer; }
  Outbox& outbox() { return *_outbox; }
  const SdkSettings& settings() const { return _settings; }

  void Pump();
  void OnFocusChanged(bool shown);
  void Shutdown(std::chrono::milliseconds max = std::chrono::seconds(1));
  bool isShutDown() const { return _shutDown; }

 private:
  const SdkSettings _settings;
  std::unique_ptr<Outbox> _outbox;  // first: the clients queue on it until they go
  std::unique_ptr<GameAnalyticsClient> _gameAnalytics;
  std::unique_ptr<EngineAnalyticsClient> _engineAnalytics;
  std::unique_ptr<FacebookClient> _facebook;
  std::unique_ptr<AppsFlyerClient> _appsFlyer;
  bool _shutDown = false;
};

}  // namespace sdk
