#pragma once
// TutorialBase: one hint view (an animated hand with an instruction), hidden while not in use.
// TapTutorial, HoldTutorial and DragTutorial animate the hand for their gesture.
//
// Rules:
// - Animate shows the hint (its graphics stop catching touches, which belong to the input
//   catcher below), writes a non-empty text (an empty one keeps the last text) and
//   waits until IsClicked is set; then, in the next update phase at the earliest, it hides the
//   hint, completes and kills the hand's tweens and runs onComplete once.
// - OnFinish dismisses the hint (sets IsClicked); the player's gesture or the controller calls
//   it, as often as they like: the hint completes once.
// - The wait runs on the routine host, not on the hint: it survives the hint being hidden. When
//   the hint is destroyed, the wait still ends and runs onComplete.
#include <functional>
#include <string>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class TutorialBase : public engine::MonoBehaviour {
 public:
  using Action = std::function<void()>;

  engine::Ref<engine::RectTransform> HandImage;
  engine::Ref<engine::Text> Text;
  float SpeedMultiplier = 1;
  bool IsClicked = false;

  void Fields(engine::FieldVisitor& f) override;

  virtual void Animate(Action onComplete, std::string text, float speedMultiplier);
  virtual void OnFinish();

 protected:
  TutorialBase() = default;
  // A usable speed: 1 for zero, negative or not-a-number multipliers.
  static float SafeSpeed(float speedMultiplier);

 private:
  void Hide();
};

}  // namespace game
