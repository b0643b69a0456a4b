#pragma once
// ActionExtensions: a delayed call written on the action:
//   ActionExtensions::DoAfterGivenTime(close, 2.0f, "closeHint");
// Forwards to CoroutineController::DoAfterGivenTime with overrideIfExists false and real
// (unscaled) time.
#include <functional>
#include <optional>
#include <string>

namespace framework {

class ActionExtensions {
 public:
  ActionExtensions() = delete;

  static void DoAfterGivenTime(std::function<void()> action, float time,
                               std::optional<std::string> key = std::nullopt);
};

}  // namespace framework
