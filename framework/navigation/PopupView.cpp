/*
 * Takes a popup through opening and closing. Opening activates the content first, hides the close
 * button and then runs a scale tween whose completion calls OnOpened; closing hides the button and
 * leaves deactivation and OnClosed to the end of its own tween. Both directions share _scaleTween
 * and _animationGeneration, so starting one supersedes the other.
 */
#include "framework/navigation/PopupView.h"

#include "framework/navigation/CloseButtonVisibility.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Button.h"
#include "framework/navigation/Nav.h"
#include "framework/navigation/PopupManager.h"
#include "framework/navigation/ViewAnimation.h"

namespace framework {

void PopupView::Fields(engine::FieldVisitor& f) {
  ContentBase::Fields(f);
  f("CloseButton", CloseButton);
  f("_closeButtonElements", _closeButtonElements);
}

bool PopupView::OpenPopup(std::shared_ptr<PopupParams> popupParams) {
  Open(std::move(popupParams));
  SetCloseButtonVisibility(false);
  OpeningAnimation();
  return true;
}

void PopupView::Open(std::shared_ptr<PopupParams> popupParams) {
  Initialize(std::move(popupParams));
  InternalActivateContent();
}

bool PopupView::RestorePopup(const std::any& info) {
  Restore(info);
  SetCloseButtonVisibility(false);
  OpeningAnimation();
  return true;
}

void PopupView::Restore(const std::any& info) {
  (void)info;
  InternalActivateContent();
}

void PopupView::ClosePopup() {
  Close();
}

void PopupView::Close() {
  SetCloseButtonVisibility(false);
  ClosingAnimation();
}

void PopupView::ClosePopupNow() {
  SetCloseButtonVisibility(false);
  // A running animation would otherwise report opened or closed again later.
  _scaleTween.Kill();
  // If this runs inside an Opened listener, the new number stops the opening callback from showing
  // the close button on a closed popup.
  ++_animationGeneration;
  ContentBase::Close();
  OnClosed();
}

void PopupView::CloseButtonClicked() {
  if (!CloseButton || !CloseButton->gameObject().activeSelf())
    return;
  if (PopupManager* manager = Nav::Popup())
    manager->Close();
}

void PopupView::OpeningAnimation() {
  _scaleTween.Kill();
  // The callback remembers the number of its own opening. If this opening gets 5 and an Opened
  // listener starts closing, the counter becomes 6, the numbers differ and the close button stays
  // hidden.
  const uint32_t generation = ++_animationGeneration;
  _scaleTween = ViewAnimation::ScaleIn(transform(), [this, generation] {
    OnOpened();
    // An Opened listener may already have started the closing.
    if (generation == _animationGeneration)
      SetCloseButtonVisibility(true);
  });
}

void PopupView::ClosingAnimation() {
  _scaleTween.Kill();
  ++_animationGeneration;
  _scaleTween = ViewAnimation::ScaleOut(transform(), [this] {
    // The base version is named explicitly because the virtual Close would start another closing
    // animation.
    ContentBase::Close();
    OnClosed();
  });
}

void PopupView::CleanCloseCallback() {
  CloseCallback = nullptr;
}

void PopupView::SetCloseButtonVisibility(bool willBeOpened) {
  ShowCloseButton(CloseButton, _closeButtonElements, _closeButtonListener, willBeOpened,
                  [this] { CloseButtonClicked(); });
}

}  // namespace framework
