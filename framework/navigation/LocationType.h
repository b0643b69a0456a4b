#pragma once
// LocationType: a screen edge. Part of the navigation vocabulary; no framework operation takes it.
namespace framework {

enum class LocationType : int {
  Bottom = 0,
  Left = 1,
  Top = 2,
  Right = 3,
};

}  // namespace framework
