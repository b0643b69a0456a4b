#pragma once
// EatingAnimController: one athlete at the eating table: bites from its pile with the right
// hand, drinks from the bottle in its left hand, digests, shows its stomach bar, and faints when
// the stomach is full.
//
// Start-up:
// - Start: with _statusGradientParent set, the bar and the indicator hide; the animator, the IK
//   and (unless set) the interaction system are found on this object; the rival takes its
//   bottle 0.5 s later; the indicator goes to status 0.
// - StartToEat(p): the bar nodes take the gradient at i / n and the bar shows (only with nodes
//   and CreativeController::IsPlayerBarActive); the count label shows; digestion = 0 for p < 0,
//   else p x 0.1 per second. The rival reaches for food 1 s later; the player takes the bottle
//   and follows InputController::PointerDown.
//
// A bite (TakeFood): the rival drinks instead above 70 % full; while drinking it retries every
// 0.5 s; with food in hand, fainted or ended it does nothing. Otherwise the pile gives its top
// item, the bottle hand goes back to rest, the count rises (the label shows it at once) and the
// last item raises FoodPileFinished. The right hand reaches for the item (its interaction
// object), the prop of its type shows when the hand closes, the mouth opens (to 100 over 0.5 s)
// when the grab completes and the hand goes to the mouth. FoodOnMouth: +1 in the stomach, the
// mouth closes (0.2 s); then the rival reaches again 0.5 s later, the player at once while the
// finger is down, else drinks; the mouth chews (to 30 over 0.2 s, 5 yoyo loops, back to 0).
//
// Drinking: DrinkWater sends the bottle to the mouth; StopDrinking (bottle at the mouth): the
// rival drinks 3 s, takes the bottle back and eats 1.5 s later; the player keeps drinking until
// the next touch. DrinkEnd ends the drink. Digestion is 5x faster while drinking.
//
// Every frame with something in the stomach: at capacity the eater faints; otherwise the stomach
// digests (never below 0), the indicator moves from +range (empty) to -range (full) and the body
// tint goes from _normalColor to _fullColor (tints multiply the body's own colour).
//
// Fainting: particle on, interactions stop, touches ignored, hands go to their fainted targets,
// the tint goes to _faintedColor over 3 s on _faintCurve while the hand and shoulder position
// weights rise from 0 to 1 on the same curve; then FaintedEvent(_isRival). The body slumps onto
// _faInteractionObject.
//
// PlayEndAnim: ends the eater; a fainted one does nothing more, any other stops listening,
// stops its interactions and fires "Win" or "Lose".
//
// Delays run in real time and are never cancelled; every step re-checks the flags.
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/OwnedEvent.h"
#include "engine/core/Ref.h"
#include "engine/ik/IKCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"
#include "game/minigames/eating/FoodType.h"
#include "game/screens/Gradient.h"

namespace engine {
class Animator;
class FullBodyBipedIK;
class GameObject;
class Image;
class InteractionObject;
class InteractionSystem;
class Material;
class RectTransform;
class SkinnedMeshRenderer;
class Text;
class Transform;
}  // namespace engine

namespace game {

class FoodBehaviour;
class FoodPileController;

class EatingAnimController final : public engine::MonoBehaviour {
 public:
  static constexpr float RivalDrinkThreshold = 0.7f;
  static constexpr float DrinkingDigestionFactor = 5.0f;
  static constexpr float EatPowerFactor = 0.1f;
  static constexpr float FaintDuration = 3.0f;

  engine::OwnedEvent<EatingAnimController> FoodPileFinished;
  // Raised when the faint has played out; true when this eater is the rival.
  engine::OwnedEvent<EatingAnimController, bool> FaintedEvent;

  void Fields(engine::FieldVisitor& f) override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

  void StartToEat(float eatPower);
  void PlayEndAnim(bool isWin);

  // --- entry points of the authored interaction events ---
  void FoodOnMouth();
  void StopDrinking();
  void DrinkEnd();

