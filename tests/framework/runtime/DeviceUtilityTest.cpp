/*
 * Checks that operating system, model and unique id match what the engine's SystemInfo reports,
 * and that the id is not empty and stays the same from one call to the next.
 */
#include "framework/runtime/DeviceUtility.h"

#include <gtest/gtest.h>

#include "engine/device/Application.h"

namespace framework {
namespace {

TEST(DeviceUtilityTest, ReportsTheEnginesDeviceFacts) {
  EXPECT_EQ(DeviceUtility::GetDeviceOs(), engine::SystemInfo::operatingSystem());
  EXPECT_EQ(DeviceUtility::GetDeviceModel(), engine::SystemInfo::deviceModel());
  EXPECT_EQ(DeviceUtility::GetDeviceUniqueId(), engine::SystemInfo::deviceUniqueIdentifier());
  EXPECT_FALSE(DeviceUtility::GetDeviceUniqueId().empty());
  EXPECT_EQ(DeviceUtility::GetDeviceUniqueId(), DeviceUtility::GetDeviceUniqueId());
}

}  // namespace
}  // namespace framework
