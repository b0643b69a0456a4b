#pragma once
// CoinBarPos: the side of the screen the coin counter stands at (None until it first moves).
namespace game {

enum class CoinBarPos { None = 0, CoinBarLeft = 1, CoinBarRight = 2 };

}  // namespace game
