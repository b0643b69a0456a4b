/*
 * Registers the navigation root component and hands its three manager references to a field
 * visitor, each under the name of its member.
 */
#include "framework/navigation/ZinNavigation.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "framework/navigation/OverlayManager.h"
#include "framework/navigation/PanelManager.h"
#include "framework/navigation/PopupManager.h"

SC_REGISTER_COMPONENT(framework::ZinNavigation);

namespace framework {

void ZinNavigation::Fields(engine::FieldVisitor& f) {
  f("PanelManager", PanelManager);
  f("PopupManager", PopupManager);
  f("OverlayManager", OverlayManager);
}

}  // namespace framework
