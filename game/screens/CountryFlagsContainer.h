#pragma once
// CountryFlagsContainer: flag sprites by country code, with a default flag; shared by the league
// table and the contestants' name plates.
//
// Rules:
// - GetFlag lower-cases the code and looks it up; a missing code gives _defaultFlag. An empty
//   code logs the error "Country Code is NULL or EMPTY!!!" and is looked up as "NaN".
// - GetRandomCountryCode draws one key of the table (engine::Random); an empty table gives "NaN"
//   (which finds the default flag) instead of failing.
#include <string>
#include <string_view>

#include "engine/core/MonoBehaviour.h"
#include "game/screens/CountryFlagsDictionary.h"

namespace game {

class CountryFlagsContainer : public engine::MonoBehaviour {
 public:
  void Fields(engine::FieldVisitor& f) override;

  std::string GetFlag(std::string_view countryCode) const;
  std::string GetRandomCountryCode() const;

  const CountryFlagsDictionary& Flags() const { return _flags; }
  CountryFlagsDictionary& Flags() { return _flags; }

  std::string _defaultFlag;
  CountryFlagsDictionary _flags;
};

}  // namespace game
