#pragma once
// KesCoroutine: one keyed routine of CoroutineController: the wrapped routine, its key, its
// callback and the flags of its run. Held by shared_ptr: the registry and the running wrapper
// both keep it.
//
// Rules:
// - Created with all flags false; Start sets Running and hands CallWrapper to the routine host
//   (CoroutineWorker::Instance()); it is never restarted.
// - CallWrapper waits one frame first, so the wrapped routine's first step comes in the frame
//   after the start. Then, while running, it re-yields each wait the wrapped routine produces
//   (nested routines included); paused, it idles a frame at a time. When the wrapped routine is
//   exhausted (or empty) or Stop was called, it calls Callback(stopped), then raises
//   Finished(*this, stopped).
// - Stop only sets the flags: the end comes when the wrapper next resumes, after the wait it was
//   in (for a routine waiting 10 s, up to 10 s later).
#include <functional>
#include <memory>
#include <string>

#include "engine/core/OwnedEvent.h"
#include "engine/routines/Routine.h"

namespace framework {

class KesCoroutine : public std::enable_shared_from_this<KesCoroutine> {
 public:
  using FinishedCallback = std::function<void(bool isStopped)>;

  KesCoroutine(std::string key, engine::Routine iEnumerator, FinishedCallback callback);
  KesCoroutine(const KesCoroutine&) = delete;
  KesCoroutine& operator=(const KesCoroutine&) = delete;

  engine::OwnedEvent<KesCoroutine, KesCoroutine&, bool> Finished;
  FinishedCallback Callback;
  std::string Key;

  bool Running() const { return _running; }
  // False when the host refused the routine (the engine logged why); nothing runs then.
  bool Start();
  void Stop();
  // The routine the engine runs. Keeps this object alive while it runs.
  [[nodiscard]] engine::Routine CallWrapper();

 private:
  friend class CoroutineController;

  engine::Routine _iEnumerator;
  bool _running = false;
  bool _paused = false;
  bool _stopped = false;
  const void* _host = nullptr;  // the worker the wrapper runs on
};

}  // namespace framework
