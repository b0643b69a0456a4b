// gm-service's request handling from the form body through storage, in-process: the input is an
// endpoint ("/initialize", ...) on its first line and the raw URL-encoded body after it. The
// database is a scratch file holding one registered install (seeds name its player id) and is
// started afresh now and then, after its state has been dumped as /admin/state would.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "tests/support/TempDir.h"
#include "tools/gm-service/GmDatabase.h"
#include "tools/gm-service/GmForm.h"
#include "tools/gm-service/GmHandlers.h"
#include "tools/gm-service/GmService.h"

namespace {

constexpr int RunsPerDatabase = 500;

std::string Dumped(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

class ServiceRig {
 public:
  ServiceRig() { Reopen(); }

  void Handle(const std::string& endpoint, const std::string& body) {
    if (++_runs % RunsPerDatabase == 0) {
      (void)Dumped(_database->State());
      Reopen();
    }
    const tools::GmAnswer answer = _handlers->Handle(endpoint, tools::DecodeForm(body));
    (void)Dumped(answer.body);
  }

 private:
  void Reopen() {
    _handlers.reset();
    _database.reset();
    _dir = std::make_unique<sc::test::TempDir>();
    std::string error;
    _database = tools::GmDatabase::Open(_dir->file("gm.sqlite"), error);
    if (!_database)
      std::abort();
    tools::GmInstallRecord install;
    install.gameId = GameId;
    install.deviceId = "fuzz-device";
    if (_database->RegisterInstall(install) != tools::GmDatabase::PlayerIdBase + 1)
      std::abort();  // the seeds name this player
    _handlers = std::make_unique<tools::GmHandlers>(_config, *_database);
  }

  static constexpr int32_t GameId = 1001;
  tools::GmServiceConfig _config = tools::GmServiceConfig::ForGame(GameId, "fuzz-secret");
  std::unique_ptr<sc::test::TempDir> _dir;
  std::unique_ptr<tools::GmDatabase> _database;
  std::unique_ptr<tools::GmHandlers> _handlers;
  int _runs = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Never destroyed: the engine's own statics may be gone at exit.
  static ServiceRig& rig = *new ServiceRig;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t newline = input.find('\n');
  if (newline == std::string::npos)
    return 0;
  rig.Handle(input.substr(0, newline), input.substr(newline + 1));
  return 0;
}
