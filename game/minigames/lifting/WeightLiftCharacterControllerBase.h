#pragma once
// WeightLiftCharacterControllerBase: one contestant's lift: a strength value that lifting adds
// to and the bar's weight drains, the bar's height that strength drives, the drop of a bar held
// too weakly for too long, and the reports of a lift or a drop.
//
// Rules (per frame, in Update, while not won and while lifting or after a drop; dt = frame time):
// - Drop check (until dropped): after _failDuration seconds in total of strength below 0.1 (time
//   at or above it counts back down at the same rate, within 0..2) the bar drops: strength -2,
//   minimum -2.5, the bar's tweens stop and it moves +2 in z over 1 s; then the stars show,
//   StopLifting() runs and OnFall(IsPlayer()) is raised. While strength is low the bar shakes,
//   at most once per _shakeCooldown seconds.
// - Bar height y = clamp(y + dt * (strength + fat/fit push / 5), bottom, top); strength =
//   clamp(strength - dt * (1 + bar total / 200), minimum, 2).
// - Within 0.005 of the top the lift is won; OnLiftSuccessful(IsPlayer()) follows 1 s later in
//   real time.
// - The height set in Update is put back in LateUpdate when a tween (the strain shake, which
//   writes the whole position) has moved it: the shake jiggles the bar sideways without holding
//   the lift still.
// Rules (set-up):
// - AdjustFactors(arm, leg, fatFit): fat/fit push = 3 x fatFit; _factorDistanceChange (authored
//   base) += (arm if negative, else 2 x arm) + 3 x leg. Call it once per match.
// - StartLifting() takes the bar's current height as the bottom and bottom + 1.825 +
//   _factorDistanceChange / 10 as the top.
#include <limits>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/OwnedEvent.h"
#include "engine/core/Ref.h"

namespace engine {
class ParticleSystem;
class Transform;
}  // namespace engine

namespace game {

class BarbellController;

class WeightLiftCharacterControllerBase : public engine::MonoBehaviour {
 public:
  static constexpr float StrengthMax = 2;
  static constexpr float StrengthMinAfterDrop = -2.5f;
  static constexpr float StrengthAfterDrop = -2;
  static constexpr float LowStrength = 0.1f;
  static constexpr float LiftHeight = 1.825f;
  static constexpr float TopTolerance = 0.005f;
  static constexpr float WeightPerStrength = 200;
  static constexpr float DropDistance = 2;
  static constexpr float DropDuration = 1;
  static constexpr float LiftReportDelay = 1;
  static constexpr float StrengthPerPower = 0.025f;

  // Raised with IsPlayer(): the bar reached the top (1 s after it did), the bar fell.
  engine::OwnedEvent<WeightLiftCharacterControllerBase, bool> OnLiftSuccessful;
  engine::OwnedEvent<WeightLiftCharacterControllerBase, bool> OnFall;

  void Fields(engine::FieldVisitor& f) override;
  void Update() override;
  void LateUpdate() override;

  void AdjustFactors(float armFactor, float legFactor, float fatFitFactor);
  virtual void StartLifting();
  virtual void StopLifting() {}
  void ThrowBarbell();
  BarbellController* Barbell() const { return _barbell.get(); }
  void SetBarbell(BarbellController* barbell);
  void SetStarParticle(engine::ParticleSystem* stars);
  virtual bool IsPlayer() const = 0;

  // Lift power: what one tap (or one rival step) adds, before StrengthPerPower.
  virtual float LiftPower() const = 0;

  float CurrentStrength() const { return _currentStrength; }
  void SetCurrentStrength(float strength) { _currentStrength = strength; }
  float StrengthMin() const { return _strengthMin; }
  float FatFitFactor() const { return _fatFitFactor; }
  float FactorDistanceChange() const { return _factorDistanceChange; }
  void SetFactorDistanceChange(float change) { _factorDistanceChange = change; }
  float BarbellMinY() const { return _barbellMinY; }
  float BarbellMaxY() const { return _barbellMaxY; }
  float LowStrengthDuration() const { return _lowStrengthDuration; }
  float FailDuration() const { return _failDuration; }
  bool LiftStarted() const { return _liftStarted; }
  bool Failed() const { return _failed; }
  bool Won() const { return _won; }

 protected:
  engine::Transform* BarbellTransform();
  void AddLiftStrength() { _currentStrength += LiftPower() * StrengthPerPower; }

  engine::Ref<BarbellController> _barbell;
  engine::Ref<engine::Transform> _barbellTr;
  engine::Ref<engine::ParticleSystem> _starParticle;
  float _currentStrength = 0;
  float _strengthMin = -1.25f;
  float _fatFitFactor = 0;
  float _factorDistanceChange = 0;
  float _barbellMinY = 0;
  float _barbellMaxY = 0;
  float _failDuration = 2;
  float _lowStrengthDuration = 0;
  float _shakeCooldown = 1;
  float _lastShakeTime = -std::numeric_limits<float>::infinity();
  bool _liftStarted = false;
  bool _failed = false;
  bool _won = false;
  bool _heightSet = false;  // Update moved the bar this frame
  float _height = 0;        // where it put it

 private:
  void DropCheck(float dt);
  void Drop();
  void OnDropFinished();
};

}  // namespace game
