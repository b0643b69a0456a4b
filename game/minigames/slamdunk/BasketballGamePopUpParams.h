#pragma once
// BasketballGamePopUpParams: opens the slam-dunk timing popup; PointsToCustomization carries the
// player's leg-length factor, which sets how many sticks are green.
#include <string>

#include "framework/navigation/PopupParams.h"

namespace game {

class BasketballGamePopUpParams : public framework::PopupParams {
 public:
  // Content type "BasketballGamePopUp", Queue, no force-show, background image on.
  explicit BasketballGamePopUpParams(float pointsToCustomization);

  std::string ToString() const override;

  float PointsToCustomization = 0;
};

}  // namespace game
