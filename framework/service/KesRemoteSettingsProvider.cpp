/*
 * Publishes the arrival of settings in two stages: RemoteSettingsReceived at once, then
 * Initialized from a delayed controller action, which also releases the actions queued by
 * DoAfterInitialized.
 */
#include "framework/service/KesRemoteSettingsProvider.h"

#include "framework/runtime/CoroutineController.h"

namespace framework {

void KesRemoteSettingsProvider::DoAfterInitialized(std::function<void()> action) {
  if (IsInitialized) {
    action();
    return;
  }
  Initialized.AddOnce([action = std::move(action)](bool) { action(); });
}

void KesRemoteSettingsProvider::SetRemoteSettingsReceived(bool isSuccess) {
  // Set before the event is raised, because RemoteVariable's handler reads this flag and returns
  // early while it is false.
  IsRemoteSettingsReceived = isSuccess;
  RemoteSettingsReceived.Invoke(isSuccess);
  std::weak_ptr<KesRemoteSettingsProvider*> self = _self;
  CoroutineController::DoAfterFixedUpdate(
      [self, isSuccess] {
        auto alive = self.lock();
        if (!alive)
          return;
        KesRemoteSettingsProvider& provider = **alive;
        provider.IsInitialized = true;
        provider.Initialized.Invoke(isSuccess);
      },
      "gmRemoteSettingsInitialization", false);
}

}  // namespace framework
