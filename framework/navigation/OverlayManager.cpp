/*
 * Opens and closes overlays on top of the base content manager. Initialize accepts the request and
 * makes the view active, then the view is fetched back as an OverlayView and told to open itself.
 * Close asks the active view to close, and ContentClosed remembers which overlay that was.
 */
#include "framework/navigation/OverlayManager.h"

#include "engine/core/ComponentRegistry.h"

SC_REGISTER_COMPONENT(framework::OverlayManager);

namespace framework {

OverlayView* OverlayManager::ActiveOverlayView() const {
  return dynamic_cast<OverlayView*>(ActiveView());
}

OverlayView* OverlayManager::Open(const std::string& contentType) {
  if (ContentBase* active = ActiveView()) {
    Log.Error("Can NOT open " + contentType + " overlay because " + active->ContentType +
              " is ALREADY active!");
    return nullptr;
  }
  return Open(std::make_shared<OverlayParams>(contentType, /*ignoreCloseButton=*/false,
                                              /*showBackgroundImage=*/true,
                                              /*animationEnabled=*/true));
}

OverlayView* OverlayManager::Open(std::shared_ptr<OverlayParams> overlayParams) {
  if (overlayParams)
    Log.Debug("Opening Overlay: " + overlayParams->ContentType);
  if (!Initialize(overlayParams))
    return nullptr;
  // The cast gives null for a registered view that is not an OverlayView, so such a request ends
  // here without OpenOverlay being called.
  OverlayView* overlay = ActiveOverlayView();
  if (!overlay)
    return nullptr;
  overlay->OpenOverlay(std::move(overlayParams));
  return overlay;
}

OverlayView* OverlayManager::GetOverlayView(const std::string& contentType) const {
  engine::Ref<ContentBase> view;
  if (!Definitions().TryGetValue(contentType, view))
    return nullptr;
  return dynamic_cast<OverlayView*>(view.get());
}

void OverlayManager::CloseButtonClicked() {
  OverlayView* overlay = ActiveOverlayView();
  if (!overlay) {
    Log.Error("ActivePopupView is NULL!");
    return;
  }
  overlay->CloseButtonClicked();
}

void OverlayManager::Close() {
  ContentManagerBase::Close();
  if (ContentBase* overlay = ActiveView()) {
    Log.Debug("Closing Overlay: " + overlay->ContentType);
    // An animated overlay only starts its scale-down here, so it can still be visible when this
    // returns.
    overlay->Close();
  }
}

void OverlayManager::ContentClosed(bool isSuccess) {
  if (ContentBase* view = ActiveView()) {
    // Recorded before the base handles the closing, while ActiveView still names the overlay that
    // closed.
    PreviousOverlayView = dynamic_cast<OverlayView*>(view);
    Log.Debug("Overlay Closed: " + view->ContentType);
  }
  ContentManagerBase::ContentClosed(isSuccess);
}

}  // namespace framework
