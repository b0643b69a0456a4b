/*
 * Builds a gauge field from its parts and names its three members to a FieldVisitor, under keys
 * equal to the member names.
 */
#include "game/screens/MultiplierField.h"

namespace game {

MultiplierField::MultiplierField(engine::RectTransform* field, engine::Text* fieldText,
                                 int multiplierValue)
    : Field(field), FieldText(fieldText), MultiplierValue(multiplierValue) {}

void MultiplierField::Fields(engine::FieldVisitor& f) {
  f("Field", Field);
  f("FieldText", FieldText);
  f("MultiplierValue", MultiplierValue);
}

}  // namespace game
