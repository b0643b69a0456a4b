#pragma once
// FacebookApi: the Facebook App Events client's calls. Callbacks arrive on the main thread.
#include <functional>
#include <optional>
#include <string>

#include "sdk/api/EventParams.h"

namespace sdk {

class FacebookApi {
 public:
  virtual ~FacebookApi() = default;
  virtual bool IsInitialized() const = 0;
  // `onInitComplete` runs once initialization ended (IsInitialized() tells how);
  // `onHideUnity(isGameShown)` runs when the game window loses or regains the foreground.
  virtual void Init(std::function<void()> onInitComplete,
                    std::function<void(bool isGameShown)> onHideUnity) = 0;
  virtual void SetAdvertiserTrackingEnabled(bool enabled) = 0;
  virtual void ActivateApp() = 0;  // fb_mobile_activate_app
  virtual bool LogAppEvent(const std::string& eventName, std::optional<double> valueToSum,
                           const EventParams& parameters) = 0;
};

}  // namespace sdk
