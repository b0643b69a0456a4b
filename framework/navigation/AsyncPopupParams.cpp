/*
 * Builds the parameters of a popup that loads before it shows, either from single values or from
 * plain popup parameters, and formats them as text. An empty loading overlay type is replaced
 * during construction, so the first constructor never stores an empty one.
 */
#include "framework/navigation/AsyncPopupParams.h"

#include <utility>

#include "framework/navigation/CommonContentTypes.h"

namespace framework {

AsyncPopupParams::AsyncPopupParams(std::string contentType, int waitTimeInSeconds,
                                   bool showLoadingOverlay,
                                   const std::string& loadingOverlayContentType,
                                   framework::NavigationType navigationType,
                                   CustomOpeningAnimation customOpeningAnimation, bool forceShow)
    : PopupParams(std::move(contentType), navigationType, forceShow),
      WaitTimeInSeconds(waitTimeInSeconds),
      ShowLoadingOverlay(showLoadingOverlay),
      LoadingOverlayContentType(loadingOverlayContentType.empty()
                                    ? std::string(CommonContentTypes::LoadingOverlay)
                                    : loadingOverlayContentType) {
  (void)customOpeningAnimation;
}

// The base is built from three named fields instead of being copied whole, which is what leaves
// the callbacks behind. The overlay settings keep their in-class defaults.
AsyncPopupParams::AsyncPopupParams(const PopupParams& popupParams, int waitTimeInSeconds)
    : PopupParams(popupParams.ContentType, popupParams.NavigationType, popupParams.ForceShow),
      WaitTimeInSeconds(waitTimeInSeconds) {}

std::string AsyncPopupParams::ToString() const {
  // The navigation type is printed as its integer value, not as a name.
  return "AsyncPopupParams(ContentType=" + ContentType +
         ", NavigationType=" + std::to_string(int(NavigationType)) +
         ", ForceShow=" + (ForceShow ? "true" : "false") +
         ", WaitTimeInSeconds=" + std::to_string(WaitTimeInSeconds) +
         ", ShowLoadingOverlay=" + (ShowLoadingOverlay ? "true" : "false") +
         ", LoadingOverlayContentType=" + LoadingOverlayContentType + ")";
}

}  // namespace framework
