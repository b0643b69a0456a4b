#pragma once
// ContentDefinitionDictionary: content type -> the view registered under it (one manager, one UI
// variation). Stored in scenes as parallel key and value arrays.
#include <string>

#include "engine/core/Ref.h"
#include "framework/runtime/SerializableDictionary.h"

namespace framework {

class ContentBase;

class ContentDefinitionDictionary
    : public SerializableDictionary<std::string, engine::Ref<ContentBase>> {};

}  // namespace framework
