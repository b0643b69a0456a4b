/*
 * Writes the player's current level into a label on opening, then hands the parameters over to the
 * base panel.
 */
#include "game/screens/InGamePanel.h"

#include <fmt/format.h>

#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "game/flow/PlayerData.h"

SC_REGISTER_COMPONENT(game::InGamePanel);

namespace game {

void InGamePanel::Fields(engine::FieldVisitor& f) {
  PanelView::Fields(f);
  f("_levelText", _levelText);
}

void InGamePanel::Open(std::shared_ptr<framework::PanelParams> panelParams) {
  // The label is optional: without it the panel still opens.
  if (_levelText)
    _levelText->SetText(fmt::format("LEVEL {0}", PlayerData::PlayerLevel()));
  PanelView::Open(std::move(panelParams));
}

}  // namespace game
