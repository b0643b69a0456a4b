#pragma once
// AdGroup: the game-over panel's advertisement layout: the multiplier gauge with its sweep ends,
// the earned amount, the claim button (asks for a rewarded video) and where the coin burst
// starts.
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

struct AdGroup {
  engine::Ref<engine::RectTransform> MultiplierArea;
  engine::Ref<engine::RectTransform> EarnedAmountArea;
  engine::Ref<engine::GameObject> GroupMainObject;
  engine::Ref<engine::Text> EarnedAmountText;
  engine::Ref<engine::Button> ClaimButton;
  engine::Ref<engine::RectTransform> MultiplierGauge;  // the moving marker
  engine::Ref<engine::RectTransform> MultiplierGaugeStartPos;
  engine::Ref<engine::RectTransform> MultiplierGaugeEndPos;
  engine::Ref<engine::RectTransform> InitialCoinTransform;

  void Fields(engine::FieldVisitor& f);
};

}  // namespace game
