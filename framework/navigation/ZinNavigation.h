#pragma once
// ZinNavigation: the component on the navigation root that names the three managers.
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace framework {

class PanelManager;
class PopupManager;
class OverlayManager;

class ZinNavigation : public engine::MonoBehaviour {
 public:
  void Fields(engine::FieldVisitor& f) override;

  // Editor-set.
  engine::Ref<framework::PanelManager> PanelManager;
  engine::Ref<framework::PopupManager> PopupManager;
  engine::Ref<framework::OverlayManager> OverlayManager;
};

}  // namespace framework
