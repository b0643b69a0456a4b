#include "framework/service/KesGmRemoteSettings.h"

#include "engine/prefs/PlayerPrefs.h"
#include "framework/service/KesGmHelper.h"

namespace framework {

namespace {

constexpr const char* NotReceived = "ZinRemoteSettings did NOT received!";

engine::Json ParseObject(const std::string& text) {
  engine::Json parsed = engine::JsonUtility::ParseOrDiscard(text);
  return parsed.is_object() ? parsed : engine::Json::object();
}

// The runtime's general conversion of one array element; nullopt when it does not convert.
std::optional<int> ToInt(const engine::Json& value) {
  int32_t converted = 0;
  if (KesGmHelper::TryConvertInt(value, converted))
    return converted;
  return std::nullopt;
}

// Null, arrays and objects give nullopt, which makes GetArray drop the element.
std::optional<float> ToFloat(const engine::Json& value) {
  if (value.is_number())
    return value.get<float>();
  if (value.is_boolean())
    return value.get<bool>() ? 1.0f : 0.0f;
  float parsed = 0;
  if (value.is_string() && KesGmHelper::TryParseFloat(value.get<std::string>(), parsed))
    return parsed;
  return std::nullopt;
}

std::optional<std::string> ToText(const engine::Json& value) {
  if (value.is_string())
    return value.get<std::string>();
  if (value.is_boolean())
    return std::string(value.get<bool>() ? "True" : "False");
  // Must come before is_number, which is also true for floats. Whole numbers reach dump below, so
  // 7 becomes "7".
  if (value.is_number_float())
    return KesGmHelper::NumberText(value.get<double>());
  if (value.is_number())
    return value.dump();
  return std::nullopt;
}

}  // namespace

KesGmRemoteSettings::KesGmRemoteSettings() {
  _onInitialized = KesGm::Initialized.Add(
      [this](const engine::Json& parameters, const KesGmGameSettings& gameSettings) {
        ZinGmOnInitialized(parameters, gameSettings);
      });
  _onStatusChanged = KesGm::StatusChanged.Add(
      [this](KesGm::InitializationStatus status) { ZinGmOnStatusChanged(status); });
}

void KesGmRemoteSettings::ZinGmOnInitialized(const engine::Json& parameters,
                                             const KesGmGameSettings&) {
  _onInitialized.Remove();
  _onStatusChanged.Remove();
  if (!parameters.contains(_remoteSettingsKey)) {
    Log.Debug("Server did NOT return any RemoteSettings");
    UseSavedSettings();
    return;
  }
  const std::string text = KesGmHelper::ValueText(parameters[_remoteSettingsKey]);
  engine::Json parsed = engine::JsonUtility::ParseOrDiscard(text);
  Origin = SettingsOrigin::Service;
  if (parsed.is_object()) {
    _settings = std::move(parsed);
    engine::PlayerPrefs::SetString(_remoteSettingsKey, text);
  } else {
    // Keeps the saved set for the next offline start instead of replacing it with no settings.
    Log.Error("Received settings are not a JSON object: " + text);
    _settings = engine::Json::object();
  }
  SetRemoteSettingsReceived(true);
}

void KesGmRemoteSettings::ZinGmOnStatusChanged(KesGm::InitializationStatus status) {
  if (status != KesGm::InitializationStatus::WaitingToConnectInternet &&
      status != KesGm::InitializationStatus::Failed)
    return;
  // Only the status handler is removed. The handshake handler stays, so an answer that arrives
  // later still replaces the saved settings.
  _onStatusChanged.Remove();
  UseSavedSettings();
}

void KesGmRemoteSettings::UseSavedSettings() {
  if (engine::PlayerPrefs::HasKey(_remoteSettingsKey)) {
    _settings = ParseObject(engine::PlayerPrefs::GetString(_remoteSettingsKey));
    Origin = SettingsOrigin::Stored;
    SetRemoteSettingsReceived(true);
    return;
  }
  SetRemoteSettingsReceived(false);
}

const engine::Json* KesGmRemoteSettings::Find(const std::string& key) {
  if (!IsRemoteSettingsReceived) {
    Log.Error(NotReceived);
    return nullptr;
  }
  // The pointer leads into _settings and holds only until that object is replaced, so the readers
  // copy from it at once.
  auto it = _settings.find(key);
  return it == _settings.end() ? nullptr : &*it;
}

bool KesGmRemoteSettings::HasKey(const std::string& key) {
  if (!IsRemoteSettingsReceived) {
    Log.Error(NotReceived);
    return false;
  }
  return _settings.contains(key);
}

// The default covers only a missing key or settings not yet received. A value that is present but
// doesn't parse gives 0: with default 3, an absent key returns 3 and a null parse result returns
// 0.
int KesGmRemoteSettings::GetInt(const std::string& key, int defaultValue) {
  const engine::Json* value = Find(key);
  if (!value)
    return defaultValue;
  int32_t parsed = 0;
  return KesGmHelper::TryParseInt(KesGmHelper::ValueText(*value), parsed) ? parsed : 0;
}

float KesGmRemoteSettings::GetFloat(const std::string& key, float defaultValue) {
  const engine::Json* value = Find(key);
  if (!value)
    return defaultValue;
  float parsed = 0;
  return KesGmHelper::TryParseFloat(KesGmHelper::ValueText(*value), parsed) ? parsed : 0.0f;
}

bool KesGmRemoteSettings::GetBool(const std::string& key, bool defaultValue) {
  const engine::Json* value = Find(key);
  if (!value)
    return defaultValue;
  bool parsed = false;
  // A failed parse gives false whatever the default says.
  return KesGmHelper::TryParseBool(KesGmHelper::ValueText(*value), parsed) && parsed;
}

std::string KesGmRemoteSettings::GetString(const std::string& key,
                                           const std::string& defaultValue) {
  const engine::Json* value = Find(key);
  return value ? KesGmHelper::ValueText(*value) : defaultValue;
}

KesRemoteSettingsProvider::Dictionary KesGmRemoteSettings::GetObject(
    const std::string& key, const Dictionary& defaultValue) {
  // A value of another kind gives the default here, unlike the number readers, which fall back to
  // zero.
  const engine::Json* value = Find(key);
  if (value && value->is_object())
    return *value;
  return defaultValue;
}

// T comes from the default's element type, and convert must return an optional of T.
template <class T, class Convert>
std::vector<T> KesGmRemoteSettings::GetArray(const std::string& key,
                                             const std::vector<T>& defaultValue, Convert convert) {
  const engine::Json* value = Find(key);
  if (!value)
    return defaultValue;
  if (!value->is_array()) {
    Log.Error("Incoming object is NOT list!!!!");
    return defaultValue;
  }
  std::vector<T> converted;
  // Elements that don't convert are skipped, so later ones move up: through ToFloat, [null, 4]
  // gives {4.0}. Callers can't rely on the positions of the incoming list.
  for (const engine::Json& element : *value)
    if (auto item = convert(element))
      converted.push_back(std::move(*item));
  // An empty list and a list in which nothing converts, such as [null], both return the default,
  // so a caller can't be sent an empty array.
  return converted.empty() ? defaultValue : converted;
}

std::vector<int> KesGmRemoteSettings::GetIntArray(const std::string& key,
                                                  const std::vector<int>& defaultValue) {
  return GetArray(key, defaultValue, ToInt);
}

std::vector<float> KesGmRemoteSettings::GetFloatArray(const std::string& key,
                                                      const std::vector<float>& defaultValue) {
  return GetArray(key, defaultValue, ToFloat);
}

std::vector<std::string> KesGmRemoteSettings::GetStringArray(
    const std::string& key, const std::vector<std::string>& defaultValue) {
  return GetArray(key, defaultValue, ToText);
}

}  // namespace framework
