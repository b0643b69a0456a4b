/*
 * Passes a delayed action on to the controller; if its key is already registered, the new action
 * is dropped and the earlier one keeps waiting.
 */
#include "framework/runtime/ActionExtensions.h"

#include <utility>

#include "framework/runtime/CoroutineController.h"

namespace framework {

void ActionExtensions::DoAfterGivenTime(std::function<void()> action, float time,
                                        std::optional<std::string> key) {
  CoroutineController::DoAfterGivenTime(time, std::move(action), std::move(key),
                                        /*overrideIfExists=*/false, /*ignoreTimeScale=*/true);
}

}  // namespace framework
