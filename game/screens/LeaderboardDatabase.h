#pragma once
// LeaderboardDatabase: names and flags for the table's rows: "YOU" with the "row" flag for the
// player, a random one of 20 names and a random country's flag for each competitor (independent
// draws, so repeats happen).
//
// Rules: without a flags container a flag is "" (a plain rectangle); names need nothing.
#include <array>
#include <string>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "game/screens/CountryFlagsContainer.h"

namespace game {

class LeaderboardDatabase : public engine::MonoBehaviour {
 public:
  static constexpr const char* PlayerName = "YOU";
  static constexpr const char* PlayerCountryCode = "row";
  static const std::array<const char*, 20> CompetitorNames;

  void Fields(engine::FieldVisitor& f) override;

  std::string GetName(bool isPlayer) const;
  std::string GetFlag(bool isPlayer) const;

  engine::Ref<CountryFlagsContainer> _countryFlagsContainer;
};

}  // namespace game
