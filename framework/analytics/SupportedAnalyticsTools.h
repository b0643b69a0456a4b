#pragma once
// SupportedAnalyticsTools: the analytics services the controller fans reports out to.
namespace framework {

enum class SupportedAnalyticsTools : int {
  GameAnalytics = 0,
  EngineAnalytics = 1,
};

}  // namespace framework
