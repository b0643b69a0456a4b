/*
 * Listens for status changes only while the overlay is open.
 */
#include "framework/navigation/NoInternetOverlay.h"

#include "engine/core/ComponentRegistry.h"
#include "framework/runtime/InternetConnectionController.h"

SC_REGISTER_COMPONENT(framework::NoInternetOverlay);

namespace framework {

void NoInternetOverlay::Open(std::shared_ptr<framework::OverlayParams> overlayParams) {
  OverlayView::Open(std::move(overlayParams));
  _statusListener = InternetConnectionController::StatusChanged.Add(
      [this](bool hasConnection) { OnStatusChanged(hasConnection); });
}

void NoInternetOverlay::Close() {
  OverlayView::Close();
  // Removed as soon as closing begins, not when the scale-down ends, so a status change during the
  // animation cannot start a second closing.
  _statusListener.Remove();
}

void NoInternetOverlay::OnStatusChanged(bool hasConnection) {
  if (hasConnection)
    CloseOverlay();
}

}  // namespace framework
