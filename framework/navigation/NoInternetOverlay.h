#pragma once
// NoInternetOverlay: the "NoInternetOverlay" overlay; closes itself when the connection returns.
//
// Rules:
// - Opening subscribes to InternetConnectionController::StatusChanged; a true status closes the
//   overlay (CloseOverlay). Closing unsubscribes, and so does destroying the view.
#include <memory>

#include "engine/core/Event.h"
#include "framework/navigation/OverlayView.h"

namespace framework {

class NoInternetOverlay : public OverlayView {
 public:
  using OverlayView::Open;
  void Open(std::shared_ptr<framework::OverlayParams> overlayParams) override;
  void Close() override;

 private:
  void OnStatusChanged(bool hasConnection);

  engine::Subscription _statusListener;
};

}  // namespace framework
