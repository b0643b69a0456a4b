/*
 * Turns an ad format into text through a table indexed by its numeric value.
 */
#include "framework/service/AdFormat.h"

#include <array>
#include <string_view>

namespace framework {

std::string AdFormatName(AdFormat adFormat) {
  // Must keep the enumeration's order: 3 picks "RewardedVideo", while 7 falls through to "7".
  static constexpr std::array<std::string_view, 5> names = {"None", "Banner", "Interstitial",
                                                            "RewardedVideo", "Native"};
  const int value = static_cast<int>(adFormat);
  if (value >= 0 && value < int(names.size()))
    return std::string(names[size_t(value)]);
  return std::to_string(value);
}

}  // namespace framework
