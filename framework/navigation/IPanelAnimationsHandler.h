#pragma once
// IPanelAnimationsHandler: implemented by a panel view that plays entrance animations; the popup
// queue waits for them before it opens a popup over the panel.
#include "engine/core/OwnedEvent.h"

namespace framework {

class IPanelAnimationsHandler {
 public:
  virtual ~IPanelAnimationsHandler() = default;

  // Raised once the entrance animations end (isSkipped: they were cut short).
  engine::OwnedEvent<IPanelAnimationsHandler, bool> AllAnimationsFinished;
  virtual bool IsAnimationsFinished() const = 0;

 protected:
  void RaiseAllAnimationsFinished(bool isSkipped) { AllAnimationsFinished(isSkipped); }
};

}  // namespace framework
