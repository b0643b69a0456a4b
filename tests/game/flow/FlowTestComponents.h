#pragma once
// Stand-ins for the level flow's partners: a mini-game that ends its match as scripted and a
// game-over panel that records what it was opened with.
#include <deque>
#include <memory>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "framework/navigation/PanelView.h"
#include "framework/navigation/PopupView.h"
#include "game/flow/GameOverPanelParams.h"
#include "game/flow/LevelBehaviour.h"

namespace game::test {

// Ends the match of its level `_playSeconds` after Start with the next scripted outcome; does
// nothing when the script is empty (the test ends the match itself).
class FlowTestMiniGame : public engine::MonoBehaviour {
 public:
  struct Outcome {
    bool success;
    float delay;
  };
  static inline std::deque<Outcome> Script;

  void Fields(engine::FieldVisitor& f) override;
  void Start() override;

 private:
  engine::Routine Play(Outcome outcome);

  float _playSeconds = 0.5f;
  engine::Ref<LevelBehaviour> _level;
};

// Keeps the parameters of its last opening; with AutoCompleteAfter >= 0 it ends its reward
// sequence that many seconds of game time after opening.
class FlowTestGameOverPanel : public framework::PanelView {
 public:
  static inline float AutoCompleteAfter = -1;

  void Open(std::shared_ptr<framework::PanelParams> panelParams) override;
  // Ends the reward sequence now (OnCompleted of the last opening).
  void Complete();

  std::shared_ptr<GameOverPanelParams> lastParams;
  int openings = 0;
};

// A popup of no content (the base popup view is not creatable by name).
class FlowTestPopup : public framework::PopupView {};

}  // namespace game::test
