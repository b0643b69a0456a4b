/*
 * Opens as the base panel does, then clears IsSuccess last so the base call can't override it.
 */
#include "game/screens/LoadingPanel.h"

#include <utility>

#include "engine/core/ComponentRegistry.h"

SC_REGISTER_COMPONENT(game::LoadingPanel);

namespace game {

void LoadingPanel::Open(std::shared_ptr<framework::PanelParams> panelParams) {
  PanelView::Open(std::move(panelParams));
  IsSuccess = false;
}

}  // namespace game
