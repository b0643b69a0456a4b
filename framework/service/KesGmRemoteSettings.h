#pragma once
// KesGmRemoteSettings: the remote settings the service sends with the handshake answer, saved in
// the preferences store under "settings" and served from there while the service is unreachable.
//
// Rules:
// - Made by KesGm::RemoteSettings() on first access; listens to KesGm::Initialized (online
//   settings) and to KesGm::StatusChanged (offline mode on the first WaitingToConnectInternet
//   or Failed: the saved settings, else completion with false).
// - Online settings replace the saved text; a "settings" value that is not a JSON object is
//   served as no keys and does not overwrite what was saved.
// - Origin: Service once the handshake answer brought settings, Stored when the saved text is
//   served, None while nothing is served.
// - Readers refuse, with "ZinRemoteSettings did NOT received!", while settings are not received;
//   present values are read from their text form (0 / 0 / false when that fails).
// Main thread only.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "framework/service/KesGm.h"
#include "framework/service/KesRemoteSettingsProvider.h"

namespace framework {

class KesGmRemoteSettings final : public KesRemoteSettingsProvider {
 public:
  static constexpr const char* _remoteSettingsKey = "settings";

  KesGmRemoteSettings();

  bool HasKey(const std::string& key) override;
  int GetInt(const std::string& key, int defaultValue) override;
  float GetFloat(const std::string& key, float defaultValue) override;
  bool GetBool(const std::string& key, bool defaultValue) override;
  std::string GetString(const std::string& key, const std::string& defaultValue) override;
  Dictionary GetObject(const std::string& key, const Dictionary& defaultValue) override;
  std::vector<int> GetIntArray(const std::string& key,
                               const std::vector<int>& defaultValue) override;
  std::vector<float> GetFloatArray(const std::string& key,
                                   const std::vector<float>& defaultValue) override;
  std::vector<std::string> GetStringArray(const std::string& key,
                                          const std::vector<std::string>& defaultValue) override;

  const engine::Json& Settings() const { return _settings; }

 private:
  void ZinGmOnInitialized(const engine::Json& parameters, const KesGmGameSettings& gameSettings);
  void ZinGmOnStatusChanged(KesGm::InitializationStatus status);
  void UseSavedSettings();
  // The value under `key` when settings are received and hold it; logs the refusal otherwise.
  const engine::Json* Find(const std::string& key);
  template <class T, class Convert>
  std::vector<T> GetArray(const std::string& key, const std::vector<T>& defaultValue,
                          Convert convert);

  engine::Json _settings = engine::Json::object();
  engine::Subscription _onInitialized;
  engine::Subscription _onStatusChanged;
};

}  // namespace framework
