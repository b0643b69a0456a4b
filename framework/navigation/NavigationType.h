#pragma once
// NavigationType: how a popup waits when it cannot be shown at once: Queue (back of the waiting
// list, oldest first) or Stack (front, newest first).
namespace framework {

enum class NavigationType : int {
  Queue = 0,
  Stack = 1,
};

}  // namespace framework
