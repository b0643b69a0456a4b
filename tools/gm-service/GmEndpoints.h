/*
 * Holds the endpoint paths as compile-time constants shared by routing, dispatch and fault checks.
 * The server puts the prefix in front only when it registers a route; the handler table, the
 * request counts and a fault's endpoint list use the short form, such as "/initialize".
 */
#pragma once
// GmEndpoints: the paths the service answers under "/tracker", and which of them are kept as
// plain reports (form objects) rather than in their own tables.
#include <array>
#include <string_view>

namespace tools::GmEndpoints {

inline constexpr std::string_view Prefix = "/tracker";
inline constexpr std::string_view Initialize = "/initialize";
inline constexpr std::string_view UpdatePlayerProgress = "/updatePlayerProgress";
inline constexpr std::string_view UpdateSession = "/updateSession";
inline constexpr std::string_view UpdateSessionData = "/updateSessionData";
inline constexpr std::string_view UpdateSessionDataSuccess = "/updateSessionDataSuccess";
inline constexpr std::string_view Payment = "/payment";
inline constexpr std::string_view AppsFlyer = "/updatePlayerAppsFlyerAttributes";
inline constexpr std::string_view Push = "/updatePlayerPushAttributes";
inline constexpr std::string_view AbTest = "/updatePlayerAbTestAttributes";
inline constexpr std::string_view AdvertiserId = "/updatePlayerAdvertiserId";
inline constexpr std::string_view Performance = "/performance";

// The server registers one POST route per entry, and a fault may name only these paths. A new
// endpoint must go both here and into the table in GmHandlers::Handle, or its requests are never
// routed or are answered as malformed.
inline constexpr std::array<std::string_view, 11> All = {Initialize,
                                                         UpdatePlayerProgress,
                                                         UpdateSession,
                                                         UpdateSessionData,
                                                         UpdateSessionDataSuccess,
                                                         Payment,
                                                         AppsFlyer,
                                                         Push,
                                                         AbTest,
                                                         AdvertiserId,
                                                         Performance};

// The handlers of these endpoints finish in GmHandlers::StoreReport, which saves the form without
// its secret key.
inline constexpr std::array<std::string_view, 6> Reports = {Payment, AppsFlyer,    Push,
                                                            AbTest,  AdvertiserId, Performance};

}  // namespace tools::GmEndpoints
