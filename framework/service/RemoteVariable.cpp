#include "framework/service/RemoteVariable.h"

#include "framework/service/KesGm.h"
#include "framework/service/KesGmHelper.h"
#include "framework/service/KesRemoteSettingsProvider.h"

namespace framework {

RemoteVariable::RemoteVariable(std::string remoteKey) : RemoteKey(std::move(remoteKey)) {}

RemoteVariable::~RemoteVariable() = default;

void RemoteVariable::Begin() {
  if (RemoteKey.empty())
    return;
  Update();
  KesRemoteSettingsProvider& provider = KesGm::RemoteSettings();
  _received = provider.RemoteSettingsReceived.Add([this](bool) { Update(); });
  _listed = provider.AddVariableLister(
      [this](std::vector<KesRemoteSettingsProvider::VariableState>& variables) {
        variables.push_back({RemoteKey, ConvertToString(), IsUpdated});
      });
}

void RemoteVariable::Update() {
  KesRemoteSettingsProvider& provider = KesGm::RemoteSettings();
  // Also false after a failed reception, so a failure leaves the current value in place.
  if (!provider.IsRemoteSettingsReceived)
    return;
  if (!provider.HasKey(RemoteKey)) {
    _log.Error("Key: '" + RemoteKey + "' does not exist in ZinRemoteSettings.");
    return;
  }
  UpdateValue();
  // Set after the value and before the event, so listeners see both already changed.
  IsUpdated = true;
  ValueUpdated.Invoke();
}

RemoteInt::RemoteInt(std::string remoteKey, int defaultValue)
    : RemoteValue(std::move(remoteKey), defaultValue) {
  Begin();
}

std::string RemoteInt::ConvertToString() const {
  return std::to_string(Value);
}

void RemoteInt::UpdateValue() {
  // Update has checked HasKey first, so a missing key keeps the current value and does not fall to
  // this 0.
  Value = KesGm::RemoteSettings().GetInt(RemoteKey, 0);
}

RemoteBool::RemoteBool(std::string remoteKey, bool defaultValue)
    : RemoteValue(std::move(remoteKey), defaultValue) {
  Begin();
}

std::string RemoteBool::ConvertToString() const {
  return Value ? "True" : "False";
}

void RemoteBool::UpdateValue() {
  Value = KesGm::RemoteSettings().GetBool(RemoteKey, false);
}

RemoteString::RemoteString(std::string remoteKey, std::string defaultValue)
    : RemoteValue(std::move(remoteKey), std::move(defaultValue)) {
  Begin();
}

std::string RemoteString::ConvertToString() const {
  return Value;
}

void RemoteString::UpdateValue() {
  Value = KesGm::RemoteSettings().GetString(RemoteKey, "");
}

RemoteFloat::RemoteFloat(std::string remoteKey, float defaultValue)
    : RemoteValue(std::move(remoteKey), defaultValue) {
  Begin();
}

std::string RemoteFloat::ConvertToString() const {
  return KesGmHelper::NumberText(Value);
}

void RemoteFloat::UpdateValue() {
  Value = KesGm::RemoteSettings().GetFloat(RemoteKey, 0);
}

}  // namespace framework
