/*
 * Forwards routine calls to CoroutineController, moving the routine, key and callback along
 * instead of copying them.
 */
#include "framework/runtime/EnumeratorExtensions.h"

#include <utility>

namespace framework {

void EnumeratorExtensions::StartCoroutine(engine::Routine routine, bool overrideIfExists,
                                          FinishedCallback onFinished) {
  CoroutineController::StartCoroutine(std::move(routine), overrideIfExists, std::move(onFinished));
}

void EnumeratorExtensions::StartCoroutine(engine::Routine routine, std::optional<std::string> key,
                                          bool overrideIfExists, FinishedCallback onFinished) {
  CoroutineController::StartCoroutine(std::move(routine), std::move(key), overrideIfExists,
                                      std::move(onFinished));
}

// Needed for string literals: a pointer converts to bool more readily than to
// std::optional<std::string>, so without this overload a call with just a routine and "save" would
// pick the first form and treat the key as overrideIfExists = true.
void EnumeratorExtensions::StartCoroutine(engine::Routine routine, const char* key,
                                          bool overrideIfExists, FinishedCallback onFinished) {
  CoroutineController::StartCoroutine(std::move(routine), key, overrideIfExists,
                                      std::move(onFinished));
}

void EnumeratorExtensions::StopCoroutine(const engine::Routine& routine) {
  CoroutineController::StopCoroutine(routine);
}

void EnumeratorExtensions::StopCoroutine(const engine::Routine& routine, const std::string& key) {
  (void)routine;
  CoroutineController::StopCoroutine(key);
}

}  // namespace framework
