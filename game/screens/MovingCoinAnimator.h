#pragma once
// MovingCoinAnimator: the burst of coins that flies from the reward to the coin counter.
//
// Rules:
// - Move: every coin is reset (local position zero, scale 1) and shown, the animator moves to
//   the start rectangle; coin i scatters to a random point (x and y in -150..149) over 0.5 s
//   after 0.05 x (i + 1) s, then flies to the target (plus the offset) over 1 s, in-sine, after
//   0.2 s, and hides on arrival. Coin 0 arriving runs onFirstCoinCollected, the last coin
//   onLastCoinCollected (both, in that order, when there is one coin).
// - Without coins or target the callbacks run at once (logged): payment and completion hang on
//   the coins, so a flight that cannot happen must not swallow them.
// - A new Move kills the coins' running flights first; their callbacks do not run.
// - The coins are hidden when the animator is created. Flights run in scaled time.
#include <functional>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/ui/RectTransform.h"

namespace game {

class MovingCoinAnimator : public engine::MonoBehaviour {
 public:
  static constexpr float ScatterTime = 0.5f;
  static constexpr float ScatterDelayStep = 0.05f;
  static constexpr int ScatterRange = 150;  // -150..149 on both axes
  static constexpr float FlightDelay = 0.2f;
  static constexpr float FlightTime = 1.0f;

  void Fields(engine::FieldVisitor& f) override;
  void Awake() override;

  void Move(std::function<void()> onFirstCoinCollected, std::function<void()> onLastCoinCollected);
  // Moves the target transform to `target`'s world position.
  void SetTargetPosition(engine::Transform& target);
  void SetInitialTransform(engine::RectTransform* initialTransform);
  float GetDuration() const { return duration; }

  std::vector<engine::Ref<engine::GameObject>> _coins;
  engine::Ref<engine::Transform> _targetPosition;
  float duration = 0;

 private:
  void Scatter(engine::GameObject& coin, int index, int last);
  void Fly(engine::GameObject& coin, int index, int last);
  void Arrive(engine::GameObject& coin, int index, int last);
  void HideCoins();

  engine::Ref<engine::RectTransform> _initialTransform;
  engine::Vector3 _targetPositionOffset{0, 0, 0};
  std::function<void()> _firstCoinCollected;
  std::function<void()> _lastCoinCollected;
};

}  // namespace game
