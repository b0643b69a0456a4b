#pragma once
// TutorialController: the scene singleton that plays one hand-gesture hint at a time.
//
// Rules:
// - Play refuses while a hint is on screen, including a dismissed one whose completion wait has
//   not yet noticed (error "There is a tutorial which is currently running!"), and for a type
//   without a live hint (error "There is not a tutorial with type: Tap").
// - The active hint is cleared by its completion, just before onComplete runs.
// - StopActiveTutorial dismisses the active hint (the level flow calls it when a level
//   completes with a hint on screen); without one it warns "There is not an active tutorial!".
//   Errors and the warning go to the engine's log.
#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "framework/runtime/SingletonBehaviour.h"
#include "game/flow/TutorialBase.h"
#include "game/flow/TutorialDictionary.h"
#include "game/flow/TutorialType.h"

namespace game {

class TutorialController final : public framework::SingletonBehaviour<TutorialController> {
 public:
  using Action = std::function<void()>;

  void Fields(engine::FieldVisitor& f) override;

  void Play(TutorialType type, Action onComplete, std::string text, float speedMultiplier);
  void StopActiveTutorial();

  // The hint on screen, or null.
  TutorialBase* activeTutorial() const { return _activeTutorial.get(); }
  // The authored hints by type.
  TutorialDictionary& tutorialDictionary() { return _tutorialDictionary; }

 protected:
  void OnAwake() override {}

 private:
  TutorialDictionary _tutorialDictionary;
  engine::Ref<TutorialBase> _activeTutorial;
};

}  // namespace game
