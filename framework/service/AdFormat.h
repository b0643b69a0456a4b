#pragma once
// AdFormat: the advertisement formats the session reporter counts.
#include <string>

namespace framework {

enum class AdFormat : int {
  None = 0,
  Banner = 1,
  Interstitial = 2,
  RewardedVideo = 3,
  Native = 4,
};

// The enumeration name ("RewardedVideo"); the number as text for a value outside it.
std::string AdFormatName(AdFormat adFormat);

}  // namespace framework
