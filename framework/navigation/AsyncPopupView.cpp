#include "framework/navigation/AsyncPopupView.h"

#include <utility>

#include "framework/navigation/Nav.h"
#include "framework/navigation/OverlayManager.h"
#include "framework/navigation/OverlayParams.h"
#include "framework/runtime/CoroutineController.h"

namespace framework {
namespace {

void StopIfRunning(const std::string& key) {
  // Stopping a key that already ended would only log an error.
  if (!key.empty() && CoroutineController::IsCoroutineRunning(key))
    CoroutineController::StopCoroutine(key);
}

}  // namespace

AsyncPopupView::AsyncPopupView() = default;
// The routines live on the routine host, not on this object; a view that was never shown has
// had no OnDestroy, so the destructor is the one place that always runs.
AsyncPopupView::~AsyncPopupView() {
  StopRoutines();
}

bool AsyncPopupView::OpenPopup(std::shared_ptr<framework::PopupParams> popupParams) {
  // A view can be opened again, so the state of the last opening is reset first.
  _contentInitialized = false;
  _popupOpened = false;

  auto asyncParams = std::dynamic_pointer_cast<AsyncPopupParams>(popupParams);
  // asyncParams stays null for plain or null parameters; null ones are replaced by default
  // PopupParams.
  PopupParams = asyncParams ? asyncParams
                            : std::make_shared<AsyncPopupParams>(
                                  popupParams ? *popupParams : framework::PopupParams(), -1);
  Initialize(PopupParams);

  if (!CheckRequiredConditions(asyncParams.get())) {
    Close();
    return false;
  }

  if (PopupParams->ShowLoadingOverlay) {
    if (OverlayManager* overlays = Nav::Overlay()) {
      overlays->Open(std::make_shared<OverlayParams>(PopupParams->LoadingOverlayContentType, false,
                                                     false, false));
    }
  }

  // With no limit the timer still runs, against a deadline that is never reached in practice.
  _toBeClosedAt = PopupParams->WaitTimeInSeconds == -1
                      ? engine::DateTime::MaxValue()
                      : engine::DateTime::UtcNow().AddSeconds(PopupParams->WaitTimeInSeconds);

  engine::Routine timer = WaitTimer();
  // The key has to be taken before the routine is moved into StartCoroutine.
  _waitTimerCoroutine = CoroutineController::GenerateKey(timer);
  CoroutineController::StartCoroutine(std::move(timer), false);

  engine::Routine content = InitializeContent();
  _contentInitializationCoroutine = CoroutineController::GenerateKey(content);
  // The callback holds a Ref and tests it, since it could be called after the view is gone.
  const engine::Ref<AsyncPopupView> self(this);
  CoroutineController::StartCoroutine(std::move(content), false, [self](bool isStopped) {
    if (self)
      self->OnContentFinished(isStopped);
  });
  return true;
}

engine::NamedRoutine<"AsyncPopupView", "WaitTimer"> AsyncPopupView::WaitTimer() {
  const engine::Ref<AsyncPopupView> self(this);
  for (;;) {
    if (!self)
      co_return;
    if (engine::DateTime::UtcNow() > _toBeClosedAt) {
      _log.Info("Waiting timer has finished. Closing popup!");
      ClosePopup();
      co_return;
    }
    co_yield engine::WaitForSecondsRealtime(0.1f);
  }
}

void AsyncPopupView::OnContentFinished(bool isStopped) {
  // A stopped routine means the opening was given up, so nothing may be shown.
  if (isStopped)
    return;
  // Without this the deadline could still close a popup that has finished loading.
  StopIfRunning(_waitTimerCoroutine);
  _contentInitialized = true;

  OverlayManager* overlays = Nav::Overlay();
  if (!PopupParams->ShowLoadingOverlay || !overlays || !overlays->ActiveOverlayView()) {
    ShowPopup();
    return;
  }
  // Subscribed before Close(), so a Closed event raised during that call is not missed.
  // _contentInitialized is already set, as the listener tests it.
  _overlayClosedListener = overlays->Closed.Add(
      [this](const std::string& contentType) { OnLoadingPopupClosed(contentType); });
  overlays->Close();
}

void AsyncPopupView::OnLoadingPopupClosed(const std::string& contentType) {
  // Closed is raised for other overlays too; only the loading overlay of this opening counts.
  if (!PopupParams || contentType != PopupParams->LoadingOverlayContentType)
    return;
  _overlayClosedListener.Remove();
  if (_contentInitialized)
    ShowPopup();
}

void AsyncPopupView::ShowPopup() {
  Open(std::static_pointer_cast<framework::PopupParams>(PopupParams));
  SetCloseButtonVisibility(false);
  OpeningAnimation();
}

void AsyncPopupView::ClosePopup() {
  // While loading, the routines and the loading overlay have to go as well; once the content is
  // ready, closing the view is enough.
  if (!_contentInitialized) {
    StopRoutines();
    if (OverlayManager* overlays = Nav::Overlay())
      overlays->Close();
  }
  Close();
  _contentInitialized = false;
}

void AsyncPopupView::OnOpened() {
  PopupView::OnOpened();
  _popupOpened = true;
}

void AsyncPopupView::CloseButtonClicked() {
  // Clicks during loading or the opening animation are ignored, as the flag is set in OnOpened().
  if (_popupOpened)
    PopupView::CloseButtonClicked();
}

bool AsyncPopupView::CheckRequiredConditions(const AsyncPopupParams* popupParams) {
  (void)popupParams;
  return true;
}

engine::Routine AsyncPopupView::InitializeContent() {
  return WaitOneFrame();
}

engine::NamedRoutine<"AsyncPopupView", "InitializeContent"> AsyncPopupView::WaitOneFrame() {
  co_yield nullptr;
}

void AsyncPopupView::StopRoutines() {
  StopIfRunning(_contentInitializationCoroutine);
  StopIfRunning(_waitTimerCoroutine);
}

}  // namespace framework
