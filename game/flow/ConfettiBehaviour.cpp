/*
 * Runs the confetti sequence as a coroutine started by a static event, so a single Launch reaches
 * each enabled launcher. LaunchEnd is shared too, and a listener hears it once for each launcher
 * that finishes its sequence.
 */
#include "game/flow/ConfettiBehaviour.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/render/ParticleSystem.h"

namespace game {

SC_REGISTER_COMPONENT(ConfettiBehaviour);

void ConfettiBehaviour::Launch() {
  LaunchBegin.Invoke();
}

void ConfettiBehaviour::Fields(engine::FieldVisitor& f) {
  f("_batches", _batches);
  f("_delayAfterSequence", _delayAfterSequence);
}

void ConfettiBehaviour::OnEnable() {
  _launchBegin = LaunchBegin.Add([this] { OnLaunchBegin(); });
}

void ConfettiBehaviour::OnDisable() {
  _launchBegin.Remove();
}

void ConfettiBehaviour::OnLaunchBegin() {
  // A run still in progress is cut short here and never reaches its LaunchEnd; only the new one
  // can raise it.
  if (_launch)
    StopCoroutine(_launch);
  _launch = StartCoroutine(LaunchRoutine());
}

engine::Routine ConfettiBehaviour::LaunchRoutine() {
  for (const ConfettiBatch& batch : _batches) {
    // Delays add up along the sequence: batches with 0, 0.5 and 0.5 fire at about 0, 0.5 and 1 s.
    if (batch.Delay > MinimumDelay)
      co_yield engine::WaitForSeconds(batch.Delay);
    for (const engine::Ref<engine::ParticleSystem>& confetti : batch.Confettis) {
      engine::ParticleSystem* particles = confetti.get();
      if (!particles)
        continue;
      particles->Stop();
      particles->Clear();
      particles->Play();
    }
  }
  if (_delayAfterSequence > MinimumDelay)
    co_yield engine::WaitForSeconds(_delayAfterSequence);
  LaunchEnd.Invoke();
}

}  // namespace game
