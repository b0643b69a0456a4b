#pragma once
// AsyncPopupParams: parameters of a popup that loads its content first (AsyncPopupView): the time
// limit for loading and the loading overlay shown meanwhile.
//
// Rules:
// - WaitTimeInSeconds -1 means no limit.
// - A null or empty loading-overlay content type gives "LoadingOverlay".
// - The copy constructor from plain PopupParams takes ContentType, NavigationType and ForceShow
//   only: the callbacks stay behind, and the loading overlay is shown.
// - customOpeningAnimation is accepted and not stored.
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "framework/navigation/PopupParams.h"

namespace framework {

class AsyncPopupParams : public PopupParams {
 public:
  using CustomOpeningAnimation =
      std::function<void(engine::GameObject& popup, std::function<void()> onComplete)>;

  explicit AsyncPopupParams(
      std::string contentType, int waitTimeInSeconds = -1, bool showLoadingOverlay = true,
      const std::string& loadingOverlayContentType = "",
      framework::NavigationType navigationType = framework::NavigationType::Queue,
      CustomOpeningAnimation customOpeningAnimation = nullptr, bool forceShow = false);
  AsyncPopupParams(const PopupParams& popupParams, int waitTimeInSeconds);
  AsyncPopupParams(const AsyncPopupParams&) = default;
  AsyncPopupParams& operator=(const AsyncPopupParams&) = default;

  std::string ToString() const override;

  int WaitTimeInSeconds = -1;
  bool ShowLoadingOverlay = true;
  std::string LoadingOverlayContentType = "LoadingOverlay";
};

}  // namespace framework
