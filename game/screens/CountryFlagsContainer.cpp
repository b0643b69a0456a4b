/*
 * Finds flag sprite names by country code and draws random codes from the same table. Codes are
 * lower-cased before the search but table keys are not, so a key with capitals is never found.
 */
#include "game/screens/CountryFlagsContainer.h"

#include <algorithm>
#include <cctype>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/log/Debug.h"
#include "framework/runtime/ListExtensions.h"

SC_REGISTER_COMPONENT(game::CountryFlagsContainer);

namespace game {

namespace {
constexpr const char* UnknownCountryCode = "NaN";
}  // namespace

void CountryFlagsContainer::Fields(engine::FieldVisitor& f) {
  f("_defaultFlag", _defaultFlag);
  f("_flags", _flags);
}

std::string CountryFlagsContainer::GetFlag(std::string_view countryCode) const {
  std::string code(countryCode);
  if (code.empty()) {
    engine::Debug::LogError("Country Code is NULL or EMPTY!!!");
    // The substitute is lower-cased below like other codes, so the table is searched for "nan".
    code = UnknownCountryCode;
  }
  // The unsigned char parameter matters: std::tolower is undefined for negative char values.
  std::transform(code.begin(), code.end(), code.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  std::string flag;
  if (_flags.TryGetValue(code, flag))
    return flag;
  return _defaultFlag;
}

std::string CountryFlagsContainer::GetRandomCountryCode() const {
  if (_flags.Count() == 0)
    return UnknownCountryCode;
  const std::vector<std::string> codes = _flags.Keys();
  return framework::ListExtensions::GetRandomElement(codes);
}

}  // namespace game
