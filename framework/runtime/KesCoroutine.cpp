/*
 * Drives one keyed routine through a wrapper coroutine on the shared worker. Start launches the
 * wrapper, Stop and the pause flag only steer its loop, and the wrapper itself reports the end.
 */
#include "framework/runtime/KesCoroutine.h"

#include <utility>
#include <variant>

#include "framework/runtime/CoroutineWorker.h"

namespace framework {

KesCoroutine::KesCoroutine(std::string key, engine::Routine iEnumerator, FinishedCallback callback)
    : Callback(std::move(callback)), Key(std::move(key)), _iEnumerator(std::move(iEnumerator)) {}

bool KesCoroutine::Start() {
  // Set before the wrapper is handed over, because its loop runs only while this flag holds.
  _running = true;
  CoroutineWorker& worker = CoroutineWorker::Instance();
  _host = &worker;
  if (!worker.StartCoroutine(CallWrapper()))
    _running = false;
  return _running;
}

void KesCoroutine::Stop() {
  _running = false;
  _stopped = true;
}

engine::Routine KesCoroutine::CallWrapper() {
  // Null when this object is not owned by a shared_ptr; its owner then keeps it alive.
  const std::shared_ptr<KesCoroutine> keepAlive = weak_from_this().lock();
  co_yield nullptr;
  while (_running) {
    if (_paused) {
      co_yield nullptr;
    } else if (_iEnumerator && _iEnumerator.MoveNext()) {
      co_yield _iEnumerator.TakeCurrent();
    } else {
      _running = false;
    }
  }
  // Exhaustion arrives here with _stopped false, Stop with it true.
  if (Callback)
    Callback(_stopped);
  Finished(*this, _stopped);
}

}  // namespace framework
