#pragma once
// UiVariationsDictionary: UI variation name -> that variation's definition table.
#include <string>

#include "framework/navigation/ContentDefinitionDictionary.h"
#include "framework/runtime/SerializableDictionary.h"

namespace framework {

class UiVariationsDictionary
    : public SerializableDictionary<std::string, ContentDefinitionDictionary> {};

}  // namespace framework
