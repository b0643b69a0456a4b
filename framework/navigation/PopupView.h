#pragma once
// PopupView: a modal window over the panel, shown by the PopupManager one at a time. Opens with
// a scale-up (to 1 over 0.3 s, out-back) and closes with a scale-down (to 0.3 over 0.2 s,
// in-back); reports Opened / Closed at the end of each.
//
// Rules:
// - The close button (and _closeButtonElements with it) is hidden while the popup animates and
//   shown once it is fully open, so clicks during the animations do nothing. Without a
//   CloseButton the elements are never touched.
// - OpenPopup / RestorePopup return true; a derived popup may return false to refuse.
// - Restore keeps the parameters and callbacks of the previous opening; `info` is for derived
//   popups.
// - Close (the override) animates; ClosePopupNow deactivates and raises Closed within the call.
// - Starting an animation cuts the view's previous one short, so a stale closing animation never
//   hides a popup that has been opened again.
#include <any>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "framework/navigation/ContentBase.h"
#include "framework/navigation/PopupParams.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace framework {

class PopupView : public ContentBase {
 public:
  void Fields(engine::FieldVisitor& f) override;

  virtual bool OpenPopup(std::shared_ptr<PopupParams> popupParams);
  virtual bool RestorePopup(const std::any& info);
  virtual void Restore(const std::any& info);
  using ContentBase::Open;
  virtual void Open(std::shared_ptr<PopupParams> popupParams);
  virtual void ClosePopup();
  virtual void ClosePopupNow();
  virtual void CloseButtonClicked();
  virtual void OpeningAnimation();
  virtual void ClosingAnimation();
  void Close() override;

  void CleanCloseCallback();
  void SetCloseButtonVisibility(bool willBeOpened);

  engine::Ref<engine::Button> CloseButton;

 protected:
  PopupView() = default;

  std::vector<engine::Ref<engine::GameObject>> _closeButtonElements;

 private:
  engine::Tween _scaleTween;          // the running opening or closing animation
  uint32_t _animationGeneration = 0;  // tells a finished animation whether it is still current
  engine::Subscription _closeButtonListener;
};

}  // namespace framework
