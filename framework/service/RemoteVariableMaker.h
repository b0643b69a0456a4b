#pragma once
// RemoteVariableMaker: tracking's remote switches as remote variables (RemoteInt, RemoteBool),
// which follow KesGm::RemoteSettings() from the moment they are made.
#include "framework/tracking/RemoteSwitchMaker.h"

namespace framework {

class RemoteVariableMaker final : public RemoteSwitchMaker {
 public:
  std::function<int()> Int(const char* key, int defaultValue) const override;
  std::function<bool()> Bool(const char* key, bool defaultValue) const override;
};

}  // namespace framework
