/*
 * Describes the machine from uname and the DMI files, with fixed texts when these give nothing,
 * and passes the current facts on for the device id.
 */
#include <sys/utsname.h>

#include "engine/device/Application.h"
#include "engine/device/DeviceFacts.h"
#include "engine/device/DeviceId.h"
#include "engine/device/FactFiles.h"

namespace engine {

std::string SystemInfo::operatingSystem() {
  utsname name{};
  if (uname(&name) != 0)
    return "Linux";
  return std::string(name.sysname) + " " + name.release + " " + name.machine;
}

std::string SystemInfo::deviceModel() {
  const std::string folder = DeviceFacts::Current().sysRoot + "/class/dmi/id/";
  const std::string vendor = FactFiles::ReadTrimmedLine(folder + "sys_vendor");
  const std::string product = FactFiles::ReadTrimmedLine(folder + "product_name");
  if (vendor.empty() && product.empty())
    return "Linux PC";
  // At most one of them has text here, so joining them yields it without a stray space.
  if (vendor.empty() || product.empty())
    return vendor + product;
  return vendor + " " + product;
}

// Asking for the path also creates the data folder, even when a machine id makes the stored id
// unnecessary.
std::string SystemInfo::deviceUniqueIdentifier() {
  return ReadDeviceId(DeviceFacts::Current(), Application::identifier(),
                      Application::persistentDataPath());
}

}  // namespace engine
