#pragma once
// DebugLevels: the severity scale of KesLog. The gaps between the values are part of the scale.
namespace framework {

enum class DebugLevels : int {
  None = 0,
  Debug = 5,
  Info = 10,
  Warning = 20,
  Exception = 30,
  Error = 40,
  Special = 50,
};

}  // namespace framework
