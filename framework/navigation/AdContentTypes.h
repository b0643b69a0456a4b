#pragma once
// AdContentTypes: content types of the advertisement screens.
namespace framework {

struct AdContentTypes {
  static constexpr const char* AdsNotReadyOverlay = "AdsNotReadyOverlay";
};

}  // namespace framework
