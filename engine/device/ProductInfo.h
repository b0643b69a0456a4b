#pragma once
// ProductInfo: the game's identity, in one place.
namespace engine::ProductInfo {

// project(VERSION) in the top CMakeLists.txt.
inline constexpr const char* Version = SC_PRODUCT_VERSION;
inline constexpr const char* Identifier = "com.kesgames.shapeclash";
inline constexpr const char* ProductName = "Shape Clash";
// The data folder's name under $XDG_DATA_HOME.
inline constexpr const char* DataFolderName = "shapeclash";

}  // namespace engine::ProductInfo
