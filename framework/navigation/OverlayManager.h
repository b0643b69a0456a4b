#pragma once
// OverlayManager: shows the overlay layer above panels and popups.
//
// Rules:
// - Open(contentType) refuses while an overlay is shown. Open(overlayParams) does not check: the
//   new overlay becomes the active one and one shown before stays shown (callers that need the
//   one-overlay rule check ActiveOverlayView first).
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "framework/navigation/ContentManagerBase.h"
#include "framework/navigation/OverlayParams.h"
#include "framework/navigation/OverlayView.h"

namespace framework {

class OverlayManager : public ContentManagerBase {
 public:
  OverlayManager() = default;

  OverlayView* ActiveOverlayView() const;
  OverlayView* Open(const std::string& contentType);
  virtual OverlayView* Open(std::shared_ptr<OverlayParams> overlayParams);
  OverlayView* GetOverlayView(const std::string& contentType) const;
  void CloseButtonClicked();
  void Close() override;

  // The last overlay that closed.
  engine::Ref<OverlayView> PreviousOverlayView;

  // Threshold Info: its debug lines show only once lowered.
  KesLog Log{"ContentManagerBase", DebugLevels::Info};

 protected:
  void ContentClosed(bool isSuccess) override;
};

}  // namespace framework
