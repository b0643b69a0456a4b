/*
 * Plays the scripted side of a level: the mini-game takes an outcome from the shared queue at its
 * start and reports it to its level after a wait. The panel keeps the parameters it was opened
 * with and fires their callback on demand or after a delay.
 */
#include "FlowTestComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "framework/runtime/CoroutineController.h"

namespace game::test {

SC_REGISTER_COMPONENT(FlowTestMiniGame);
SC_REGISTER_COMPONENT(FlowTestGameOverPanel);
SC_REGISTER_COMPONENT(FlowTestPopup);

void FlowTestMiniGame::Fields(engine::FieldVisitor& f) {
  f("_playSeconds", _playSeconds);
  f("_level", _level);
}

void FlowTestMiniGame::Start() {
  if (Script.empty())
    return;
  const Outcome outcome = Script.front();
  // Taken off the queue, so the next mini-game to start gets the following outcome.
  Script.pop_front();
  StartCoroutine(Play(outcome));
}

engine::Routine FlowTestMiniGame::Play(Outcome outcome) {
  co_yield engine::WaitForSeconds(_playSeconds);
  if (LevelBehaviour* level = _level.get())
    level->LevelCompleted(outcome.success, outcome.delay);
}

void FlowTestGameOverPanel::Open(std::shared_ptr<framework::PanelParams> panelParams) {
  PanelView::Open(panelParams);
  lastParams = std::dynamic_pointer_cast<GameOverPanelParams>(panelParams);
  ++openings;
  if (AutoCompleteAfter < 0)
    return;
  // The delayed call holds a reference instead of `this`, because the panel may be gone when the
  // time is up.
  engine::Ref<FlowTestGameOverPanel> self(this);
  framework::CoroutineController::DoAfterGivenTime(AutoCompleteAfter, [self] {
    if (FlowTestGameOverPanel* panel = self.get())
      panel->Complete();
  });
}

void FlowTestGameOverPanel::Complete() {
  if (lastParams && lastParams->OnCompleted)
    lastParams->OnCompleted();
}

}  // namespace game::test
