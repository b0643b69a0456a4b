#pragma once
// EatingGamePopUpParams: opens the eating status popup for the two eaters it follows.
#include <string>

#include "engine/core/Ref.h"
#include "framework/navigation/PopupParams.h"

namespace game {

class EatingAnimController;

class EatingGamePopUpParams : public framework::PopupParams {
 public:
  EatingGamePopUpParams(std::string contentType, EatingAnimController* playerEating,
                        EatingAnimController* rivalEating,
                        framework::NavigationType navigationType = framework::NavigationType::Queue,
                        bool forceShow = false, bool showBackgroundImage = false);

  engine::Ref<EatingAnimController> PlayerEating;
  engine::Ref<EatingAnimController> RivalEating;
};

}  // namespace game
