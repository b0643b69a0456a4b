#pragma once
// PanelBlackListDictionary: panel content type -> the popups that may not be shown while that
// panel is the active one. Stored in scenes as parallel key and value arrays.
#include <string>

#include "framework/navigation/ListContainer.h"
#include "framework/runtime/SerializableDictionary.h"

namespace framework {

class PanelBlackListDictionary : public SerializableDictionary<std::string, ListContainer> {};

}  // namespace framework
