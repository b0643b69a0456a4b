#pragma once
// VendorEndpoints: the names the vendor stand-in counts requests and aims faults by, one per
// endpoint whatever ids its path holds.
#include <array>
#include <string_view>

namespace tools::VendorEndpoints {

inline constexpr std::string_view GameAnalyticsInit = "/gameanalytics/init";
inline constexpr std::string_view GameAnalyticsEvents = "/gameanalytics/events";
inline constexpr std::string_view EngineAnalyticsCollect = "/engineanalytics/collect";
inline constexpr std::string_view FacebookActivities = "/facebook/activities";
inline constexpr std::string_view AppsFlyerInAppEvent = "/appsflyer/inappevent";
inline constexpr std::string_view AppsFlyerInstallData = "/appsflyer/install_data";

inline constexpr std::array<std::string_view, 6> All = {
    GameAnalyticsInit,  GameAnalyticsEvents, EngineAnalyticsCollect,
    FacebookActivities, AppsFlyerInAppEvent, AppsFlyerInstallData};

}  // namespace tools::VendorEndpoints
