#pragma once
// PanelView: a full-screen page; one at a time, shown by the PanelManager. Panels have no
// closing animation and the base never reports "opened": a concrete panel calls OnOpened when its
// entrance is done, if it wants its manager to reach the opened state.
//
// Rules:
// - OpenPanel stores the parameters (Parameters) and calls the virtual Open(PanelParams).
// - GetParameters returns a shallow copy of them, so a caller can change and reuse it without
//   touching the open panel.
// - ClosePanel: Close, then OnClosed.
#include <functional>
#include <memory>

#include "framework/navigation/ContentBase.h"
#include "framework/navigation/PanelParams.h"
#include "framework/runtime/KesLog.h"

namespace framework {

class PanelView : public ContentBase {
 public:
  PanelView() = default;

  void OpenPanel(std::shared_ptr<PanelParams> panelParams);
  using ContentBase::Open;
  virtual void Open(std::shared_ptr<PanelParams> panelParams);
  void ClosePanel();

  const std::shared_ptr<PanelParams>& Parameters() const { return _panelParams; }
  // Null when the panel was never opened.
  std::shared_ptr<PanelParams> GetParameters() const;

  KesLog Log{"PanelView", DebugLevels::Info};

 protected:
  std::shared_ptr<PanelParams> _panelParams;
  // Carried for concrete panels; the framework never invokes them.
  std::function<void()> _openingTransition;
  std::function<void()> _closingTransition;
};

}  // namespace framework
