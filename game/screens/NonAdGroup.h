#pragma once
// NonAdGroup: the game-over panel's plain layout: the earned amount, the claim button that pays
// it and where the coin burst starts.
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

struct NonAdGroup {
  engine::Ref<engine::RectTransform> EarnedAmountArea;
  engine::Ref<engine::GameObject> GroupMainObject;
  engine::Ref<engine::Button> ClaimButton;
  engine::Ref<engine::Text> EarnedAmountText;
  engine::Ref<engine::RectTransform> InitialCoinTransform;

  void Fields(engine::FieldVisitor& f);
};

}  // namespace game
