/*
 * Registers the overlay as a component and adds no behaviour.
 */
#include "framework/navigation/AdsNotReadyOverlay.h"

#include "engine/core/ComponentRegistry.h"

SC_REGISTER_COMPONENT(framework::AdsNotReadyOverlay);
