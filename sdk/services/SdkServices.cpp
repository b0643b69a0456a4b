#include "sdk/services/SdkServices.h"

#include <thread>

#include "sdk/appsflyer/AppsFlyerChannel.h"
#include "sdk/core/OsVersion.h"
#include "sdk/engineanalytics/EngineAnalyticsChannel.h"
#include "sdk/facebook/FacebookChannel.h"
#include "sdk/gameanalytics/GameAnalyticsChannel.h"
#include "sdk/gameanalytics/GameAnalyticsDevice.h"

namespace sdk {

namespace {

// The store is the worker's: calls from the thread that makes the services (the frame's) are
// counted, so a test or bench can tell that the frame never touched the file.
Outbox::Options OutboxOptionsFor(SdkServices::Options& options) {
  Outbox::Options outbox;
  outbox.dataDir = options.dataDir;
  outbox.frameThread = std::this_thread::get_id();
  outbox.onDurable = std::move(options.onDurable);
  return outbox;
}

}  // namespace

SdkServices::SdkServices(Options options)
    : _settings(options.settings), _outbox(std::make_unique<Outbox>(OutboxOptionsFor(options))) {
  const std::string osVersion = OsVersion::Current();
  _outbox->AddChannel(std::make_unique<GameAnalyticsChannel>(_settings.gameAnalytics, osVersion));
  _outbox->AddChannel(std::make_unique<EngineAnalyticsChannel>(_settings.engineAnalytics));
  _outbox->AddChannel(std::make_unique<FacebookChannel>(_settings.facebook));
  _outbox->AddChannel(std::make_unique<AppsFlyerChannel>(_settings.appsFlyer));
  _gameAnalytics = std::make_unique<GameAnalyticsClient>(*_outbox, GameAnalyticsDevice::Current());
  _engineAnalytics = std::make_unique<EngineAnalyticsClient>(*_outbox);
  _facebook = std::make_unique<FacebookClient>(*_outbox, _settings.facebook);
  _appsFlyer = std::make_unique<AppsFlyerClient>(*_outbox, _settings.appsFlyer, osVersion);
}

SdkServices::~SdkServices() {
  Shutdown();
}

void SdkServices::Pump() {
  _outbox->Pump();
  if (_shutDown)
    return;
  _facebook->Update();
  _appsFlyer->Update();
}

void SdkServices::OnFocusChanged(bool shown) {
  if (!_shutDown)
    _facebook->OnFocusChanged(shown);
}

void SdkServices::Shutdown(std::chrono::milliseconds max) {
  if (_shutDown)
    return;
  _shutDown = true;
  // The session's end is the last event of the launch and must reach the file before it closes.
  if (_gameAnalytics->IsInitialized())
    _gameAnalytics->EndSession();
  _outbox->Shutdown(max);
  _outbox->Pump();
}

}  // namespace sdk
