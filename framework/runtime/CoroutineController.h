#pragma once
// CoroutineController: the process-wide registry of keyed routines, and delayed actions.
//
// Every routine it starts is hosted by CoroutineWorker::Instance(), a hidden object that
// survives scene loads, so a routine does not stop with the object of the code that started it.
//
// Keys
// - A routine started without a key gets GenerateKey(routine): its owner class name followed by
//   its own name ("PlayerStatsSaveTimer"); "" for a routine without an owner or an empty one. All
//   instances of one routine function share that key; give distinct instances their own keys.
//   The names are the routine's own (engine::NamedRoutine, Routine::Named). Starting, stopping
//   or asking by a routine without an owner logs an error on the engine log, switch or not, and
//   then goes on under "".
// - At most one registered routine per key. Starting under a registered key is refused (an error
//   is logged, the routine is dropped, its onFinished never runs) unless overrideIfExists: then
//   the registered one is stopped first.
//
// Start and end
// - A keyed start registers at once: IsCoroutineRunning is true when StartCoroutine returns. The
//   routine's first step comes one frame later (see KesCoroutine).
// - Run to its end: onFinished(false), then the key is removed, then
//   CoroutineFinished(entry, false).
// - StopCoroutine: the key is removed and CoroutineFinished(entry, true) raised at once; the
//   routine is not stepped again; onFinished(true) runs when its wrapper next resumes.
// - When the worker object is destroyed (engine shutdown, scene teardown) its routines die with
//   it: their keys are removed and CoroutineFinished(entry, true) raised; onFinished never runs.
//
// Delayed actions
// - DoAfterGivenTime / DoAfterFixedUpdate / DoAfterCondition without a key hand a routine
//   straight to the worker: not registered, no events, cannot be stopped; the wait starts at once.
// - With a key, DoAfterGivenTime goes through StartCoroutine (duplicate rules above);
//   DoAfterFixedUpdate and DoAfterCondition skip the duplicate check and replace (stop) a routine
//   still registered under that key. Keyed waits start one frame later.
// - ignoreTimeScale waits in unscaled real time; otherwise in game time (never ends at scale 0).
//   DoAfterFixedUpdate waits Time::fixedDeltaTime() as read at the call.
//
// Messages go through `Log` ("CoroutineController", threshold Warning: only errors show, and
// only while KesLog::IsDebugModeOn). Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/core/OwnedEvent.h"
#include "engine/routines/Routine.h"
#include "framework/runtime/KesCoroutine.h"
#include "framework/runtime/KesLog.h"

namespace framework {

class CoroutineController {
 public:
  CoroutineController() = delete;

  using FinishedCallback = KesCoroutine::FinishedCallback;
  using Action = std::function<void()>;
  using CoroutineMap = std::unordered_map<std::string, std::shared_ptr<KesCoroutine>>;

  static inline engine::OwnedEvent<CoroutineController, KesCoroutine&> CoroutineStarted;
  static inline engine::OwnedEvent<CoroutineController, KesCoroutine&, bool>
      CoroutineFinished;  // (entry, isStopped)
  static inline KesLog Log{"CoroutineController", DebugLevels::Warning};

  // The registered routines by key. Valid until the next start or end.
  static const CoroutineMap& Coroutines();

  // A null key (std::nullopt, nullptr) means "generate one from the routine".
  static void StartCoroutine(engine::Routine iEnumerator, bool overrideIfExists = false,
                             FinishedCallback onFinished = nullptr);
  static void StartCoroutine(engine::Routine iEnumerator, std::optional<std::string> key,
                             bool overrideIfExists = false, FinishedCallback onFinished = nullptr);
  // Keeps a string literal key from choosing the overload above through bool.
  static void StartCoroutine(engine::Routine iEnumerator, const char* key,
                             bool overrideIfExists = false, FinishedCallback onFinished = nullptr);

  // "The same routine" is a routine with the same generated key (routines are move-only, so the
  // caller passes another instance of the routine function). Nothing happens for an empty one.
  static void StopCoroutine(const engine::Routine& iEnumerator);
  static void StopCoroutine(const std::string& key);
  static bool IsCoroutineRunning(const engine::Routine& iEnumerator);
  static bool IsCoroutineRunning(const std::string& key);

  static void DoAfterCondition(std::function<bool()> predicate, Action actionToInvoke,
                               std::optional<std::string> key = std::nullopt);
  static void DoAfterFixedUpdate(Action actionToInvoke,
                                 std::optional<std::string> key = std::nullopt,
                                 bool ignoreTimeScale = false);
  static void DoAfterGivenTime(float time, Action actionToInvoke,
                               std::optional<std::string> key = std::nullopt,
                               bool overrideIfExists = false, bool ignoreTimeScale = false);

  static std::string GenerateKey(const engine::Routine& iEnumerator);

 private:
  friend class CoroutineWorker;

  // GenerateKey, saying so when the routine has no owner.
  static std::string KeyOf(const engine::Routine& iEnumerator);
  static void StartInternal(engine::Routine iEnumerator, const std::string& key,
                            FinishedCallback onFinished);
  static void OnCoroutineFinished(KesCoroutine& entry, bool isStopped);
  // The worker is going away and its routines with it.
  static void OnWorkerDestroyed(const void* worker);
  static void StartUnregistered(engine::Routine routine);

  static engine::Routine Wait(float time, Action action);
  static engine::Routine WaitInRealtime(float time, Action action);
  static engine::Routine WaitUntil(std::function<bool()> predicate, Action action);
};

}  // namespace framework
