#include "engine/render/ParticleSystem.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/math/Random.h"
#include "engine/time/Time.h"

SC_REGISTER_COMPONENT(engine::ParticleSystem);

namespace engine {

namespace {
// Frame times are floats: sums of 1/60 land a hair either side of whole counts.
constexpr double kSlack = 1e-4;
}  // namespace

void ParticleSystem::Fields(FieldVisitor& f) {
  f("_duration", _duration);
  f("_looping", _looping);
  f("_startLifetime", _startLifetime);
  f("_rateOverTime", _rateOverTime);
  f("_bursts", _bursts);
  f("_maxParticles", _maxParticles);
  f("_playOnAwake", _playOnAwake);
  f("_useUnscaledTime", _useUnscaledTime);
  f("_startColors", _startColors);
}

void ParticleSystem::OnEnable() {
  if (_playOnAwake)
    Play(false);
}

void ParticleSystem::OnDisable() {
  Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
}

void ParticleSystem::Update() {
  Simulate(_useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

template <class F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F call) {
  if (!withChildren) {
    call(*this);
    return;
  }
  for (ParticleSystem* system : gameObject().GetComponentsInChildren<ParticleSystem>(true))
    call(*system);
}

void ParticleSystem::Play(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& system) {
    if (system._state == State::Paused)
      system._state = State::Playing;
    else if (system._state == State::Stopped)
      system.Restart();
  });
}

void ParticleSystem::Restart() {
  _state = State::Playing;
  _emitting = true;
  _cycleTime = 0;
  _emittedThisCycle = 0;
  _burstFired.assign(_bursts.size(), false);
  _emittedTotal = _ages.size();
  if (_autoRandomSeed) {
    // Reads the state, never advances it: gameplay's sequence stays as it was.
    const Random::State state = Random::state();
    uint32_t seed = 2166136261u;
    for (uint32_t word : {state.s0, state.s1, state.s2, state.s3})
      seed = (seed ^ word) * 16777619u;
    // Sibling emitters started in the same frame differ by name.
    for (char c : gameObject().name())
      seed = (seed ^ uint8_t(c)) * 16777619u;
    _randomSeed = seed;
  }
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
  ForSelfAndChildren(withChildren, [behavior](ParticleSystem& system) {
    system._state = State::Stopped;
    system._emitting = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear)
      system._ages.clear();
  });
}

void ParticleSystem::Pause(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& system) {
    if (system._state == State::Playing)
      system._state = State::Paused;
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& system) { system._ages.clear(); });
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count && int(_ages.size()) < _maxParticles; ++i) {
    _ages.push_back(0);
    ++_emittedTotal;
  }
}

void ParticleSystem::Age(double seconds) {
  for (double& age : _ages)
    age += seconds;
  const double lifetime = _startLifetime;
  std::erase_if(_ages, [lifetime](double age) { return age >= lifetime - kSlack; });
}

void ParticleSystem::EmitUpTo(double to) {
  // Works from the cycle's running total, so fractions are not lost between steps: at rate 10,
  // time 0.25 gives 2 and time 0.3 gives 3, adding one. The slack keeps a product just under 3
  // from being floored to 2.
  const auto due = int64_t(std::floor(double(_rateOverTime) * to + kSlack));
  if (due > _emittedThisCycle) {
    Emit(int(due - _emittedThisCycle));
    // Counts what was due, not what fitted under the cap, so particles refused now are not made up
    // later.
    _emittedThisCycle = due;
  }
  // The burst list can be replaced during a cycle; added slots start unfired.
  if (_burstFired.size() != _bursts.size())
    _burstFired.resize(_bursts.size(), false);
  for (size_t i = 0; i < _bursts.size(); ++i) {
    if (!_burstFired[i] && double(_bursts[i].time) <= to + kSlack) {
      _burstFired[i] = true;
      Emit(_bursts[i].count);
    }
  }
}

void ParticleSystem::Simulate(float seconds) {
  if (_state == State::Paused || seconds < 0)
    return;
  // Runs before emission so that new particles start at age 0, and before the state check so that
  // particles left by Stop still die.
  Age(seconds);
  if (_state != State::Playing)
    return;
  double remaining = seconds;
  // One step may cross several cycles. With duration 5, cycle time 4.9 and a step of 0.3, the
  // first pass emits up to 5 and leaves 0.2, which the second pass spends in the new cycle.
  while (_emitting) {
    const double to = _cycleTime + remaining;
    if (to < double(_duration) - kSlack) {
      EmitUpTo(to);
      _cycleTime = to;
      break;
    }
    EmitUpTo(_duration);
    remaining = to - double(_duration);
    if (!_looping) {
      _emitting = false;
      _cycleTime = _duration;
      break;
    }
    _cycleTime = 0;
    _emittedThisCycle = 0;
    _burstFired.assign(_bursts.size(), false);
    // The step ended on the boundary, which counts as reached up to kSlack early, so the remainder
    // can be slightly negative. Bursts at time 0 fire now and the cycle time stays 0.
    if (remaining <= kSlack) {
      EmitUpTo(0);
      break;
    }
  }
  if (!_emitting && _ages.empty())
    _state = State::Stopped;
}

}  // namespace engine
