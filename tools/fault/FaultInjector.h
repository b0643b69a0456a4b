#pragma once
// FaultInjector: decides, request by request, whether the fault in effect hits a request.
//
// Rules:
// - Set replaces the fault and restarts its generator from the fault's seed, so one fault with
//   one seed hits the same requests of the same sequence every time.
// - Only requests to the fault's endpoints (all when the list is empty) draw from the
//   generator; a request is hit when its draw in [0, 1) is below `share`.
#include <mutex>
#include <optional>
#include <random>
#include <string>

#include "tools/fault/Fault.h"

namespace tools {

class FaultInjector {
 public:
  void Set(Fault fault);
  void Clear() { Set(Fault{}); }
  Fault current() const;

  // The fault to apply to this request, or nothing.
  std::optional<Fault> Decide(const std::string& endpoint);

 private:
  mutable std::mutex _mutex;
  Fault _fault;
  std::mt19937_64 _random{1};
};

}  // namespace tools
