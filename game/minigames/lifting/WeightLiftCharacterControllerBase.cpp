/*
 * Simulates one contestant's lift as a strength value that is integrated into the bar's height
 * each frame. AdjustFactors and then StartLifting prepare the push and the height range; a
 * subclass supplies the lift power and sets _liftStarted, without which Update leaves the bar
 * alone. Update works on the bar, LateUpdate corrects its height after tweens, and the two events
 * tell listeners how the lift ended.
 */
#include "game/minigames/lifting/WeightLiftCharacterControllerBase.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "engine/render/ParticleSystem.h"
#include "engine/time/Time.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/TransformTweens.h"
#include "framework/runtime/ActionExtensions.h"
#include "game/minigames/lifting/BarbellController.h"

namespace game {

void WeightLiftCharacterControllerBase::Fields(engine::FieldVisitor& f) {
  f("_barbell", _barbell);
  f("_starParticle", _starParticle);
  f("_strengthMin", _strengthMin);
  f("_factorDistanceChange", _factorDistanceChange);
  f("_failDuration", _failDuration);
  f("_shakeCooldown", _shakeCooldown);
}

void WeightLiftCharacterControllerBase::SetBarbell(BarbellController* barbell) {
  _barbell = barbell;
  // Drops the cached transform, so the next BarbellTransform call looks up the new bar.
  _barbellTr = nullptr;
}

void WeightLiftCharacterControllerBase::SetStarParticle(engine::ParticleSystem* stars) {
  _starParticle = stars;
}

void WeightLiftCharacterControllerBase::AdjustFactors(float armFactor, float legFactor,
                                                      float fatFitFactor) {
  _barbellTr = BarbellTransform();
  _fatFitFactor = 3 * fatFitFactor;
  // This adds to the field, whereas the fat/fit push above is replaced. Arm 0.5 and leg -0.2 add 1
  // - 0.6 = 0.4, which StartLifting turns into a top 0.04 higher.
  _factorDistanceChange += (armFactor < 0 ? armFactor : 2 * armFactor) + 3 * legFactor;
}

void WeightLiftCharacterControllerBase::StartLifting() {
  engine::Transform* bar = BarbellTransform();
  if (!bar) {
    engine::Debug::LogError(name() + ": WeightLiftCharacterControllerBase: no barbell to lift");
    return;
  }
  const float y = bar->position().y;
  _barbellMaxY = y + LiftHeight + _factorDistanceChange / 10;
  _barbellMinY = y;
}

void WeightLiftCharacterControllerBase::ThrowBarbell() {
  if (BarbellController* barbell = Barbell())
    barbell->Throw();
}

engine::Transform* WeightLiftCharacterControllerBase::BarbellTransform() {
  if (!_barbellTr)
    if (BarbellController* barbell = Barbell())
      _barbellTr = &barbell->transform();
  return _barbellTr.get();
}

void WeightLiftCharacterControllerBase::Update() {
  // Cleared before the early returns, so LateUpdate never puts back a height from an earlier
  // frame.
  _heightSet = false;
  // A failed lift keeps updating, since the negative strength is what brings the bar down.
  if (_won || !(_liftStarted || _failed))
    return;
  engine::Transform* bar = BarbellTransform();
  if (!bar)
    return;
  const float dt = engine::Time::deltaTime();
  if (!_failed)
    DropCheck(dt);

  engine::Vector3 position = bar->position();
  // std::clamp needs its lower bound not to exceed the upper. A _factorDistanceChange below -18.25
  // would put the top under the bottom, so the upper bound is raised to the bottom.
  position.y = std::clamp(position.y + dt * (_currentStrength + _fatFitFactor / 5), _barbellMinY,
                          std::max(_barbellMinY, _barbellMaxY));
  bar->SetPosition(position);
  _heightSet = true;
  _height = position.y;

  const BarbellController* barbell = Barbell();
  const float weight = barbell ? float(barbell->TotalWeight()) : 0.0f;
  // With 100 on the bar, strength drains by 1 + 100 / 200 = 1.5 per second.
  _currentStrength = std::clamp(_currentStrength - dt - dt * (weight / WeightPerStrength),
                                _strengthMin, StrengthMax);

  if (std::fabs(position.y - _barbellMaxY) < TopTolerance) {
    // Set at once, although the report comes later: Update stops here, so the win is reported
    // once.
    _won = true;
    engine::Ref<WeightLiftCharacterControllerBase> self(this);
    framework::ActionExtensions::DoAfterGivenTime(
        [self] {
          if (self)
            self->OnLiftSuccessful.Invoke(self->IsPlayer());
        },
        LiftReportDelay);
  }
}

void WeightLiftCharacterControllerBase::LateUpdate() {
  if (!_heightSet)
    return;
  _heightSet = false;
  if (engine::Transform* bar = _barbellTr.get()) {
    engine::Vector3 position = bar->position();
    // Only y is restored; x and z stay where the tween put them.
    if (position.y != _height) {
      position.y = _height;
      bar->SetPosition(position);
    }
  }
}

void WeightLiftCharacterControllerBase::DropCheck(float dt) {
  // Tested before this frame's time is added, so the drop comes on the frame after the total
  // reaches the limit.
  if (_lowStrengthDuration >= _failDuration) {
    Drop();
  } else if (_currentStrength < LowStrength) {
    _lowStrengthDuration += dt;
    const float now = engine::Time::time();
    // _lastShakeTime starts at minus infinity, so the first weak frame shakes the bar without
    // waiting.
    if (now - _lastShakeTime > _shakeCooldown) {
      _lastShakeTime = now;
      if (BarbellController* barbell = Barbell())
        barbell->Shake();
    }
  } else {
    _lowStrengthDuration = std::clamp(_lowStrengthDuration - dt, 0.0f, 2.0f);
  }
}

void WeightLiftCharacterControllerBase::Drop() {
  _currentStrength = StrengthAfterDrop;
  _failed = true;
  // Lowered along with the strength; otherwise Update would clamp -2 back up to the old minimum,
  // -1.25 by default.
  _strengthMin = StrengthMinAfterDrop;
  engine::Transform* bar = BarbellTransform();
  if (!bar)
    return;
  // Stops a running shake from fighting the drop. It must come before the new move, which would
  // otherwise be killed too.
  engine::DOTween::Kill(bar);
  engine::Ref<WeightLiftCharacterControllerBase> self(this);
  engine::DOMoveZ(*bar, bar->position().z + DropDistance, DropDuration).OnComplete([self] {
    if (self)
      self->OnDropFinished();
  });
}

void WeightLiftCharacterControllerBase::OnDropFinished() {
  if (engine::ParticleSystem* stars = _starParticle.get()) {
    stars->gameObject().SetActive(true);
    stars->Play();
  }
  StopLifting();
  OnFall.Invoke(IsPlayer());
}

}  // namespace game
