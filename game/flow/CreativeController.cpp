/*
 * Flips a static flag once per key press; holding the key down does not toggle it again.
 */
#include "game/flow/CreativeController.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/input/Input.h"

namespace game {

SC_REGISTER_COMPONENT(CreativeController);

void CreativeController::Update() {
  if (engine::Input::GetKeyDown(ToggleKey))
    IsPlayerBarActive = !IsPlayerBarActive;
}

}  // namespace game
