#include "tools/fault/FaultInjector.h"

#include <algorithm>

namespace tools {

void FaultInjector::Set(Fault fault) {
  std::lock_guard lock(_mutex);
  _fault = std::move(fault);
  _random.seed(_fault.seed);
}

Fault FaultInjector::current() const {
  std::lock_guard lock(_mutex);
  return _fault;
}

std::optional<Fault> FaultInjector::Decide(const std::string& endpoint) {
  std::lock_guard lock(_mutex);
  if (_fault.mode == "none")
    return std::nullopt;
  if (!_fault.endpoints.empty() && std::find(_fault.endpoints.begin(), _fault.endpoints.end(),
                                             endpoint) == _fault.endpoints.end())
    return std::nullopt;
  // 53 random bits as a double in [0, 1): the same on every platform, unlike the distributions.
  const double draw = double(_random() >> 11) * 0x1.0p-53;
  if (draw >= _fault.share)
    return std::nullopt;
  return _fault;
}

}  // namespace tools
