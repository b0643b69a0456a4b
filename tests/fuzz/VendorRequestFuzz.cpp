// vendor-service's request handling from the body through storage, in-process: the input names
// a handler on its first line ("ga-init", "ga-events", "ga-events-gzip", "engine", "facebook",
// "appsflyer", "install-data", "control-install") and holds the raw body after it. GameAnalytics
// bodies are signed with the configured secret (gzip: compressed first) so the fuzzer reaches
// validation; the database is a scratch file, started afresh now and then after its contents
// have been dumped as /_held would.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/device/Sha256.h"
#include "sdk/core/Base64.h"
#include "sdk/core/Gzip.h"
#include "tests/support/TempDir.h"
#include "tools/vendor-service/VendorHandlers.h"

namespace {

constexpr int VendorRunsPerDatabase = 500;

class VendorRig {
 public:
  VendorRig() { Reopen(); }

  void Handle(const std::string& handler, std::string body) {
    if (++_runs % VendorRunsPerDatabase == 0) {
      (void)_store->Held().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      Reopen();
    }
    tools::VendorRequest request;
    request.ids = {_config.gameKey};
    if (handler == "ga-events-gzip") {
      body = sdk::Gzip::Compress(body);
      request.headers["content-encoding"] = "gzip";
    }
    const engine::Sha256::Digest digest = engine::Sha256::Hmac(_config.secretKey, body);
    request.headers["authorization"] = sdk::Base64::Encode(
        std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
    request.headers["authentication"] = _config.devKey;
    request.query = {{"devkey", _config.devKey}, {"device_id", body.substr(0, 32)}};
    request.body = std::move(body);
    (void)Answer(handler, request);
  }

 private:
  tools::VendorAnswer Answer(const std::string& handler, tools::VendorRequest& request) {
    if (handler == "ga-init")
      return _handlers->GameAnalyticsInit(request);
    if (handler == "ga-events" || handler == "ga-events-gzip")
      return _handlers->GameAnalyticsEvents(request);
    if (handler == "engine") {
      request.ids = {_config.projectId, _config.environment};
      return _handlers->EngineAnalyticsCollect(request);
    }
    if (handler == "facebook") {
      request.ids = {_config.facebookAppId};
      return _handlers->FacebookActivities(request);
    }
    request.ids = {_config.appsFlyerAppId};
    if (handler == "appsflyer")
      return _handlers->AppsFlyerInAppEvent(request);
    if (handler == "install-data")
      return _handlers->AppsFlyerInstallData(request);
    return _handlers->ControlInstall(request);
  }

  void Reopen() {
    _handlers.reset();
    _store.reset();
    _dir = std::make_unique<sc::test::TempDir>();
    std::string error;
    _store = tools::VendorStore::Open(_dir->file("vendor.sqlite"), error);
    if (!_store)
      std::abort();
    _handlers = std::make_unique<tools::VendorHandlers>(_config, *_store);
  }

  tools::VendorServiceConfig _config = tools::VendorServiceConfig::Defaults();
  std::unique_ptr<sc::test::TempDir> _dir;
  std::unique_ptr<tools::VendorStore> _store;
  std::unique_ptr<tools::VendorHandlers> _handlers;
  int _runs = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Never destroyed: the engine's own statics may be gone at exit.
  static VendorRig& rig = *new VendorRig;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t newline = input.find('\n');
  if (newline == std::string::npos)
    return 0;
  rig.Handle(input.substr(0, newline), input.substr(newline + 1));
  return 0;
}
