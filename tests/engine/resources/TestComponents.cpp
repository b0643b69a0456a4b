/*
 * Registers the test components so that templates can create them by type name.
 */
#include "TestComponents.h"

#include "engine/core/ComponentRegistry.h"

SC_REGISTER_COMPONENT(sc::test::Panel);
SC_REGISTER_COMPONENT(sc::test::Plain);
SC_REGISTER_COMPONENT(sc::test::Gauge);
