/*
 * Looks up the hint for a gesture, starts it and remembers it as active until its completion
 * callback runs. Stopping goes through the same path: it dismisses the hint and leaves the
 * clearing to that callback.
 */
#include "game/flow/TutorialController.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/log/Debug.h"

namespace game {

SC_REGISTER_COMPONENT(TutorialController);

void TutorialController::Fields(engine::FieldVisitor& f) {
  f("_tutorialDictionary", _tutorialDictionary);
}

void TutorialController::Play(TutorialType type, Action onComplete, std::string text,
                              float speedMultiplier) {
  if (_activeTutorial) {
    engine::Debug::LogError("There is a tutorial which is currently running!");
    return;
  }
  engine::Ref<TutorialBase> tutorial;
  // A type can be listed while its hint is unassigned or destroyed, so the Ref is tested as well.
  if (!_tutorialDictionary.TryGetValue(type, tutorial) || !tutorial) {
    engine::Debug::LogError("There is not a tutorial with type: " + ToString(type));
    return;
  }
  _activeTutorial = tutorial;
  const engine::Ref<TutorialController> self(this);
  tutorial->Animate(
      [self, onComplete = std::move(onComplete)] {
        // Cleared before onComplete, so that callback can call Play for the next hint without
        // being refused.
        if (self)
          self->_activeTutorial = nullptr;
        if (onComplete)
          onComplete();
      },
      std::move(text), speedMultiplier);
}

void TutorialController::StopActiveTutorial() {
  if (!_activeTutorial) {
    engine::Debug::LogWarning("There is not an active tutorial!");
    return;
  }
  _activeTutorial->OnFinish();
}

}  // namespace game
