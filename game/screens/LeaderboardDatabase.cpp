/*
 * Answers each request for a row's name or flag afresh and remembers nothing. A competitor's name
 * and flag come from separate draws, so the caller has to keep what it was given; asking again
 * gives another answer.
 */
#include "game/screens/LeaderboardDatabase.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "framework/runtime/ListExtensions.h"

SC_REGISTER_COMPONENT(game::LeaderboardDatabase);

namespace game {

const std::array<const char*, 20> LeaderboardDatabase::CompetitorNames = {
    "Luke",   "Marianna", "Wilson",     "Annabel", "Marshall", "Dawson",   "Anderson",
    "Jake",   "Ainsley",  "Jacqueline", "Pierre",  "Princess", "Ireland",  "Sam",
    "Maximo", "David",    "Hannah",     "Kristin", "Lia",      "Christine"};

void LeaderboardDatabase::Fields(engine::FieldVisitor& f) {
  f("_countryFlagsContainer", _countryFlagsContainer);
}

std::string LeaderboardDatabase::GetName(bool isPlayer) const {
  if (isPlayer)
    return PlayerName;
  return framework::ListExtensions::GetRandomElement(CompetitorNames);
}

std::string LeaderboardDatabase::GetFlag(bool isPlayer) const {
  const CountryFlagsContainer* flags = _countryFlagsContainer.get();
  if (!flags)
    return "";
  // Only competitors use up a random draw; the player's fixed code goes through the same container
  // lookup.
  return flags->GetFlag(isPlayer ? PlayerCountryCode : flags->GetRandomCountryCode());
}

}  // namespace game
