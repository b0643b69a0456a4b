#pragma once
// OverlayParams: parameters of an overlay. Only AnimationEnabled is read by the framework (by
// OverlayView); IgnoreCloseButton and ShowBackgroundImage are carried for the concrete overlay.
#include <string>

#include "framework/navigation/ContentParams.h"

namespace framework {

class OverlayParams : public ContentParams {
 public:
  OverlayParams() = default;
  explicit OverlayParams(std::string contentType, bool ignoreCloseButton = false,
                         bool showBackgroundImage = true, bool animationEnabled = true)
      : ContentParams(std::move(contentType)),
        IgnoreCloseButton(ignoreCloseButton),
        ShowBackgroundImage(showBackgroundImage),
        AnimationEnabled(animationEnabled) {}
  OverlayParams(const OverlayParams&) = default;
  OverlayParams& operator=(const OverlayParams&) = default;

  std::string ToString() const override;

  bool IgnoreCloseButton = false;
  bool ShowBackgroundImage = true;
  bool AnimationEnabled = true;
};

}  // namespace framework
