#include "sdk/gameanalytics/GameAnalyticsDevice.h"

#include "engine/device/DeviceFacts.h"
#include "engine/device/FactFiles.h"
#include "engine/device/ProductInfo.h"
#include "sdk/core/OsVersion.h"

namespace sdk {
namespace {

std::string GaDeviceField(std::string text, size_t limit) {
  if (text.empty())
    return "unknown";
  if (text.size() > limit)
    text.resize(limit);
  return text;
}

}  // namespace

GameAnalyticsDevice GameAnalyticsDevice::Current() {
  const std::string folder = engine::DeviceFacts::Current().sysRoot + "/class/dmi/id/";
  GameAnalyticsDevice device;
  device.osVersion = OsVersion::Current();
  device.manufacturer =
      GaDeviceField(engine::FactFiles::ReadTrimmedLine(folder + "sys_vendor"), 64);
  device.device = GaDeviceField(engine::FactFiles::ReadTrimmedLine(folder + "product_name"), 64);
  device.build = std::string(engine::ProductInfo::Version).substr(0, 32);
  return device;
}

}  // namespace sdk
