#pragma once
// ProductInfo: the game's identity, in one place.
namespace engine::ProductInfo {

inline constexpr const char* Version = "1.0.0";
inline constexpr const char* Identifier = "com.kesgames.shapeclash";
inline constexpr const char* ProductName = "Shape Clash";
// The data folder's name under $XDG_DATA_HOME.
inline constexpr const char* DataFolderName = "shapeclash";

}  // namespace engine::ProductInfo
