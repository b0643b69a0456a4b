#pragma once
// LeaderboardLeagueIndicatorElement: one league's badge above the table (cup, frame, background).
//
// Rules:
// - SetState hides all four images (disables them), then shows: Passed the enabled cup;
//   Current the background, the enabled cup and the outer frame; Locked the disabled cup.
// - Missing images are skipped.
#include <string>

#include "engine/core/MonoBehaviour.h"
#include "engine/ui/Image.h"
#include "game/screens/LeagueIndicatorState.h"

namespace game {

class LeaderboardLeagueIndicatorElement : public engine::MonoBehaviour {
 public:
  void Fields(engine::FieldVisitor& f) override;

  void SetState(LeagueIndicatorState state);
  LeagueIndicatorState State() const { return _state; }

  std::string LeagueName;  // editor label

  engine::Ref<engine::Image> _background;
  engine::Ref<engine::Image> _outerFrame;
  engine::Ref<engine::Image> _disabledCupImage;
  engine::Ref<engine::Image> _enabledCupImage;

 private:
  LeagueIndicatorState _state = LeagueIndicatorState::Locked;
};

}  // namespace game
