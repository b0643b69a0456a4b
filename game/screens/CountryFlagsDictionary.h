#pragma once
// CountryFlagsDictionary: lower-case country code -> flag sprite name, authored as parallel
// key and value arrays.
#include <string>

#include "framework/runtime/SerializableDictionary.h"

namespace game {

class CountryFlagsDictionary : public framework::SerializableDictionary<std::string, std::string> {
};

}  // namespace game
