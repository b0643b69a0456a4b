#pragma once
// EnumeratorExtensions: CoroutineController's routine calls, written on the routine:
//   EnumeratorExtensions::StartCoroutine(SaveTimer(), "save", true);
// Each forwards unchanged (see CoroutineController.h for the rules).
#include <optional>
#include <string>

#include "engine/routines/Routine.h"
#include "framework/runtime/CoroutineController.h"

namespace framework {

class EnumeratorExtensions {
 public:
  EnumeratorExtensions() = delete;

  using FinishedCallback = CoroutineController::FinishedCallback;

  static void StartCoroutine(engine::Routine routine, bool overrideIfExists = false,
                             FinishedCallback onFinished = nullptr);
  static void StartCoroutine(engine::Routine routine, std::optional<std::string> key,
                             bool overrideIfExists = false, FinishedCallback onFinished = nullptr);
  static void StartCoroutine(engine::Routine routine, const char* key,
                             bool overrideIfExists = false, FinishedCallback onFinished = nullptr);
  static void StopCoroutine(const engine::Routine& routine);
  // Ignores `routine`: stops whatever runs under `key`.
  static void StopCoroutine(const engine::Routine& routine, const std::string& key);
};

}  // namespace framework
