#pragma once
// DeviceId: the stable, app-specific device identifier.
//
// Rules:
// - From the machine id (<etc>/machine-id, else <var>/lib/dbus/machine-id; 32 hex digits):
//   HMAC-SHA-256 keyed with it over the application identifier, hex of the first 16 bytes. The
//   raw machine id never leaves this file.
// - Without a machine id: a random id made once and kept in "<data folder>/device-id" (0600).
#include <string>

#include "engine/device/DeviceFacts.h"

namespace engine {

std::string ReadDeviceId(const DeviceFacts& facts, const std::string& identifier,
                         const std::string& dataFolder);

}  // namespace engine
