/*
 * Builds the request that opens the timing popup: the content type and queueing are fixed here and
 * handed to the base class, while the caller supplies only the factor, which the text form
 * repeats.
 */
#include "game/minigames/slamdunk/BasketballGamePopUpParams.h"

#include <string>

#include "game/flow/GameContentTypes.h"

namespace game {

BasketballGamePopUpParams::BasketballGamePopUpParams(float pointsToCustomization)
    : framework::PopupParams(GameContentTypes::BasketballGamePopUp,
                             framework::NavigationType::Queue, false, true),
      PointsToCustomization(pointsToCustomization) {}

std::string BasketballGamePopUpParams::ToString() const {
  return "BasketballGamePopUpParams(ContentType=" + ContentType +
         ", PointsToCustomization=" + std::to_string(PointsToCustomization) + ")";
}

}  // namespace game
