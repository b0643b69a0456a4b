#pragma once
// GameAnalyticsDevice: the device facts every GameAnalytics event carries, read once on the main
// thread (the channel's worker never reads the engine's device facts).
#include <string>

namespace sdk {

struct GameAnalyticsDevice {
  std::string osVersion = "linux 0";  // "linux 6.1.0"
  std::string manufacturer = "unknown";
  std::string device = "unknown";
  std::string build;  // the game's version

  // The kernel from uname, vendor and model from DMI ("unknown" when absent; at most 64
  // characters each), the build from the product version (at most 32).
  static GameAnalyticsDevice Current();
};

}  // namespace sdk
