#include "framework/service/RemoteVariableMaker.h"

#include <memory>

#include "framework/service/RemoteVariable.h"

namespace framework {

std::function<int()> RemoteVariableMaker::Int(const char* key, int defaultValue) const {
  auto variable = std::make_shared<RemoteInt>(key, defaultValue);
  return [variable] { return variable->value(); };
}

std::function<bool()> RemoteVariableMaker::Bool(const char* key, bool defaultValue) const {
  auto variable = std::make_shared<RemoteBool>(key, defaultValue);
  return [variable] { return variable->value(); };
}

}  // namespace framework
