#pragma once
// CoroutineWorker: the hidden host of every routine CoroutineController starts, on a game object
// named "_CoroutineWorker" that survives scene loads.
//
// Rules:
// - Instance() makes the object and the worker on first use, and again after the previous one
//   was destroyed.
// - ActiveCoroutines mirrors the registry's keys in start order (for inspection only): a key is
//   appended on CoroutineStarted and its first occurrence removed on CoroutineFinished.
// - Destroying the worker ends its routines; the registry then drops their keys.
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"

namespace framework {

class CoroutineWorker final : public engine::MonoBehaviour {
 public:
  static CoroutineWorker& Instance();

  std::vector<std::string> ActiveCoroutines;

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Subscription _started;
  engine::Subscription _finished;
};

}  // namespace framework
