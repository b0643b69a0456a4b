#include "game/screens/CurrencyElement.h"

#include <memory>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/TransformTweens.h"
#include "framework/stats/PlayerStats.h"
#include "game/flow/GameController.h"
#include "game/flow/PlayerData.h"
#include "game/flow/StatKeys.h"
#include "game/screens/KiloFormatter.h"

SC_REGISTER_COMPONENT(game::CurrencyElement);

namespace game {

void CurrencyElement::Fields(engine::FieldVisitor& f) {
  f("_currencyText", _currencyText);
  f("_coinContainer", _coinContainer);
  f("_tweenLeftParent", _tweenLeftParent);
  f("_tweenRightParent", _tweenRightParent);
}

void CurrencyElement::Start() {
  _insufficientFund = GameController::InsufficientFundOccured.Add([this] { ShakeElement(); });
  if (!framework::PlayerStats::HasStat(StatKeys::CurrencyAmount))
    return;  // no player loaded (a screen shown outside the game)
  _currentCoin = PlayerData::CurrencyAmount();
  ShowCoin(_currentCoin);
  _currencyChanged = framework::PlayerStats::GetStat(StatKeys::CurrencyAmount).Changed.Add([this] {
    UpdateCoin();
  });
}

void CurrencyElement::OnDestroy() {
  // Both handlers capture the bare this pointer, so they have to end with the component.
  _currencyChanged.Remove();
  _insufficientFund.Remove();
  _countTween.Kill();
}

void CurrencyElement::ShowCoin(int amount) {
  if (_currencyText)
    _currencyText->SetText(KiloFormatter::KiloFormat(amount));
}

void CurrencyElement::UpdateCoin() {
  const int target = PlayerData::CurrencyAmount();
  _countTween.Kill();
  // The getter and setter share this heap value, which outlives the function. It starts at the
  // settled amount, not the displayed one: with 100 settled, a change to 200 and another to 300
  // half a second later, the second count runs from 100 to 300.
  auto value = std::make_shared<int>(_currentCoin);
  engine::Ref<CurrencyElement> self(this);
  _countTween = engine::DOTween::To([value] { return *value; },
                                    [self, value](int next) {
                                      *value = next;
                                      if (self)
                                        self->ShowCoin(next);
                                    },
                                    target, CountTime)
                    .SetUpdate(true)
                    .SetTarget(this);
  // The amount is read again when the call fires, so the settled value is that moment's currency
  // rather than the target captured above.
  engine::DOVirtual::DelayedCall(CountTime, [self] {
    if (self)
      self->_currentCoin = PlayerData::CurrencyAmount();
  }).SetTarget(this);
}

void CurrencyElement::ShakeElement() {
  engine::Transform* container = _coinContainer.get();
  if (!container)
    return;
  engine::DOTween::Kill(container, true);
  container->SetLocalRotation(engine::Quat::Identity());
  container->SetLocalEulerAngles({0, 0, ShakeAngle});
  engine::Ref<engine::Transform> containerRef(container);
  engine::DOLocalRotate(*container, {0, 0, -ShakeAngle}, ShakeTime)
      .SetLoops(ShakeLoops)
      .OnComplete([containerRef] {
        // The last swing ends tilted at -5 degrees, so the upright rotation is put back here.
        if (containerRef)
          containerRef->SetLocalRotation(engine::Quat::Identity());
      });
}

void CurrencyElement::TweenLeftCoinView() {
  Slide(CoinBarPos::CoinBarLeft, -SlideDistance, engine::Ease::OutBack, _tweenLeftParent);
}

void CurrencyElement::TweenRightCoinView() {
  Slide(CoinBarPos::CoinBarRight, SlideDistance, engine::Ease::InBack, _tweenRightParent);
}

void CurrencyElement::Slide(CoinBarPos side, float distance, engine::Ease ease,
                            const engine::Ref<engine::Transform>& parent) {
  engine::Transform* container = _coinContainer.get();
  if (_coinBarPos == side || !container)
    return;
  // Recorded before the slide starts, so a second request for the same side is ignored while the
  // container is still moving.
  _coinBarPos = side;
  engine::Ref<engine::Transform> containerRef(container);
  engine::Ref<engine::Transform> parentRef = parent;
  // The goal is relative to the present place: from x = 40 the container heads for 340 on the
  // right or -260 on the left.
  engine::DOLocalMoveX(*container, container->localPosition().x + distance, SlideTime, true)
      .SetEase(ease)
      .OnComplete([containerRef, parentRef] {
        // The parent's position, not the slide's end, decides the resting place; without a parent
        // the container stays where the slide left it.
        engine::DOVirtual::DelayedCall(PlaceDelay, [containerRef, parentRef] {
          if (containerRef && parentRef)
            containerRef->SetPosition(parentRef->position());
        }).SetTarget(containerRef.get());
      });
}

}  // namespace game
