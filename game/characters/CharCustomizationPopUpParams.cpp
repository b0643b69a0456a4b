/*
 * Hands the content type, navigation type and display flags to the base parameters and keeps only
 * the point budget, which the popup reads for its label and its limit.
 */
#include "game/characters/CharCustomizationPopUpParams.h"

namespace game {

CharCustomizationPopUpParams::CharCustomizationPopUpParams(std::string contentType,
                                                           int pointToCustomization,
                                                           framework::NavigationType navigationType,
                                                           bool forceShow, bool showBackgroundImage)
    : framework::PopupParams(std::move(contentType), navigationType, forceShow,
                             showBackgroundImage),
      PointsToCustomization(pointToCustomization) {}

}  // namespace game
