#pragma once
// Helpers shared by the stat store tests.
#include <cstdint>
#include <exception>
#include <limits>
#include <string>

#include "engine/core/Event.h"
#include "framework/stats/BaseStat.h"

namespace framework::test {

inline constexpr int32_t IntMax = std::numeric_limits<int32_t>::max();

// Counts Changed raises for the life of the probe.
struct ChangeProbe {
  explicit ChangeProbe(framework::BaseStat& stat) : sub(stat.Changed.Add([this] { ++count; })) {}
  int count = 0;
  engine::Subscription sub;
};

// The message of what `call` throws, or "(nothing thrown)".
template <class F>
std::string ThrownMessage(F&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(nothing thrown)";
}

}  // namespace framework::test
