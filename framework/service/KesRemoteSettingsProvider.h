#pragma once
// KesRemoteSettingsProvider: the reader interface of remote settings with its two readiness
// events. KesGmRemoteSettings (KesGm::RemoteSettings()) is the service-backed one.
//
// Rules: Initialized(success) is raised one physics-step interval after settings became
// available (or were found missing), RemoteSettingsReceived(success) at once; IsInitialized
// stays true once set. DoAfterInitialized runs at once when initialized, else once.
// Inspection (the developer options): Origin says where the settings served now came from;
// ListVariables asks every live remote variable (each adds itself) for its key and value.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/LifeToken.h"
#include "engine/core/OwnedEvent.h"
#include "engine/json/JsonUtility.h"
#include "framework/runtime/KesLog.h"

namespace framework {

class KesRemoteSettingsProvider {
 public:
  virtual ~KesRemoteSettingsProvider() = default;

  using Dictionary = engine::Json;  // a JSON object: string-keyed values

  enum class SettingsOrigin { None, Service, Stored };
  // One live remote variable: its key, its value as text, and whether the settings set it
  // (false: it holds its code default).
  struct VariableState {
    std::string key;
    std::string value;
    bool updated = false;
  };
  using VariableLister = std::function<void(std::vector<VariableState>&)>;

  engine::OwnedEvent<KesRemoteSettingsProvider, bool> Initialized;
  engine::OwnedEvent<KesRemoteSettingsProvider, bool> RemoteSettingsReceived;
  KesLog Log{"KesRemoteSettingsProvider", DebugLevels::Info};
  bool IsInitialized = false;
  bool IsRemoteSettingsReceived = false;
  SettingsOrigin Origin = SettingsOrigin::None;

  virtual bool HasKey(const std::string& key) = 0;
  virtual int GetInt(const std::string& key, int defaultValue) = 0;
  virtual float GetFloat(const std::string& key, float defaultValue) = 0;
  virtual bool GetBool(const std::string& key, bool defaultValue) = 0;
  virtual std::string GetString(const std::string& key, const std::string& defaultValue) = 0;
  virtual Dictionary GetObject(const std::string& key, const Dictionary& defaultValue) = 0;
  // GetArray<T> for T in int, float, bool, std::string (the runtime's general conversion).
  virtual std::vector<int> GetIntArray(const std::string& key,
                                       const std::vector<int>& defaultValue) = 0;
  virtual std::vector<float> GetFloatArray(const std::string& key,
                                           const std::vector<float>& defaultValue) = 0;
  virtual std::vector<std::string> GetStringArray(const std::string& key,
                                                  const std::vector<std::string>& defaultValue) = 0;

  void DoAfterInitialized(std::function<void()> action);

  // The lister stays registered while the subscription lives.
  [[nodiscard]] engine::Subscription AddVariableLister(VariableLister lister) {
    return _variableListers.Add(std::move(lister));
  }
  std::vector<VariableState> ListVariables() const;

 protected:
  void SetRemoteSettingsReceived(bool isSuccess);

 private:
  // The delayed completion checks it: a provider destroyed meanwhile is not touched.
  engine::LifeToken _life;
  engine::Event<std::vector<VariableState>&> _variableListers;
};

}  // namespace framework
