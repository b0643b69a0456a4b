/*
 * Runs an overlay's opening and closing around a scale tween and keeps the close button in step.
 * OpenOverlay activates the view, then finishes at once or when the tween ends; Close hides the
 * button and finishes in the same two ways. Both kill the running tween and raise a shared
 * generation counter, which lets an opening see that a later call has replaced it.
 */
#include "framework/navigation/OverlayView.h"

#include "framework/navigation/CloseButtonVisibility.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Button.h"
#include "framework/navigation/Nav.h"
#include "framework/navigation/OverlayManager.h"
#include "framework/navigation/ViewAnimation.h"

SC_REGISTER_COMPONENT(framework::OverlayView);

namespace framework {

using ViewAnimation::ClosedScale;

void OverlayView::Fields(engine::FieldVisitor& f) {
  ContentBase::Fields(f);
  f("CloseButton", CloseButton);
  f("_closeButtonElements", _closeButtonElements);
}

void OverlayView::OpenOverlay(std::shared_ptr<framework::OverlayParams> overlayParams) {
  _scaleTween.Kill();
  const uint32_t generation = ++_animationGeneration;
  OverlayParams = overlayParams;
  const bool animated = !overlayParams || overlayParams->AnimationEnabled;
  Open(std::move(overlayParams));
  SetCloseButtonVisibility(false);
  // An earlier closing may have left the view shrunken, so an opening without animation needs the
  // full scale restored.
  transform().SetLocalScale(engine::Vector3(1, 1, 1));
  if (!animated) {
    FinishOpening();
    return;
  }
  transform().SetLocalScale(engine::Vector3(ClosedScale, ClosedScale, ClosedScale));
  _scaleTween = ViewAnimation::ScaleIn(transform(), [this, generation] {
    if (generation == _animationGeneration)
      FinishOpening();
  });
}

void OverlayView::FinishOpening() {
  // Example: OnOpened runs at generation 5, a listener calls Close, the counter becomes 6, and the
  // button stays hidden.
  const uint32_t generation = _animationGeneration;
  OnOpened();
  // An Opened listener may already have closed the overlay again.
  if (generation == _animationGeneration)
    SetCloseButtonVisibility(true);
}

void OverlayView::Open(std::shared_ptr<framework::OverlayParams> overlayParams) {
  Initialize(std::move(overlayParams));
  InternalActivateContent();
}

void OverlayView::CloseOverlay() {
  Close();
}

void OverlayView::Close() {
  SetCloseButtonVisibility(false);
  _scaleTween.Kill();
  ++_animationGeneration;
  if (!OverlayParams || !OverlayParams->AnimationEnabled) {
    FinishClosing();
    return;
  }
  _scaleTween = ViewAnimation::ScaleOut(transform(), [this] { FinishClosing(); });
}

void OverlayView::FinishClosing() {
  // Calls the base version by name, because the virtual Close would start another closing.
  ContentBase::Close();
  OnClosed();
}

void OverlayView::CloseButtonClicked() {
  if (!CloseButton || !CloseButton->gameObject().activeSelf())
    return;
  // Goes through the manager, so its own closing steps run before the view closes.
  if (OverlayManager* manager = Nav::Overlay())
    manager->Close();
}

void OverlayView::SetCloseButtonVisibility(bool willBeOpened) {
  ShowCloseButton(CloseButton, _closeButtonElements, _closeButtonListener, willBeOpened,
                  [this] { CloseButtonClicked(); });
}

}  // namespace framework
