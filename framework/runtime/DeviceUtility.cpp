/*
 * Getters that hand back engine::SystemInfo's strings as they come, with no formatting, check or
 * fallback added.
 */
#include "framework/runtime/DeviceUtility.h"

#include "engine/device/Application.h"

namespace framework {

std::string DeviceUtility::GetDeviceOs() {
  return engine::SystemInfo::operatingSystem();
}

std::string DeviceUtility::GetDeviceModel() {
  return engine::SystemInfo::deviceModel();
}

std::string DeviceUtility::GetDeviceUniqueId() {
  return engine::SystemInfo::deviceUniqueIdentifier();
}

}  // namespace framework
