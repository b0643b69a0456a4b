/*
 * Answers each poll by asking PointerInput::currentOrNull() for the current engine's input and
 * reading the state its last Input phase left there. Nothing is stored here, so repeated polls
 * agree until that phase runs again. With an engine present, the first call of any of these
 * creates and hooks its PointerInput.
 */
#include "engine/input/Input.h"

#include <string>

#include "engine/input/PointerInput.h"
#include "engine/log/Debug.h"

namespace engine {

// Fingers that ended or were cancelled this frame still count, as they stay listed until the next
// Input phase.
int Input::touchCount() {
  const PointerInput* input = PointerInput::currentOrNull();
  return input ? int(input->touches().size()) : 0;
}

// Without an engine the count is 0, so even index 0 logs the error. The default Touch has finger 0
// and phase Began, so a caller can't tell it from a real one.
Touch Input::GetTouch(int index) {
  const PointerInput* input = PointerInput::currentOrNull();
  const int count = input ? int(input->touches().size()) : 0;
  if (index < 0 || index >= count) {
    Debug::LogError("Input: touch index " + std::to_string(index) + " out of range (" +
                    std::to_string(count) + " touches)");
    return {};
  }
  return input->touches()[size_t(index)];
}

// True without an engine, matching the value a new PointerInput starts with.
bool Input::multiTouchEnabled() {
  const PointerInput* input = PointerInput::currentOrNull();
  return input ? input->multiTouchEnabled() : true;
}

void Input::SetMultiTouchEnabled(bool value) {
  if (PointerInput* input = PointerInput::currentOrNull())
    input->SetMultiTouchEnabled(value);
}

bool Input::GetMouseButton(int button) {
  const PointerInput* input = PointerInput::currentOrNull();
  return input && input->GetMouseButton(button);
}

bool Input::GetMouseButtonDown(int button) {
  const PointerInput* input = PointerInput::currentOrNull();
  return input && input->GetMouseButtonDown(button);
}

bool Input::GetMouseButtonUp(int button) {
  const PointerInput* input = PointerInput::currentOrNull();
  return input && input->GetMouseButtonUp(button);
}

Vector3 Input::mousePosition() {
  const PointerInput* input = PointerInput::currentOrNull();
  return input ? Vector3(input->mousePosition(), 0) : Vector3(0, 0, 0);
}

bool Input::GetKey(KeyCode key) {
  const PointerInput* input = PointerInput::currentOrNull();
  return input && input->GetKey(key);
}

bool Input::GetKeyDown(KeyCode key) {
  const PointerInput* input = PointerInput::currentOrNull();
  return input && input->GetKeyDown(key);
}

bool Input::GetKeyUp(KeyCode key) {
  const PointerInput* input = PointerInput::currentOrNull();
  return input && input->GetKeyUp(key);
}

}  // namespace engine
