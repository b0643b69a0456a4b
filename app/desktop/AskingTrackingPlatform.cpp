#include "app/desktop/AskingTrackingPlatform.h"

#include <functional>

namespace app {

using framework::IDFAAuthorizationStatus;
using framework::KesGmIDFAController;

AskingTrackingPlatform::~AskingTrackingPlatform() {
  Uninstall();
}

void AskingTrackingPlatform::Install() {
  _installed = true;
  KesGmIDFAController::SetAuthorizationPlatform(KesGmIDFAController::AuthorizationPlatform{
      [this] { return _status; },
      [this](std::function<void(IDFAAuthorizationStatus)> reply) {
        ++_prompts;
        _status = _answer;
        reply(_answer);
      }});
}

void AskingTrackingPlatform::Uninstall() {
  if (!_installed)
    return;
  _installed = false;
  KesGmIDFAController::SetAuthorizationPlatform(std::nullopt);
}

}  // namespace app
