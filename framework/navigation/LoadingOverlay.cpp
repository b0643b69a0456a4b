/*
 * Registers the overlay as a component; its behaviour comes from OverlayView.
 */
#include "framework/navigation/LoadingOverlay.h"

#include "engine/core/ComponentRegistry.h"

SC_REGISTER_COMPONENT(framework::LoadingOverlay);