  // --- state (the game controller, the status popup, the runner and the bot read these) ---
  int EatenFoodAmount() const { return _eatenFoodAmount; }
  float EatingStatus() const { return _eatingStatus / _maxEatingCapacity; }
  int Bites() const { return _eatenFoodAmount; }
  float StomachFill() const { return EatingStatus(); }
  bool Fainted() const { return _isFainted; }
  bool IsDrinking() const { return _isDrinking; }
  bool IsFoodOnHand() const { return _isFoodOnHand; }
  bool IsGameEnded() const { return _isGameEnded; }
  bool IsRival() const { return _isRival; }
  float EatPower() const { return _eatPower; }
  float StomachContent() const { return _eatingStatus; }
  float MaxEatingCapacity() const { return _maxEatingCapacity; }
  float MouthBlendStatus() const { return _mouthBlendStatus; }
  FoodBehaviour* CurrentFood() const { return _currentFood.get(); }
  FoodPileController* FoodPile() const { return _foodPile.get(); }
  engine::InteractionSystem* Interactions() const { return _interactionSystem.get(); }
  engine::FullBodyBipedIK* ik() const { return _ik.get(); }
  engine::Animator* animator() const { return _animator.get(); }
  engine::RectTransform* EatIndicator() const { return _eatIndicator.get(); }
  engine::GameObject* StatusBar() const { return _statusGradientParent.get(); }
  const std::vector<engine::Ref<engine::Image>>& StatusNodes() const { return _statusNodes; }
  engine::Text* EatAmountText() const { return _eatAmountText.get(); }
  engine::SkinnedMeshRenderer* Body() const { return _body.get(); }
  const std::vector<int>& EatingBlendIndexes() const { return _eatingBlendIndexes; }
  // The body tint now (the factor on the body's own colour).
  engine::Color BodyTint() const { return _tint; }
  engine::GameObject* FaintParticle() const { return _faintParticle.get(); }
  engine::GameObject* PropOnHand(FoodType type) const;

  // Set-up from code, before Start (levels set these in the scene).
  void SetRival(bool isRival) { _isRival = isRival; }
  void SetMaxEatingCapacity(float capacity) { _maxEatingCapacity = capacity; }

  void SetMouthBlend(float value);
  void SetSolverWeights(float weight);
  void SetIndicatorPosPos(float status);

 private:
  void TakeBottle();
  void TakeFood();
  void DrinkWater();
  void FinishRivalDrink();
  void OnTouched();
  void OnFoodOnHand(FoodType type);
  void FoodTaken();
  void FoodOnMouthTweenDone();
  void Chew();
  void FaintedAnim();
  void ApplyTint(engine::Color tint);
  void ResumeBottleHand();
  engine::Material* BodyMaterial() const;
  void After(float seconds, void (EatingAnimController::*step)());
  void TweenMouth(float to, float duration);

  // --- editor-set ---
  engine::Ref<FoodPileController> _foodPile;
  engine::Ref<engine::InteractionSystem> _interactionSystem;
  engine::Ref<engine::InteractionObject> _eatingInteractionObject;
  engine::Ref<engine::InteractionObject> _drinkingInteractionObject;
  engine::Ref<engine::InteractionObject> _drinkingInteractionObjectTarget;
  engine::Ref<engine::InteractionObject> _faInteractionObject;
  engine::Ref<engine::SkinnedMeshRenderer> _body;
  std::vector<int> _eatingBlendIndexes;
  bool _isRival = false;
  engine::Ref<engine::Transform> _faintedRHandTarget;
  engine::Ref<engine::Transform> _faintedLHandTarget;
  engine::Ref<engine::GameObject> _faintParticle;
  engine::IKCurve _faintCurve;
  engine::Ref<engine::Text> _eatAmountText;
  engine::Ref<engine::RectTransform> _eatIndicator;
  Gradient _statusGradient;
  engine::Ref<engine::GameObject> _statusGradientParent;
  std::vector<engine::Ref<engine::Image>> _statusNodes;
  engine::Ref<engine::GameObject> _burgerOnHand;
  engine::Ref<engine::GameObject> _pizzaOnHand;
  engine::Ref<engine::GameObject> _glassOnHand;
  engine::Color _normalColor{1, 1, 1, 1};
  engine::Color _fullColor{1, 0, 0, 1};
  engine::Color _faintedColor{0, 1, 0, 1};
  float _indicatorMoveRange = 0.22f;
  float _maxEatingCapacity = 5.0f;

  // --- found ---
  engine::Ref<engine::Animator> _animator;
  engine::Ref<engine::FullBodyBipedIK> _ik;
  engine::Color _bodyBaseColor{1, 1, 1, 1};
  bool _hasBodyBaseColor = false;

  // --- runtime ---
  engine::Ref<FoodBehaviour> _currentFood;
  bool _isFoodOnHand = false;
  float _mouthBlendStatus = 0;
  int _eatenFoodAmount = 0;
  float _eatPower = 0;
  float _eatingStatus = 0;
  bool _isDrinking = false;
  bool _isFainted = false;
  bool _isGameEnded = false;
  bool _eatingStarted = false;
  engine::Color _tint{1, 1, 1, 1};
  engine::Tween _mouthTween;
  engine::Subscription _pointerDown;
  engine::Subscription _bottleOnHand;
  engine::Subscription _foodOnHand;
  engine::Subscription _foodTaken;
};

}  // namespace game
