#pragma once
// MultiplierField: one field of the game-over panel's multiplier gauge: its rectangle, its label
// ("x" + value, written by the panel) and the multiplier it stands for.
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

struct MultiplierField {
  MultiplierField() = default;
  MultiplierField(engine::RectTransform* field, engine::Text* fieldText, int multiplierValue);

  engine::Ref<engine::RectTransform> Field;
  engine::Ref<engine::Text> FieldText;
  int MultiplierValue = 1;

  void Fields(engine::FieldVisitor& f);
};

}  // namespace game
