#pragma once
// LoadingOverlayParams: parameters of the "LoadingOverlay" overlay (background shown, close
// button not ignored).
#include "framework/navigation/OverlayParams.h"

namespace framework {

class LoadingOverlayParams : public OverlayParams {
 public:
  explicit LoadingOverlayParams(bool animationEnabled);
};

}  // namespace framework
