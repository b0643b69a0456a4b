/*
 * Registers the controller as a component; its Start() does nothing.
 */
#include "framework/navigation/AdUiController.h"

#include "engine/core/ComponentRegistry.h"

SC_REGISTER_COMPONENT(framework::AdUiController);

namespace framework {

void AdUiController::Start() {}

}  // namespace framework
