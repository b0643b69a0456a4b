#include "framework/consent/CommonUiController.h"

#include <memory>

#include "framework/consent/IDFAAuthorizationOverlay.h"
#include "framework/consent/IDFAAuthorizationOverlayParams.h"
#include "framework/navigation/Nav.h"
#include "framework/navigation/NavigationType.h"
#include "framework/navigation/OverlayManager.h"
#include "framework/navigation/PopupManager.h"
#include "framework/service/KesGmControllerBase.h"
#include "framework/tracking/KesGmIDFAController.h"

namespace framework {

void CommonUiController::Initialize() {
  if (_updateRequired.connected())
    return;
  _updateRequired = KesGmControllerBase::UpdateRequired.Add(&CommonUiController::OnUpdateRequired);
  _prePromptRequested = KesGmIDFAController::IDFACustomUiAuthorizationInitiated.Add(
      &CommonUiController::RequestPrePrompt);
}

void CommonUiController::ResetStaticState() {
  _updateRequired.Remove();
  _prePromptRequested.Remove();
  _overlayClosed.Remove();
  _openedAtStart = false;
  _isInitial = false;
}

void CommonUiController::OnUpdateRequired() {
  if (PopupManager* popups = Nav::Popup())
    popups->Register(UpdateRequiredPopupType, NavigationType::Stack);
}

void CommonUiController::RequestPrePrompt(bool openedAtStart, bool isInitial) {
  _openedAtStart = openedAtStart;
  _isInitial = isInitial;
  OverlayManager* overlays = Nav::Overlay();
  if (!overlays)
    return;
  if (!overlays->ActiveView()) {
    OpenPrePrompt();
    return;
  }
  // One wait: a second request while it waits only updates the flags.
  if (!_overlayClosed.connected())
    _overlayClosed = overlays->Closed.Add([](const std::string&) {
      _overlayClosed.Remove();
      OpenPrePrompt();
    });
}

void CommonUiController::OpenPrePrompt() {
  if (OverlayManager* overlays = Nav::Overlay())
    overlays->Open(std::make_shared<IDFAAuthorizationOverlayParams>(
        _openedAtStart, _isInitial, IDFAAuthorizationOverlay::ContentTypeName,
        /*ignoreCloseButton=*/false, /*showBackgroundImage=*/true, /*animationEnabled=*/true));
}

}  // namespace framework
