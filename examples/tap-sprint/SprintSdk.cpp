#include "SprintSdk.h"

#include "engine/core/Engine.h"
#include "engine/core/FrameLoop.h"
#include "framework/analytics/SdkClients.h"

namespace tapsprint {

SprintSdk::SprintSdk(engine::Engine& engine, const std::string& dataDir)
    : _services(sdk::SdkServices::Options{dataDir, sdk::SdkSettings::Load(dataDir), {}}) {
  framework::SdkClients::Install({&_services.GameAnalytics(), &_services.EngineAnalytics(),
                                  &_services.Facebook(), &_services.AppsFlyer()});
  // With the frame's network work: committed batches, Facebook's callback, the conversion fetch.
  _pump = engine.loop().AddHook(engine::FramePhase::InputNetwork, [this] { _services.Pump(); });
}

// What waits gets its second of sending (the rest stays in the outbox for the next launch), then
// the framework's calls to the clients go nowhere.
SprintSdk::~SprintSdk() {
  _pump.Remove();
  _services.Shutdown();
  framework::SdkClients::ResetStaticState();
}

}  // namespace tapsprint
