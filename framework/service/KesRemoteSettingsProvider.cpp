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

std::vector<KesRemoteSettingsProvider::VariableState> KesRemoteSettingsProvider::ListVariables()
    const {
  std::vector<VariableState> variables;
  _variableListers.Invoke(variables);
  return variables;
}

void KesRemoteSettingsProvider::SetRemoteSettingsReceived(bool isSuccess) {
  IsRemoteSettingsReceived = isSuccess;
  RemoteSettingsReceived.Invoke(isSuccess);
  CoroutineController::DoAfterFixedUpdate(_life.Guard([this, isSuccess] {
    IsInitialized = true;
    Initialized.Invoke(isSuccess);
  }),
                                          "gmRemoteSettingsInitialization", false);
}

}  // namespace framework
