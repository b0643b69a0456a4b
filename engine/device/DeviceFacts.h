#pragma once
// DeviceFacts: where the Linux device facts are read from; tests point it at fixture folders.
//
// Rules:
// - Paths are roots: "/proc" holds net/route, "/sys" class/net and class/dmi/id, "/etc"
//   machine-id, "/var" lib/dbus/machine-id.
// - `urlOpener` is the program OpenURL runs, found through PATH.
// - Main thread; Set replaces the facts for every later read.
#include <string>

namespace engine {

struct DeviceFacts {
  std::string procRoot = "/proc";
  std::string sysRoot = "/sys";
  std::string etcRoot = "/etc";
  std::string varRoot = "/var";
  std::string urlOpener = "xdg-open";

  static const DeviceFacts& Current();
  static void Set(DeviceFacts facts);
};

}  // namespace engine
