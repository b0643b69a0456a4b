#pragma once
// DeviceUtility: the device facts the backend client and attribution use.
//
// Rules: every call asks the engine again (nothing is cached). The unique id is the platform's
// stable device id: Android's secure "android_id" there, the engine's machine-derived identifier
// on the Linux desktop.
#include <string>

namespace framework {

class DeviceUtility {
 public:
  DeviceUtility() = delete;

  static std::string GetDeviceOs();
  static std::string GetDeviceModel();
  static std::string GetDeviceUniqueId();
};

}  // namespace framework
