#pragma once
// LeagueData: one league of the table: its name, its number of places and the places a result
// gains (both bounds inclusive). Authored in LeaderboardTableElement's _leagueData.
#include <string>

#include "engine/core/FieldVisitor.h"

namespace game {

struct LeagueData {
  std::string LeagueName;
  int PlayerCount = 0;  // a newcomer starts at this place
  int MINProgressAmount = 0;
  int MAXProgressAmount = 0;

  void Fields(engine::FieldVisitor& f) {
    f("LeagueName", LeagueName);
    f("PlayerCount", PlayerCount);
    f("MINProgressAmount", MINProgressAmount);
    f("MAXProgressAmount", MAXProgressAmount);
  }
};

}  // namespace game
