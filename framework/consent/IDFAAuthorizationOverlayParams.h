#pragma once
// IDFAAuthorizationOverlayParams: the tracking pre-prompt's parameters: whether it was asked for
// at start-up and whether it is the initial in-game request.
#include <string>

#include "framework/navigation/OverlayParams.h"

namespace framework {

class IDFAAuthorizationOverlayParams : public OverlayParams {
 public:
  IDFAAuthorizationOverlayParams(bool openedAtStart, bool isInitial, std::string contentType,
                                 bool ignoreCloseButton, bool showBackgroundImage,
                                 bool animationEnabled)
      : OverlayParams(std::move(contentType), ignoreCloseButton, showBackgroundImage,
                      animationEnabled),
        OpenedAtStart(openedAtStart),
        IsInitial(isInitial) {}

  bool OpenedAtStart = false;
  bool IsInitial = false;
};

}  // namespace framework
