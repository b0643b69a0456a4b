/*
 * Drives one eater, the player or a rival, through a cycle of grabbing food, biting, chewing and
 * drinking. TakeFood starts a right-hand interaction, the food's events carry the hand to the
 * mouth, and FoodOnMouth counts the bite and leads to the next grab or a drink. Touches steer the
 * player, while timers steer the rival. Meanwhile Update digests what was eaten and makes the
 * eater faint at capacity. The flags for food on hand, drinking, fainted and ended decide which
 * steps may run.
 */
#include "game/minigames/eating/EatingAnimController.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ik/FullBodyBipedIK.h"
#include "engine/ik/InteractionObject.h"
#include "engine/ik/InteractionSystem.h"
#include "engine/ik/MethodRegistry.h"
#include "engine/log/Debug.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/time/Time.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/runtime/ActionExtensions.h"
#include "game/flow/CreativeController.h"
#include "game/flow/InputController.h"
#include "game/minigames/eating/FoodBehaviour.h"
#include "game/minigames/eating/FoodPileController.h"
#include "game/minigames/eating/GradientSampler.h"

namespace game {

SC_REGISTER_COMPONENT(EatingAnimController);
// These three are entry points for the method registry; no code in this class calls them directly.
// The cycle depends on them: FoodOnMouth releases the current food, without which TakeFood refuses
// the next one.
SC_REGISTER_METHOD(game::EatingAnimController, FoodOnMouth);
SC_REGISTER_METHOD(game::EatingAnimController, StopDrinking);
SC_REGISTER_METHOD(game::EatingAnimController, DrinkEnd);

namespace {

using Effector = engine::FullBodyBipedEffector;

constexpr float RivalFirstBottleDelay = 0.5f;
constexpr float RivalFirstFoodDelay = 1.0f;
constexpr float RivalNextFoodDelay = 0.5f;
constexpr float DrinkingRetryDelay = 0.5f;
constexpr float TouchFoodDelay = 0.5f;
constexpr float RivalDrinkDuration = 3.0f;
constexpr float RivalAfterDrinkDelay = 1.5f;
constexpr float MouthOpenWeight = 100.0f;
constexpr float MouthOpenDuration = 0.5f;
constexpr float MouthCloseDuration = 0.2f;
constexpr float ChewWeight = 30.0f;
constexpr float ChewDuration = 0.2f;
constexpr int ChewLoops = 5;

// Copies the keys with their tangents; a curve without keys becomes a straight line from 0 to 1,
// so the faint tweens still progress.
engine::AnimationCurve ToAnimationCurve(const engine::IKCurve& curve) {
  std::vector<engine::Keyframe> keys;
  for (const engine::IKCurveKey& key : curve.keys())
    keys.emplace_back(key.time, key.value, key.inTangent, key.outTangent);
  if (keys.empty())
    return engine::AnimationCurve::Linear(0, 0, 1, 1);
  return engine::AnimationCurve(std::move(keys));
}

}  // namespace

void EatingAnimController::Fields(engine::FieldVisitor& f) {
  f("_foodPile", _foodPile);
  f("_interactionSystem", _interactionSystem);
  f("_eatingInteractionObject", _eatingInteractionObject);
  f("_drinkingInteractionObject", _drinkingInteractionObject);
  f("_drinkingInteractionObjectTarget", _drinkingInteractionObjectTarget);
  f("_faInteractionObject", _faInteractionObject);
  f("_body", _body);
  f("_eatingBlendIndexes", _eatingBlendIndexes);
  f("_isRival", _isRival);
  f("_faintedRHandTarget", _faintedRHandTarget);
  f("_faintedLHandTarget", _faintedLHandTarget);
  f("_faintParticle", _faintParticle);
  f("_faintCurve", _faintCurve);
  f("_eatAmountText", _eatAmountText);
  f("_eatIndicator", _eatIndicator);
  f("_statusGradient", _statusGradient);
  f("_statusGradientParent", _statusGradientParent);
  f("_statusNodes", _statusNodes);
  f("_burgerOnHand", _burgerOnHand);
  f("_pizzaOnHand", _pizzaOnHand);
  f("_glassOnHand", _glassOnHand);
  f("_normalColor", _normalColor);
  f("_fullColor", _fullColor);
  f("_faintedColor", _faintedColor);
  f("_indicatorMoveRange", _indicatorMoveRange);
  f("_maxEatingCapacity", _maxEatingCapacity);
}

void EatingAnimController::Start() {
  // An eater shown and started in the same frame has already decided about its bar.
  if (engine::GameObject* bar = _eatingStarted ? nullptr : _statusGradientParent.get()) {
    bar->SetActive(false);
    if (engine::RectTransform* indicator = _eatIndicator.get())
      indicator->gameObject().SetActive(false);
  }
  _animator = GetComponent<engine::Animator>();
  _ik = GetComponent<engine::FullBodyBipedIK>();
  // An assigned interaction system wins; otherwise the one on the eater's own object is used.
  if (!_interactionSystem)
    _interactionSystem = GetComponent<engine::InteractionSystem>();
  if (!_interactionSystem)
    engine::Debug::LogError(name() + ": EatingAnimController: no InteractionSystem");
  // Read before any tint is applied: ApplyTint writes to this same material, so a later read would
  // already contain a tint.
  if (engine::Material* material = BodyMaterial()) {
    _bodyBaseColor = material->color();
    _hasBodyBaseColor = true;
  }
  // The rival picks up its bottle here on a timer; the player does so in StartToEat.
  if (_isRival)
    After(RivalFirstBottleDelay, &EatingAnimController::TakeBottle);
  if (_eatIndicator && !_eatingStarted)
    SetIndicatorPosPos(0);
}

// The touch handler captures a raw `this`, so it must be gone before the eater is. Enabling the
// eater again does not restore it; StartToEat does.
void EatingAnimController::OnDisable() {
  _pointerDown.Remove();
}

// Runs a step later unless the eater has been destroyed by then. Nothing cancels a scheduled step,
// so TakeFood checks the fainted and ended flags itself when its time comes.
void EatingAnimController::After(float seconds, void (EatingAnimController::*step)()) {
  engine::Ref<EatingAnimController> self(this);
  framework::ActionExtensions::DoAfterGivenTime(
      [self, step] {
        if (EatingAnimController* eater = self.get())
          (eater->*step)();
      },
      seconds);
}

void EatingAnimController::StartToEat(float eatPower) {
  _eatingStarted = true;
  if (!_statusNodes.empty() && CreativeController::IsPlayerBarActive) {
    const float n = float(_statusNodes.size());
    // Samples the gradient at i / n: five nodes get 0, 0.2, 0.4, 0.6 and 0.8, so the end of the
    // gradient at 1 is not used.
    for (size_t i = 0; i < _statusNodes.size(); ++i)
      if (engine::Image* node = _statusNodes[i].get())
        node->SetColor(GradientSampler::Evaluate(_statusGradient, float(i) / n));
    if (engine::GameObject* bar = _statusGradientParent.get())
      bar->SetActive(true);
    if (engine::RectTransform* indicator = _eatIndicator.get())
      indicator->gameObject().SetActive(true);
  }
  if (engine::Text* label = _eatAmountText.get())
    label->gameObject().SetActive(true);
  // A negative power counts as 0, which means no digestion: the status then only grows with each
  // bite.
  _eatPower = eatPower < 0 ? 0.0f : eatPower * EatPowerFactor;
  if (_isRival) {
    After(RivalFirstFoodDelay, &EatingAnimController::TakeFood);
    return;
  }
  TakeBottle();
  _pointerDown = InputController::PointerDown.Add([this](engine::Vector2) { OnTouched(); });
}

void EatingAnimController::TakeBottle() {
  engine::InteractionObject* bottle = _drinkingInteractionObject.get();
  if (!bottle) {
    engine::Debug::LogError(name() + ": EatingAnimController: no bottle to take");
    return;
  }
  // Subscribed before the interaction starts, so the event that shows the glass cannot be missed.
  if (FoodBehaviour* glass = bottle->GetComponent<FoodBehaviour>())
    _bottleOnHand = glass->FoodOnHand.Add([this](FoodType type) { OnFoodOnHand(type); });
  if (engine::InteractionSystem* hands = _interactionSystem.get())
    hands->StartInteraction(Effector::LeftHand, bottle, true);
}

void EatingAnimController::ResumeBottleHand() {
  if (engine::InteractionSystem* hands = _interactionSystem.get())
    hands->ResumeInteraction(Effector::LeftHand);
}

// Grabs the next item if the eater is free to. Calls may overlap, from touches, timers and
// retries; the flags let one through and turn the others away.
void EatingAnimController::TakeFood() {
  // A rival that is too full drinks instead; FinishRivalDrink later schedules TakeFood again,
  // which keeps its cycle going.
  if (_isRival && EatingStatus() > RivalDrinkThreshold) {
    DrinkWater();
    return;
  }
  // An ended eater stops retrying: the retried call would stop anyway.
  if (_isDrinking && !_isFainted && !_isGameEnded)
    After(DrinkingRetryDelay, &EatingAnimController::TakeFood);
  if (_isFoodOnHand || _currentFood || _isFainted || _isGameEnded || _isDrinking)
    return;
  FoodPileController* pile = _foodPile.get();
  const auto [count, item] =
      pile ? pile->GiveNextFood() : std::pair<int, FoodBehaviour*>{0, nullptr};
  ResumeBottleHand();
  if (count <= 0 || !item)
    return;  // an empty pile: nothing to grab, nothing to count
  ++_eatenFoodAmount;
  // Set before FoodPileFinished is raised, so a call to TakeFood from a handler is turned away.
  _currentFood = item;
  if (engine::Text* label = _eatAmountText.get())
    label->SetText(std::to_string(_eatenFoodAmount));
  // The count includes the item just handed out, so 1 means it was the last. The label is updated
  // first and shows the final number when handlers run.
  if (count == 1)
    FoodPileFinished.Invoke();
  // Checked again because a FoodPileFinished handler may have ended the game or destroyed the
  // food.
  if (_isGameEnded || !_currentFood)
    return;  // the last item decided the contest: the hand stays where it is
  FoodBehaviour& food = *_currentFood;
  _foodTaken = food.FoodTaken.Add([this] { FoodTaken(); });
  _foodOnHand = food.FoodOnHand.Add([this](FoodType type) { OnFoodOnHand(type); });
  _isFoodOnHand = true;
  if (engine::InteractionSystem* hands = _interactionSystem.get())
    hands->StartInteraction(Effector::RightHand, food.InteractionObject(), true);
}

engine::GameObject* EatingAnimController::PropOnHand(FoodType type) const {
  switch (type) {
    case FoodType::Burger:
      return _burgerOnHand.get();
    case FoodType::Pizza:
      return _pizzaOnHand.get();
    case FoodType::Glass:
      return _glassOnHand.get();
  }
  return nullptr;
}

void EatingAnimController::OnFoodOnHand(FoodType type) {
  // The bottle's event is needed once; the subscriptions to a food item are dropped in FoodTaken
  // instead.
  if (type == FoodType::Glass)
    _bottleOnHand.Remove();
  if (engine::GameObject* prop = PropOnHand(type))
    prop->SetActive(true);
}

// The hand has the food: stop listening to this item, open the mouth and send the right hand on to
// the eating target.
void EatingAnimController::FoodTaken() {
  _foodTaken.Remove();
  _foodOnHand.Remove();
  TweenMouth(MouthOpenWeight, MouthOpenDuration);
  if (engine::InteractionSystem* hands = _interactionSystem.get())
    hands->StartInteraction(Effector::RightHand, _eatingInteractionObject.get(), true);
}

// Replaces the running mouth tween, so one tween at a time drives the blend. The new one starts
// from the current weight, which avoids a jump when a movement is cut short.
void EatingAnimController::TweenMouth(float to, float duration) {
  _mouthTween.Kill();
  _mouthTween = engine::DOTween::To([this] { return _mouthBlendStatus; },
                                    [this](float value) { SetMouthBlend(value); }, to, duration)
                    .SetTarget(this);
}

// Ends a bite. _isFoodOnHand stays true until the mouth has closed, so TakeFood is still blocked
// for those 0.2 s although _currentFood is already null.
void EatingAnimController::FoodOnMouth() {
  _eatingStatus += 1.0f;
  if (engine::GameObject* burger = _burgerOnHand.get())
    burger->SetActive(false);
  if (engine::GameObject* pizza = _pizzaOnHand.get())
    pizza->SetActive(false);
  TweenMouth(0.0f, MouthCloseDuration);
  _mouthTween.OnComplete([this] { FoodOnMouthTweenDone(); });
  // The food is told before the reference is dropped, since it can't be reached afterwards.
  if (FoodBehaviour* food = _currentFood.get())
    food->OnFoodEaten();
  _currentFood = nullptr;
}

void EatingAnimController::FoodOnMouthTweenDone() {
  // Without this reset, the TweenMouth call in Chew would kill the tween whose completion is still
  // running.
  _mouthTween = engine::Tween();  // done: nothing to kill
  _isFoodOnHand = false;
  // The rival goes on by timer; the player eats on while a finger is down and drinks once it is
  // lifted.
  if (_isRival)
    After(RivalNextFoodDelay, &EatingAnimController::TakeFood);
  else if (InputController::IsPressed())
    TakeFood();
  else
    DrinkWater();
  Chew();
}

void EatingAnimController::Chew() {
  // The next bite's mouth opening (on its grab) cuts the chewing short.
  TweenMouth(ChewWeight, ChewDuration);
  // Five yoyo loops of 0.2 s run 0-30-0-30-0-30, so after 1 s the mouth is left open at 30. The
  // extra tween closes it.
  _mouthTween.SetLoops(ChewLoops, engine::LoopType::Yoyo).OnComplete([this] {
    TweenMouth(0.0f, ChewDuration);
  });
}

void EatingAnimController::SetMouthBlend(float value) {
  // Stored even without a body, because the mouth tweens read their start value from here.
  _mouthBlendStatus = value;
  engine::SkinnedMeshRenderer* body = _body.get();
  if (!body)
    return;
  for (int index : _eatingBlendIndexes)
    body->SetBlendShapeWeight(index, value);
}

// A touch lets the bottle hand continue and asks for food 0.5 s later; if the eater is still
// drinking by then, TakeFood keeps retrying.
void EatingAnimController::OnTouched() {
  if (_isFainted || _isGameEnded)
    return;
  if (_isDrinking)
    ResumeBottleHand();
  After(TouchFoodDelay, &EatingAnimController::TakeFood);
}

void EatingAnimController::DrinkWater() {
  if (_isFainted || _isGameEnded)
    return;
  // While set, this flag blocks grabbing and switches Update to the drinking digestion rate.
  // DrinkEnd or FinishRivalDrink clears it.
  _isDrinking = true;
  if (engine::InteractionSystem* hands = _interactionSystem.get())
    hands->StartInteraction(Effector::LeftHand, _drinkingInteractionObjectTarget.get(), true);
}

// The rival drinks for a fixed 3 s. For a player still drinking with no finger down nothing
// happens here, and the hand stays until OnTouched resumes it.
void EatingAnimController::StopDrinking() {
  if (_isRival) {
    After(RivalDrinkDuration, &EatingAnimController::FinishRivalDrink);
    return;
  }
  // A finger already down again wants food: the bottle goes back at once.
  if (!_isDrinking || InputController::IsPressed())
    ResumeBottleHand();
}

void EatingAnimController::FinishRivalDrink() {
  _isDrinking = false;
  ResumeBottleHand();
  After(RivalAfterDrinkDelay, &EatingAnimController::TakeFood);
}

void EatingAnimController::DrinkEnd() {
  _isDrinking = false;
}

// Digests over time. The frame that brings the status down to 0 still updates the indicator and
// tint; later frames return early until the next bite.
void EatingAnimController::Update() {
  if (_eatingStatus <= 0 || _isFainted || _isGameEnded)
    return;
  // Tested before digestion, so a bite that reaches capacity counts even if this frame's digestion
  // would bring the status back below it.
  if (_eatingStatus >= _maxEatingCapacity) {
    FaintedAnim();
    return;
  }
  const float rate = _isDrinking ? _eatPower * DrinkingDigestionFactor : _eatPower;
  _eatingStatus = std::max(0.0f, _eatingStatus - engine::Time::deltaTime() * rate);
  const float status = EatingStatus();
  if (_eatIndicator)
    SetIndicatorPosPos(status);
  ApplyTint(engine::Color::Lerp(_normalColor, _fullColor, status));
}

void EatingAnimController::SetIndicatorPosPos(float status) {
  engine::RectTransform* indicator = _eatIndicator.get();
  if (!indicator)
    return;
  const engine::Vector2 at = indicator->anchoredPosition();
  // Moves from +range to -range: with a range of 200, status 0 gives x = 200, 0.5 gives 0 and 1
  // gives -200.
  const float x = _indicatorMoveRange + (-_indicatorMoveRange - _indicatorMoveRange) * status;
  indicator->SetAnchoredPosition({x, at.y});
}

engine::Material* EatingAnimController::BodyMaterial() const {
  engine::SkinnedMeshRenderer* body = _body.get();
  return body ? body->sharedMaterial().get() : nullptr;
}

// Multiplies the tint onto the remembered base colour and not onto the current one, so repeated
// calls don't darken the body step by step. _tint is kept as the start value for the faint tween.
void EatingAnimController::ApplyTint(engine::Color tint) {
  _tint = tint;
  if (engine::Material* material = BodyMaterial())
    material->SetColor(_hasBodyBaseColor ? _bodyBaseColor * tint : tint);
}

void EatingAnimController::SetSolverWeights(float weight) {
  engine::FullBodyBipedIK* ik = _ik.get();
  if (!ik)
    return;
  ik->solver.rightHandEffector.positionWeight = weight;
  ik->solver.leftHandEffector.positionWeight = weight;
  ik->solver.leftShoulderEffector.positionWeight = weight;
  ik->solver.rightShoulderEffector.positionWeight = weight;
}

// Order matters: StopAll comes before the body interaction, which it would otherwise stop as well.
// _isFainted keeps Update from overwriting the tint while the faint tween runs.
void EatingAnimController::FaintedAnim() {
  if (engine::GameObject* particle = _faintParticle.get())
    particle->SetActive(true);
  engine::InteractionSystem* hands = _interactionSystem.get();
  if (hands)
    hands->StopAll();
  _isFainted = true;
  _pointerDown.Remove();
  if (engine::FullBodyBipedIK* ik = _ik.get()) {
    // The targets are set while the weights are still to be blended in, so the tween below draws
    // the hands towards them gradually.
    ik->solver.rightHandEffector.target = _faintedRHandTarget.get();
    ik->solver.leftHandEffector.target = _faintedLHandTarget.get();
  }
  const engine::AnimationCurve curve = ToAnimationCurve(_faintCurve);
  engine::DOTween::To([this] { return _tint; }, [this](engine::Color tint) { ApplyTint(tint); },
                      _faintedColor, FaintDuration)
      .SetEase(curve)
      .SetTarget(this);
  // The getter returns 0, so the weights start there whatever they were. FaintedEvent is raised
  // when this tween completes, not when fainting begins.
  engine::DOTween::To([] { return 0.0f; }, [this](float weight) { SetSolverWeights(weight); }, 1.0f,
                      FaintDuration)
      .SetEase(curve)
      .SetTarget(this)
      .OnComplete([this] { FaintedEvent.Invoke(_isRival); });
  if (hands)
    hands->StartInteraction(Effector::Body, _faInteractionObject.get(), true);
}

void EatingAnimController::PlayEndAnim(bool isWin) {
  // Set even for a fainted eater, which then keeps its faint pose and gets no win or lose
  // animation.
  _isGameEnded = true;
  if (_isFainted)
    return;
  _pointerDown.Remove();
  if (engine::InteractionSystem* hands = _interactionSystem.get())
    hands->StopAll();
  if (engine::Animator* animator = _animator.get())
    animator->SetTrigger(isWin ? "Win" : "Lose");
}

}  // namespace game
