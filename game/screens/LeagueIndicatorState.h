#pragma once
// LeagueIndicatorState: how a league's indicator looks: not reached, the player's league, passed.
namespace game {

enum class LeagueIndicatorState { Locked = 0, Current = 1, Passed = 2 };

}  // namespace game
