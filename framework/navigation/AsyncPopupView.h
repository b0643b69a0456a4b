#pragma once
// AsyncPopupView: a popup that loads its content before it shows itself. While the content
// routine (InitializeContent) runs, the popup stays hidden behind a loading overlay; when it ends
// the overlay closes and the popup opens with its animation. A time limit gives up: the popup
// closes without ever showing and the queue moves on.
//
// Rules:
// - Opened with plain PopupParams it uses a copy without their callbacks, with no time limit and
//   the "LoadingOverlay" overlay.
// - The deadline is UTC wall-clock time, tested when the wait timer starts and every 0.1 s of
//   real time after.
// - CheckRequiredConditions false refuses the opening: the closing animation runs on the hidden
//   view and Closed is raised (the queue continues); OpenPopup returns false.
// - The close button works only once the popup has fully opened.
// - Both routines are keyed routines named after their class and function, so one asynchronous
//   popup of a class loads at a time. An override of InitializeContent names its routine the
//   same way ("MyPopup", "InitializeContent") with engine::NamedRoutine: the return type of a
//   virtual function cannot carry the names, so it returns a named routine written beside it.
// - The member PopupParams names the parameters of the current opening; inside derived views
//   write the type as framework::PopupParams.
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/routines/Routine.h"
#include "engine/time/DateTime.h"
#include "framework/navigation/AsyncPopupParams.h"
#include "framework/navigation/PopupView.h"
#include "framework/runtime/KesLog.h"

namespace framework {

class AsyncPopupView : public PopupView {
 public:
  bool OpenPopup(std::shared_ptr<framework::PopupParams> popupParams) override;
  void ClosePopup() override;
  void OnOpened() override;
  void CloseButtonClicked() override;

  bool ContentInitialized() const { return _contentInitialized; }
  bool PopupOpened() const { return _popupOpened; }
  engine::DateTime ToBeClosedAt() const { return _toBeClosedAt; }

 protected:
  AsyncPopupView();
  ~AsyncPopupView() override;

  // `popupParams` is null when the popup was opened with plain PopupParams. Default: true.
  virtual bool CheckRequiredConditions(const AsyncPopupParams* popupParams);
  // Loads the content; the popup shows when it ends. Default: waits one frame.
  virtual engine::Routine InitializeContent();

  // The parameters of the current opening.
  std::shared_ptr<AsyncPopupParams> PopupParams;

 private:
  engine::NamedRoutine<"AsyncPopupView", "WaitTimer"> WaitTimer();
  static engine::NamedRoutine<"AsyncPopupView", "InitializeContent"> WaitOneFrame();
  void OnContentFinished(bool isStopped);
  void OnLoadingPopupClosed(const std::string& contentType);
  void ShowPopup();
  void StopRoutines();

  std::string _contentInitializationCoroutine;  // keys of the two routines of this opening
  std::string _waitTimerCoroutine;
  bool _contentInitialized = false;
  bool _popupOpened = false;
  engine::DateTime _toBeClosedAt;
  engine::Subscription _overlayClosedListener;
  KesLog _log{"AsyncPopupView", DebugLevels::Info};
};

}  // namespace framework
