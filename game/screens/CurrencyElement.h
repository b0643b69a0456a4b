#pragma once
// CurrencyElement: the coin counter. Shows PlayerData::CurrencyAmount in short form and counts
// to every new amount; shakes when the game reports insufficient funds; can slide to the left
// or the right side of the screen.
//
// Rules:
// - When first activated it shows the amount and subscribes to the "CurrencyAmount" stat's
//   Changed and to GameController::InsufficientFundOccured; both end when it is destroyed.
// - A change counts the label from the last settled value to the new amount over 1 s (unscaled);
//   the value settles 1 s after the change. A change during a count restarts the count from
//   the settled value.
// - ShakeElement completes the container's running tweens, then rocks it from 5 to -5 degrees
//   over 0.1 s, three times, and leaves it upright.
// - TweenLeftCoinView / TweenRightCoinView do nothing at that side already; otherwise the
//   container slides 300 units out (left: out-back, right: in-back, 0.75 s, whole units) and
//   0.1 s later (unscaled) stands at the side's parent's world position.
#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/screens/CoinBarPos.h"

namespace game {

class CurrencyElement : public engine::MonoBehaviour {
 public:
  static constexpr float CountTime = 1.0f;
  static constexpr float ShakeAngle = 5.0f;
  static constexpr float ShakeTime = 0.1f;
  static constexpr int ShakeLoops = 3;
  static constexpr float SlideDistance = 300.0f;
  static constexpr float SlideTime = 0.75f;
  static constexpr float PlaceDelay = 0.1f;

  void Fields(engine::FieldVisitor& f) override;
  void Start() override;
  void OnDestroy() override;

  void ShakeElement();
  void TweenLeftCoinView();
  void TweenRightCoinView();

  int CurrentCoin() const { return _currentCoin; }
  CoinBarPos GetCoinBarPos() const { return _coinBarPos; }

  engine::Ref<engine::Text> _currencyText;
  engine::Ref<engine::Transform> _coinContainer;
  engine::Ref<engine::Transform> _tweenLeftParent;
  engine::Ref<engine::Transform> _tweenRightParent;

 private:
  void UpdateCoin();
  void ShowCoin(int amount);
  void Slide(CoinBarPos side, float distance, engine::Ease ease,
             const engine::Ref<engine::Transform>& parent);

  CoinBarPos _coinBarPos = CoinBarPos::None;
  int _currentCoin = 0;
  engine::Tween _countTween;
  engine::Subscription _currencyChanged;
  engine::Subscription _insufficientFund;
};

}  // namespace game
