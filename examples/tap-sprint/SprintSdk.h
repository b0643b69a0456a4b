#pragma once
// SprintSdk: the outside services' clients of the game over one outbox in the data folder,
// installed for the framework's analytics controllers for as long as it lives. Made once the
// preferences are open and the engine runs (the clients keep their ids in the one and fetch
// through the other); gone after the stats are saved at quit, before the engine.
//
// The services' addresses and keys come from the backend client's settings file, its "sdk"
// object (SHAPECLASH_GM_SETTINGS, else <data folder>/gm-service.json), or the environment
// (SHAPECLASH_GA_URL and friends).
#include <string>

#include "engine/core/Event.h"
#include "sdk/services/SdkServices.h"

namespace engine {
class Engine;
}

namespace tapsprint {

class SprintSdk {
 public:
  SprintSdk(engine::Engine& engine, const std::string& dataDir);
  ~SprintSdk();
  SprintSdk(const SprintSdk&) = delete;
  SprintSdk& operator=(const SprintSdk&) = delete;

 private:
  sdk::SdkServices _services;
  engine::Subscription _pump;
};

}  // namespace tapsprint
