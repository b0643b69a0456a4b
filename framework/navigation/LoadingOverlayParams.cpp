/*
 * Fixes the loading overlay's content type, close button and background settings, leaving just the
 * animation choice to the caller.
 */
#include "framework/navigation/LoadingOverlayParams.h"

#include "framework/navigation/CommonContentTypes.h"

namespace framework {

LoadingOverlayParams::LoadingOverlayParams(bool animationEnabled)
    : OverlayParams(CommonContentTypes::LoadingOverlay, /*ignoreCloseButton=*/false,
                    /*showBackgroundImage=*/true, animationEnabled) {}

}  // namespace framework
