#pragma once
// TutorialDictionary: the hint view for each gesture, as authored in the scene.
#include "engine/core/Ref.h"
#include "framework/runtime/SerializableDictionary.h"
#include "game/flow/TutorialBase.h"
#include "game/flow/TutorialType.h"

namespace game {

class TutorialDictionary
    : public framework::SerializableDictionary<TutorialType, engine::Ref<TutorialBase>> {};

}  // namespace game
