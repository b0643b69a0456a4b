// The service client's readers of answers: the envelope (KesGmHelper::GetServerResult), the game
// settings record and the remote settings, both as the handshake delivers them and as read back
// from the store when offline, through every typed reader.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/log/LogCapture.h"
#include "engine/prefs/PlayerPrefs.h"
#include "framework/service/KesGm.h"
#include "framework/service/KesGmGameSettings.h"
#include "framework/service/KesGmHelper.h"
#include "framework/service/KesGmRemoteSettings.h"
#include "tests/support/OwnedEventTestSeams.h"
#include "tests/support/TempDir.h"

namespace {

using framework::KesGm;

struct ClientRig {
  sc::test::TempDir dir;
  engine::Engine engine{std::make_unique<engine::ManualClock>(1.0 / 60.0)};
  ClientRig() { engine::PlayerPrefs::Open(dir.file("prefs.sqlite")); }
};

// Every reader on every key the settings hold (at most a few), and on one they do not.
void ReadAll(framework::KesRemoteSettingsProvider& provider, const engine::Json& settings) {
  std::vector<std::string> keys{"absent"};
  for (const auto& item : settings.items())
    if (keys.size() < 8)
      keys.push_back(item.key());
  for (const std::string& key : keys) {
    (void)provider.HasKey(key);
    (void)provider.GetInt(key, 1);
    (void)provider.GetFloat(key, 1);
    (void)provider.GetBool(key, true);
    (void)provider.GetString(key, "x");
    (void)provider.GetObject(key, engine::Json::object());
    (void)provider.GetIntArray(key, {1});
    (void)provider.GetFloatArray(key, {1});
    (void)provider.GetStringArray(key, {"x"});
  }
}

void Online(const std::string& text) {
  KesGm::ResetStaticState();
  auto& provider = static_cast<framework::KesGmRemoteSettings&>(KesGm::RemoteSettings());
  // The handshake's answer as the client raises it, without a service to give it.
  sc::test::RaiseForTest(KesGm::Initialized, engine::Json{{"playerId", 1}, {"settings", text}},
                         KesGm::GameSettings());
  ReadAll(provider, provider.Settings());
}

void OfflineFromStore(const std::string& text) {
  KesGm::ResetStaticState();
  engine::PlayerPrefs::SetString("settings", text);
  auto& provider = static_cast<framework::KesGmRemoteSettings&>(KesGm::RemoteSettings());
  KesGm::SetStatus(KesGm::InitializationStatus::Failed);
  ReadAll(provider, provider.Settings());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Never destroyed: the engine's own statics may be gone at exit.
  [[maybe_unused]] static ClientRig& rig = *new ClientRig;
  const std::string text(reinterpret_cast<const char*>(data), size);
  engine::LogCapture log;
  engine::Json result;
  (void)framework::KesGmHelper::GetServerResult(text, result);
  framework::KesGmGameSettings settings;
  if (framework::KesGmGameSettings::FromJson(text, settings))
    KesGm::GameSettings().CopyFrom(settings);
  Online(text);
  OfflineFromStore(text);
  KesGm::ResetStaticState();
  return 0;
}
