/*
 * Carries the two eaters' animation controllers to a popup, next to the general popup settings
 * handed to the base class. Both are kept as engine::Ref handles, so whoever reads them should
 * check that they still point at something.
 */
#include "game/minigames/eating/EatingGamePopUpParams.h"

#include <utility>

#include "game/minigames/eating/EatingAnimController.h"

namespace game {

EatingGamePopUpParams::EatingGamePopUpParams(std::string contentType,
                                             EatingAnimController* playerEating,
                                             EatingAnimController* rivalEating,
                                             framework::NavigationType navigationType,
                                             bool forceShow, bool showBackgroundImage)
    : framework::PopupParams(std::move(contentType), navigationType, forceShow,
                             showBackgroundImage),
      PlayerEating(playerEating),
      RivalEating(rivalEating) {}

}  // namespace game
