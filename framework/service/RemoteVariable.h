#pragma once
// RemoteVariable and RemoteInt / RemoteBool / RemoteString / RemoteFloat: single tunable values
// with a code default that follow KesGm::RemoteSettings() by themselves.
//
// Rules: the value starts at the default; with a non-empty key the variable updates at once and
// on every RemoteSettingsReceived: nothing while settings are not received; a missing key logs
// "Key: '<key>' does not exist in ZinRemoteSettings." and keeps the value; otherwise the typed
// read, IsUpdated = true, ValueUpdated. A variable with a key is listed by the provider's
// ListVariables while it lives. Destruction unsubscribes.
#include <string>

#include "engine/core/OwnedEvent.h"
#include "framework/runtime/KesLog.h"

namespace framework {

class RemoteVariable {
 public:
  virtual ~RemoteVariable();
  RemoteVariable(const RemoteVariable&) = delete;
  RemoteVariable& operator=(const RemoteVariable&) = delete;

  engine::OwnedEvent<RemoteVariable> ValueUpdated;
  bool IsUpdated = false;

  std::string ToString() const { return ConvertToString(); }
  operator std::string() const { return ConvertToString(); }
  virtual std::string ConvertToString() const = 0;

 protected:
  explicit RemoteVariable(std::string remoteKey);
  // Subclasses call this at the end of their constructor (the typed value exists by then).
  void Begin();
  virtual void UpdateValue() = 0;

  std::string RemoteKey;
  KesLog _log{"RemoteVariable", DebugLevels::Info};

 private:
  void Update();
  engine::Subscription _received;
  engine::Subscription _listed;
};

template <class T>
class RemoteValue : public RemoteVariable {
 public:
  operator T() const { return Value; }
  const T& Default() const { return DefaultValue; }
  const T& value() const { return Value; }

 protected:
  RemoteValue(std::string remoteKey, T defaultValue)
      : RemoteVariable(std::move(remoteKey)), DefaultValue(defaultValue), Value(defaultValue) {}
  T DefaultValue;
  T Value;
};

class RemoteInt final : public RemoteValue<int> {
 public:
  RemoteInt(std::string remoteKey, int defaultValue);
  std::string ConvertToString() const override;

 protected:
  void UpdateValue() override;
};

class RemoteBool final : public RemoteValue<bool> {
 public:
  RemoteBool(std::string remoteKey, bool defaultValue);
  std::string ConvertToString() const override;

 protected:
  void UpdateValue() override;
};

class RemoteString final : public RemoteValue<std::string> {
 public:
  RemoteString(std::string remoteKey, std::string defaultValue);
  std::string ConvertToString() const override;

 protected:
  void UpdateValue() override;
};

class RemoteFloat final : public RemoteValue<float> {
 public:
  RemoteFloat(std::string remoteKey, float defaultValue);
  std::string ConvertToString() const override;

 protected:
  void UpdateValue() override;
};

}  // namespace framework
