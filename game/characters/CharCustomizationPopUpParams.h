#pragma once
// CharCustomizationPopUpParams: opens the customization popup with the player's point budget.
#include <string>

#include "framework/navigation/PopupParams.h"

namespace game {

class CharCustomizationPopUpParams : public framework::PopupParams {
 public:
  CharCustomizationPopUpParams(std::string contentType, int pointToCustomization,
                               framework::NavigationType navigationType, bool forceShow,
                               bool showBackgroundImage);

  int PointsToCustomization = 0;
};

}  // namespace game
