#pragma once
// ConfettiBehaviour: a success-confetti launcher placed in the scene; Launch() fires every
// enabled one.
//
// Rules:
// - While enabled a launcher listens to LaunchBegin. On it, the running launch stops and a new
//   one starts: each batch in order waits its Delay (game time; 0.01 s or less fires at once),
//   then stops, clears and plays its particle systems; after the last batch _delayAfterSequence
//   is waited the same way; then LaunchEnd is raised.
#include <utility>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/OwnedEvent.h"
#include "engine/routines/Routine.h"
#include "game/flow/ConfettiBatch.h"

namespace game {

class ConfettiBehaviour : public engine::MonoBehaviour {
 public:
  // Waits at or below this are skipped.
  static constexpr float MinimumDelay = 0.01f;

  static inline engine::OwnedEvent<ConfettiBehaviour> LaunchBegin;
  static inline engine::OwnedEvent<ConfettiBehaviour> LaunchEnd;

  // Raises LaunchBegin.
  static void Launch();

  void Fields(engine::FieldVisitor& f) override;
  void OnEnable() override;
  void OnDisable() override;

  const std::vector<ConfettiBatch>& batches() const { return _batches; }
  float delayAfterSequence() const { return _delayAfterSequence; }
  // Authored in the scene; set from code by tests and tools.
  void SetBatches(std::vector<ConfettiBatch> batches) { _batches = std::move(batches); }
  void SetDelayAfterSequence(float seconds) { _delayAfterSequence = seconds; }

 private:
  void OnLaunchBegin();
  engine::Routine LaunchRoutine();

  std::vector<ConfettiBatch> _batches;
  float _delayAfterSequence = 0;
  engine::Coroutine _launch;
  engine::Subscription _launchBegin;
};

}  // namespace game
