#include "framework/runtime/CoroutineController.h"

#include <utility>
#include <vector>

#include "engine/log/Debug.h"
#include "engine/time/Time.h"
#include "framework/runtime/CoroutineWorker.h"

namespace framework {
namespace {

// Made on first use, after the routine frame pool, so it is gone before the pool at exit.
CoroutineController::CoroutineMap& registry() {
  static CoroutineController::CoroutineMap coroutines;
  return coroutines;
}

std::shared_ptr<KesCoroutine> Find(const std::string& key) {
  auto it = registry().find(key);
  return it == registry().end() ? nullptr : it->second;
}

}  // namespace

const CoroutineController::CoroutineMap& CoroutineController::Coroutines() {
  return registry();
}

void CoroutineController::StartCoroutine(engine::Routine iEnumerator, bool overrideIfExists,
                                         FinishedCallback onFinished) {
  StartCoroutine(std::move(iEnumerator), std::nullopt, overrideIfExists, std::move(onFinished));
}

void CoroutineController::StartCoroutine(engine::Routine iEnumerator, const char* key,
                                         bool overrideIfExists, FinishedCallback onFinished) {
  std::optional<std::string> k;
  // A null pointer has to leave k empty, because building a std::string from it is undefined
  // behaviour.
  if (key)
    k = key;
  StartCoroutine(std::move(iEnumerator), std::move(k), overrideIfExists, std::move(onFinished));
}

void CoroutineController::StartCoroutine(engine::Routine iEnumerator,
                                         std::optional<std::string> key, bool overrideIfExists,
                                         FinishedCallback onFinished) {
  const std::string k = key ? std::move(*key) : KeyOf(iEnumerator);
  if (registry().count(k)) {
    if (!overrideIfExists) {
      Log.Error("Coroutine ALREADY exists! Key: " + k +
                "\nHint: You can override it or if you want multiple instances then give this "
                "coroutine a key!");
      return;
    }
    Log.Info("Coroutine already exists! It will be OVERRIDEN! Key: " + k);
    StopCoroutine(k);
  }
  StartInternal(std::move(iEnumerator), k, std::move(onFinished));
}

// StartCoroutine has normally freed the key by now. The check below serves DoAfterCondition and
// DoAfterFixedUpdate, which come here directly, and the case where a CoroutineFinished listener
// has just started the same key again.
void CoroutineController::StartInternal(engine::Routine iEnumerator, const std::string& key,
                                        FinishedCallback onFinished) {
  // The registry keeps one entry per key: a routine still registered under it gives way.
  if (registry().count(key))
    StopCoroutine(key);
  Log.Debug("Coroutine will be started. Key: " + key);
  auto entry = std::make_shared<KesCoroutine>(key, std::move(iEnumerator), std::move(onFinished));
  entry->Finished.AddOnce(&CoroutineController::OnCoroutineFinished);
  // When Start returns false the entry never reaches the map and CoroutineStarted is not raised.
  if (!entry->Start())
    return;
  // Registered before the event, so a listener can already look up or stop the key; the local
  // pointer keeps the entry alive if it does.
  registry()[key] = entry;
  CoroutineStarted(*entry);
}

void CoroutineController::StopCoroutine(const engine::Routine& iEnumerator) {
  if (!iEnumerator)
    return;
  StopCoroutine(KeyOf(iEnumerator));
}

void CoroutineController::StopCoroutine(const std::string& key) {
  auto it = registry().find(key);
  if (it == registry().end()) {
    Log.Error("Coroutine does NOT exist! Key: " + key);
    return;
  }
  // Taking the pointer out of the map keeps the entry alive past the erase, as the
  // CoroutineFinished listeners still receive a reference to it.
  const std::shared_ptr<KesCoroutine> entry = std::move(it->second);
  entry->Stop();
  registry().erase(it);
  CoroutineFinished(*entry, true);
  Log.Debug("Coroutine is STOPPED! Key: " + key);
}

bool CoroutineController::IsCoroutineRunning(const engine::Routine& iEnumerator) {
  return IsCoroutineRunning(KeyOf(iEnumerator));
}

bool CoroutineController::IsCoroutineRunning(const std::string& key) {
  const auto entry = Find(key);
  return entry && entry->Running();
}

void CoroutineController::OnCoroutineFinished(KesCoroutine& entry, bool isStopped) {
  // Subscribed with AddOnce: already unsubscribed from entry.Finished.
  if (isStopped)
    return;
  auto it = registry().find(entry.Key);
  // Identity is compared as well as the key: if the key now belongs to another entry, the end of
  // this one must not remove it.
  if (it == registry().end() || it->second.get() != &entry) {
    Log.Error("Coroutine does NOT exist! Key: " + entry.Key);
    return;
  }
  // entry may be owned by the map alone, so this pointer holds it until the listeners have run.
  const std::shared_ptr<KesCoroutine> keep = std::move(it->second);
  registry().erase(it);
  CoroutineFinished(entry, false);
}

void CoroutineController::OnWorkerDestroyed(const void* worker) {
  // Collected first because CoroutineFinished listeners may start or stop routines, and changing
  // the map while iterating over it could invalidate the iterator.
  std::vector<std::shared_ptr<KesCoroutine>> orphans;
  for (const auto& [key, entry] : registry())
    if (entry->_host == worker)
      orphans.push_back(entry);
  for (const auto& entry : orphans) {
    entry->Stop();
    auto it = registry().find(entry->Key);
    if (it == registry().end() || it->second != entry)
      continue;  // a handler of an earlier orphan already changed this key
    registry().erase(it);
    CoroutineFinished(*entry, true);
  }
}

void CoroutineController::DoAfterCondition(std::function<bool()> predicate, Action actionToInvoke,
                                           std::optional<std::string> key) {
  engine::Routine routine = WaitUntil(std::move(predicate), std::move(actionToInvoke));
  if (!key) {
    StartUnregistered(std::move(routine));
    return;
  }
  StartInternal(std::move(routine), *key, nullptr);
}

void CoroutineController::DoAfterFixedUpdate(Action actionToInvoke, std::optional<std::string> key,
                                             bool ignoreTimeScale) {
  const float time = engine::Time::fixedDeltaTime();
  engine::Routine routine = ignoreTimeScale ? WaitInRealtime(time, std::move(actionToInvoke))
                                            : Wait(time, std::move(actionToInvoke));
  if (!key) {
    StartUnregistered(std::move(routine));
    return;
  }
  StartInternal(std::move(routine), *key, nullptr);
}

void CoroutineController::DoAfterGivenTime(float time, Action actionToInvoke,
                                           std::optional<std::string> key, bool overrideIfExists,
                                           bool ignoreTimeScale) {
  engine::Routine routine = ignoreTimeScale ? WaitInRealtime(time, std::move(actionToInvoke))
                                            : Wait(time, std::move(actionToInvoke));
  // Without a key there is nothing to look up, so overrideIfExists has no effect on this path.
  if (!key) {
    StartUnregistered(std::move(routine));
    return;
  }
  StartCoroutine(std::move(routine), std::move(key), overrideIfExists, nullptr);
}

std::string CoroutineController::GenerateKey(const engine::Routine& iEnumerator) {
  // Routines without an owner all share one key, whatever their own names are, so a second one
  // started without an explicit key while the first is registered counts as a duplicate.
  if (!iEnumerator || iEnumerator.ownerName().empty())
    return "";
  std::string key(iEnumerator.ownerName());
  key += iEnumerator.name();
  return key;
}

std::string CoroutineController::KeyOf(const engine::Routine& iEnumerator) {
  // An unnamed routine would share the empty key with every other one and lose the duplicate
  // check without a word: a fault in the code, so it is said whether or not the switch is on.
  if (iEnumerator && iEnumerator.ownerName().empty())
    engine::Debug::LogError(
        "[CoroutineController] : Coroutine has no owner to generate its key from! Routine: " +
        std::string(iEnumerator.functionName()) +
        "\nHint: name it (engine::NamedRoutine) or give it a key!");
  return GenerateKey(iEnumerator);
}

void CoroutineController::StartUnregistered(engine::Routine routine) {
  (void)CoroutineWorker::Instance().StartCoroutine(std::move(routine));
}

// The parameters of this and the next two routines are taken by value so that they live in the
// coroutine frame during the wait; references could dangle once the caller has returned.
engine::Routine CoroutineController::Wait(float time, Action action) {
  co_yield engine::WaitForSeconds(time);
  if (action)
    action();
}

engine::Routine CoroutineController::WaitInRealtime(float time, Action action) {
  co_yield engine::WaitForSecondsRealtime(time);
  if (action)
    action();
}

engine::Routine CoroutineController::WaitUntil(std::function<bool()> predicate, Action action) {
  co_yield engine::WaitUntil(std::move(predicate));
  if (action)
    action();
}

}  // namespace framework
