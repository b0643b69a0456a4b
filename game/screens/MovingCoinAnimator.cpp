#include "game/screens/MovingCoinAnimator.h"

#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/log/Debug.h"
#include "engine/math/Random.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/TransformTweens.h"

SC_REGISTER_COMPONENT(game::MovingCoinAnimator);

namespace game {

void MovingCoinAnimator::Fields(engine::FieldVisitor& f) {
  f("_coins", _coins);
  f("_targetPosition", _targetPosition);
}

void MovingCoinAnimator::Awake() {
  HideCoins();
}

void MovingCoinAnimator::HideCoins() {
  for (const auto& coin : _coins)
    if (coin)
      coin->SetActive(false);
}

// Copies the position once; if `target` moves later, this has to be called again.
void MovingCoinAnimator::SetTargetPosition(engine::Transform& target) {
  if (_targetPosition)
    _targetPosition->SetPosition(target.position());
}

void MovingCoinAnimator::SetInitialTransform(engine::RectTransform* initialTransform) {
  _initialTransform = initialTransform;
}

void MovingCoinAnimator::Move(std::function<void()> onFirstCoinCollected,
                              std::function<void()> onLastCoinCollected) {
  // Empty references are dropped before numbering, so index 0 and the last index belong to real
  // coins and both callbacks have a coin to trigger them.
  std::vector<engine::GameObject*> coins;
  for (const auto& coin : _coins)
    if (coin)
      coins.push_back(coin.get());
  if (coins.empty() || !_targetPosition) {
    engine::Debug::LogWarning(
        "MovingCoinAnimator: no coins or no target to fly to; the coins count as collected.");
    if (onFirstCoinCollected)
      onFirstCoinCollected();
    if (onLastCoinCollected)
      onLastCoinCollected();
    return;
  }
  for (engine::GameObject* coin : coins) {
    // An old tween left running would pull the coin away from the reset position and could still
    // report an arrival.
    engine::DOTween::Kill(&coin->transform());
    coin->transform().SetLocalPosition({0, 0, 0});
    coin->transform().SetLocalScale({1, 1, 1});
  }
  // Without a start rectangle the burst begins wherever the animator stands.
  if (_initialTransform)
    transform().SetPosition(_initialTransform->transform().position());
  _firstCoinCollected = std::move(onFirstCoinCollected);
  _lastCoinCollected = std::move(onLastCoinCollected);
  // Covers the flight leg alone. Coin 0 needs 0.05 + 0.5 + 0.2 + 1 = 1.75 s in all, and each later
  // coin 0.05 s more.
  duration = FlightTime;
  const int last = int(coins.size()) - 1;
  for (int i = 0; i <= last; ++i)
    Scatter(*coins[size_t(i)], i, last);
}

void MovingCoinAnimator::Scatter(engine::GameObject& coin, int index, int last) {
  coin.SetActive(true);
  // One draw per statement: a call's arguments have no set order (clang draws the first first),
  // and g++ builds have always drawn the vertical offset first.
  const float y = float(engine::Random::Range(-ScatterRange, ScatterRange));
  const float x = float(engine::Random::Range(-ScatterRange, ScatterRange));
  const engine::Vector3 point(x, y, 0.0f);
  engine::Ref<engine::GameObject> coinRef(coin);
  engine::Ref<MovingCoinAnimator> self(this);
  engine::DOLocalMove(coin.transform(), point, ScatterTime)
      .SetDelay(ScatterDelayStep * float(index + 1))
      .OnComplete([self, coinRef, index, last] {
        if (self && coinRef)
          self->Fly(*coinRef, index, last);
      });
}

void MovingCoinAnimator::Fly(engine::GameObject& coin, int index, int last) {
  engine::Ref<engine::GameObject> coinRef(coin);
  engine::Ref<MovingCoinAnimator> self(this);
  // Read when this coin's flight is set up, so a target moved after that affects only coins still
  // scattering.
  const engine::Vector3 target =
      (_targetPosition ? _targetPosition->position() : transform().position()) +
      _targetPositionOffset;
  engine::DOMove(coin.transform(), target, FlightTime)
      .SetEase(engine::Ease::InSine)
      .SetDelay(FlightDelay)
      .OnComplete([self, coinRef, index, last] {
        if (self && coinRef)
          self->Arrive(*coinRef, index, last);
      });
}

void MovingCoinAnimator::Arrive(engine::GameObject& coin, int index, int last) {
  coin.SetActive(false);
  engine::DOTween::Kill(&coin.transform());
  // Two separate checks, not an else: a single coin has index 0 and is also the last.
  if (index == 0 && _firstCoinCollected)
    _firstCoinCollected();
  if (index == last && _lastCoinCollected)
    _lastCoinCollected();
}

}  // namespace game
