#pragma once
// PanelManager: shows the one full-screen panel. A second Open while a panel is shown is
// refused; ChangePanel replaces the shown panel: the old one closes (Closing, its Close and
// OnClosed, Closed) and the new one opens one fixed time step later.
//
// Rules:
// - ChangePanel to the content type already shown does nothing (no event, new parameters
//   ignored). With nothing shown the new panel opens inside the call.
// - GetPanelView throws std::invalid_argument for an unregistered content type.
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "framework/navigation/ContentManagerBase.h"
#include "framework/navigation/PanelParams.h"
#include "framework/navigation/PanelView.h"

namespace framework {

class PanelManager : public ContentManagerBase {
 public:
  PanelManager() = default;

  PanelView* ActivePanelView() const;
  PanelView* Open(const std::string& contentType);
  virtual PanelView* Open(std::shared_ptr<PanelParams> panelParams);
  void ChangePanel(const std::string& contentType);
  void ChangePanel(std::shared_ptr<PanelParams> panelParams);
  // The registered view as a PanelView (null when it is another kind of view).
  PanelView* GetPanelView(const std::string& contentType) const;
  void Close() override;

  // The last panel that closed.
  engine::Ref<PanelView> PreviousPanelView;

  // Threshold Info: its debug lines show only once lowered.
  KesLog Log{"PanelManager", DebugLevels::Info};

 protected:
  void ContentClosed(bool isSuccess) override;
};

}  // namespace framework
