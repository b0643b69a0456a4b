/*
 * Turns a league's state into a choice of which badge images are enabled, skipping references that
 * are not set.
 */
#include "game/screens/LeaderboardLeagueIndicatorElement.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"

SC_REGISTER_COMPONENT(game::LeaderboardLeagueIndicatorElement);

namespace game {

namespace {
void Show(const engine::Ref<engine::Image>& image, bool shown) {
  if (engine::Image* target = image.get())
    target->SetEnabled(shown);
}
}  // namespace

void LeaderboardLeagueIndicatorElement::Fields(engine::FieldVisitor& f) {
  f("_background", _background);
  f("_outerFrame", _outerFrame);
  f("_disabledCupImage", _disabledCupImage);
  f("_enabledCupImage", _enabledCupImage);
  f("LeagueName", LeagueName);
}

void LeaderboardLeagueIndicatorElement::SetState(LeagueIndicatorState state) {
  _state = state;
  // Hiding everything first makes the result independent of the previous state: going from Current
  // to Passed leaves just the enabled cup, with no leftover background or frame. The list holds
  // addresses of the members, so no references are copied.
  for (const auto* image : {&_background, &_outerFrame, &_disabledCupImage, &_enabledCupImage})
    Show(*image, false);
  switch (state) {
    case LeagueIndicatorState::Passed:
      Show(_enabledCupImage, true);
      break;
    case LeagueIndicatorState::Current:
      Show(_background, true);
      Show(_enabledCupImage, true);
      Show(_outerFrame, true);
      break;
    case LeagueIndicatorState::Locked:
      Show(_disabledCupImage, true);
      break;
  }
}

}  // namespace game
