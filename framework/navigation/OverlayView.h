#pragma once
// OverlayView: the top layer above panels and popups, shown by the OverlayManager. Opens with a
// scale-up from 0.3 (to 1 over 0.3 s, out-back) and closes with a scale-down (to 0.3 over 0.2 s,
// in-back), or instantly when its parameters have AnimationEnabled false.
//
// Rules:
// - Without animation, Opening, Opened and OpenCallback all happen inside OpenOverlay, and
//   Closed inside Close.
// - The close button is hidden while the overlay animates (see PopupView).
// - The member OverlayParams names the parameters of the current opening; inside derived views
//   write the type as framework::OverlayParams.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "framework/navigation/ContentBase.h"
#include "framework/navigation/OverlayParams.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace framework {

class OverlayView : public ContentBase {
 public:
  OverlayView() = default;

  void Fields(engine::FieldVisitor& f) override;

  // The parameters of the current opening; null before the first.
  std::shared_ptr<framework::OverlayParams> OverlayParams;

  void OpenOverlay(std::shared_ptr<framework::OverlayParams> overlayParams);
  using ContentBase::Open;
  virtual void Open(std::shared_ptr<framework::OverlayParams> overlayParams);
  void CloseOverlay();
  void Close() override;
  virtual void CloseButtonClicked();
  virtual void SetCloseButtonVisibility(bool willBeOpened);

  engine::Ref<engine::Button> CloseButton;

 protected:
  std::vector<engine::Ref<engine::GameObject>> _closeButtonElements;

 private:
  void FinishOpening();
  void FinishClosing();

  engine::Tween _scaleTween;          // the running opening or closing animation
  uint32_t _animationGeneration = 0;  // tells a finished animation whether it is still current
  engine::Subscription _closeButtonListener;
};

}  // namespace framework
