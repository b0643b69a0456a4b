/*
 * Supplies the shared routine host on demand and keeps a list of running keys in step with the
 * controller's start and finish events.
 */
#include "framework/runtime/CoroutineWorker.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "framework/runtime/CoroutineController.h"

namespace framework {

CoroutineWorker& CoroutineWorker::Instance() {
  static engine::Ref<CoroutineWorker> instance;
  if (CoroutineWorker* live = instance.get())
    return *live;
  engine::GameObject& host = engine::GameObject::Create("_CoroutineWorker");
  CoroutineWorker& worker = host.AddComponent<CoroutineWorker>();
  engine::Object::DontDestroyOnLoad(&host);
  instance = engine::Ref<CoroutineWorker>(worker);
  return worker;
}

void CoroutineWorker::Awake() {
  _started = CoroutineController::CoroutineStarted.Add(
      [this](KesCoroutine& entry) { ActiveCoroutines.push_back(entry.Key); });
  _finished = CoroutineController::CoroutineFinished.Add([this](KesCoroutine& entry, bool) {
    // A key that started before this worker's Awake was never recorded, so the search can come up
    // empty, and erasing end() would be undefined behaviour.
    auto it = std::find(ActiveCoroutines.begin(), ActiveCoroutines.end(), entry.Key);
    if (it != ActiveCoroutines.end())
      ActiveCoroutines.erase(it);
  });
}

void CoroutineWorker::OnDestroy() {
  // Passes its own address, the value KesCoroutine::Start keeps in _host.
  CoroutineController::OnWorkerDestroyed(this);
}

}  // namespace framework
