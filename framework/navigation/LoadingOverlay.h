#pragma once
// LoadingOverlay: the "LoadingOverlay" overlay that asynchronous popups show while they load
// (opened with LoadingOverlayParams or the popup's own overlay parameters); nothing beyond the
// base overlay.
#include "framework/navigation/OverlayView.h"

namespace framework {

class LoadingOverlay : public OverlayView {};

}  // namespace framework
