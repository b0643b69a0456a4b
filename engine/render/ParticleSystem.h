#pragma once
// ParticleSystem: an emitter whose particle count is simulated deterministically from its
// settings, so gameplay and tests can rely on play, stop and clear; the renderer draws the
// count it reads. Steps in Update on scaled time (unscaled when useUnscaledTime).
//
// Simulation, per step of dt seconds while playing:
// 1. live particles age by dt; those reaching startLifetime die;
// 2. the cycle time advances by dt: continuous emission adds floor(rate x emitting time) in
//    total over the cycle, and each burst fires once per cycle when the cycle time reaches its
//    time (a burst at 0 fires on the first step after Play);
// 3. looping: at duration the cycle starts again (bursts re-arm); not looping: emission ends at
//    duration and the system stops by itself once its last particle dies.
// New particles are capped at maxParticles.
//
// Control rules (Unity's):
// - Play starts from time 0 when stopped, resumes when paused; playing already: nothing.
// - Stop(withChildren, StopEmitting) ends emission, the live particles play out; isPlaying turns
//   false at once, isStopped once the last particle is gone. StopEmittingAndClear also removes
//   them (isStopped at once).
// - Clear removes the live particles and leaves the state as it is; Pause freezes everything.
// - withChildren (default true) applies the call to the ParticleSystems below too.
// - playOnAwake: plays each time the component is enabled; disabling stops and clears.
//
// Drawing: each live particle has an age and an ordinal (the how-many-th emitted since Play),
// and the system a randomSeed, from which the renderer derives positions, spin and colours.
// With useAutoRandomSeed (the default) each Play from stopped takes a new seed from the engine's
// Random state without drawing from it, so the same game seed shows the same particles and
// gameplay's random sequence is untouched. startColors (Unity's Start Color in random-colour
// mode) are the colours a particle picks one of by seed and ordinal; none: the renderer's own.
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/math/Color.h"

namespace engine {

enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };

class ParticleSystem final : public MonoBehaviour {
 public:
  // Particles emitted at once at `time` seconds into each cycle.
  struct Burst {
    float time = 0;
    int count = 30;
    template <class V>
    void Fields(V& f) {
      f("time", time);
      f("count", count);
    }
  };

  void Fields(FieldVisitor& f) override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void Play(bool withChildren = true);
  void Stop(bool withChildren = true,
            ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
  void Pause(bool withChildren = true);
  void Clear(bool withChildren = true);
  // Emits `count` particles now (also while stopped, as Unity).
  void Emit(int count);
  // Advances the simulation by `seconds` (the frame loop calls it from Update).
  void Simulate(float seconds);

  bool isPlaying() const { return _state == State::Playing; }
  bool isPaused() const { return _state == State::Paused; }
  bool isStopped() const { return _state == State::Stopped && _ages.empty(); }
  bool isEmitting() const { return _state == State::Playing && _emitting; }
  bool IsAlive() const { return isPlaying() || !_ages.empty(); }
  int particleCount() const { return int(_ages.size()); }
  float time() const { return float(_cycleTime); }
  // Live particle `index` (0: the oldest): its age in seconds and its emission ordinal.
  double particleAge(int index) const { return _ages[size_t(index)]; }
  uint64_t particleOrdinal(int index) const {
    return _emittedTotal - _ages.size() + uint64_t(index);
  }
  uint32_t randomSeed() const { return _randomSeed; }
  // Fixes the seed (useAutoRandomSeed off), as Unity's randomSeed.
  void SetRandomSeed(uint32_t seed) {
    _randomSeed = seed;
    _autoRandomSeed = false;
  }
  bool useAutoRandomSeed() const { return _autoRandomSeed; }
  void SetUseAutoRandomSeed(bool value) { _autoRandomSeed = value; }

  // Settings (Unity's main and emission modules).
  float duration() const { return _duration; }
  void SetDuration(float seconds) { _duration = seconds > 0.05f ? seconds : 0.05f; }
  bool loop() const { return _looping; }
  void SetLoop(bool looping) { _looping = looping; }
  float startLifetime() const { return _startLifetime; }
  void SetStartLifetime(float seconds) { _startLifetime = seconds; }
  float rateOverTime() const { return _rateOverTime; }
  void SetRateOverTime(float perSecond) { _rateOverTime = perSecond > 0 ? perSecond : 0; }
  const std::vector<Burst>& bursts() const { return _bursts; }
  void SetBursts(std::vector<Burst> bursts) { _bursts = std::move(bursts); }
  int maxParticles() const { return _maxParticles; }
  void SetMaxParticles(int count) { _maxParticles = count > 0 ? count : 0; }
  bool playOnAwake() const { return _playOnAwake; }
  void SetPlayOnAwake(bool value) { _playOnAwake = value; }
  bool useUnscaledTime() const { return _useUnscaledTime; }
  void SetUseUnscaledTime(bool value) { _useUnscaledTime = value; }
  const std::vector<Color>& startColors() const { return _startColors; }
  void SetStartColors(std::vector<Color> colors) { _startColors = std::move(colors); }

 private:
  enum class State { Stopped, Playing, Paused };
  template <class F>
  void ForSelfAndChildren(bool withChildren, F call);
  void Restart();
  void Age(double seconds);
  void EmitUpTo(double cycleTime);

  float _duration = 5;
  bool _looping = true;
  float _startLifetime = 5;
  float _rateOverTime = 10;
  std::vector<Burst> _bursts;
  int _maxParticles = 1000;
  bool _playOnAwake = true;
  bool _useUnscaledTime = false;
  std::vector<Color> _startColors;

  State _state = State::Stopped;
  bool _emitting = false;
  double _cycleTime = 0;
  int64_t _emittedThisCycle = 0;  // by continuous emission
  std::vector<bool> _burstFired;
  std::vector<double> _ages;   // one per live particle, oldest first
  uint64_t _emittedTotal = 0;  // since the last Play from stopped
  uint32_t _randomSeed = 0;
  bool _autoRandomSeed = true;
};

}  // namespace engine
