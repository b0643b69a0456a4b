#pragma once
// CommonContentTypes: content types of the framework's own screens.
namespace framework {

struct CommonContentTypes {
  static constexpr const char* MainMenuPanel = "MainMenuPanel";
  static constexpr const char* UpdateRequiredPopup = "UpdateRequiredPopup";
  static constexpr const char* LoadingOverlay = "LoadingOverlay";
  static constexpr const char* NoInternetOverlay = "NoInternetOverlay";
  static constexpr const char* IDFAAuthorizationOverlay = "IDFAAuthorizationOverlay";
};

}  // namespace framework
