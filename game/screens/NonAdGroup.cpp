/*
 * Names the layout's five references to a FieldVisitor, each under a key equal to the member's
 * name.
 */
#include "game/screens/NonAdGroup.h"

namespace game {

void NonAdGroup::Fields(engine::FieldVisitor& f) {
  f("EarnedAmountArea", EarnedAmountArea);
  f("GroupMainObject", GroupMainObject);
  f("ClaimButton", ClaimButton);
  f("EarnedAmountText", EarnedAmountText);
  f("InitialCoinTransform", InitialCoinTransform);
}

}  // namespace game
