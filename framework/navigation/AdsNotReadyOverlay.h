#pragma once
// AdsNotReadyOverlay: the "AdsNotReadyOverlay" overlay (AdContentTypes::AdsNotReadyOverlay),
// shown when an advertisement is asked for before one is loaded; nothing beyond the base overlay.
#include "framework/navigation/AdContentTypes.h"
#include "framework/navigation/OverlayView.h"

namespace framework {

class AdsNotReadyOverlay : public OverlayView {};

}  // namespace framework
