/*
 * Visits each reference of the layout under a fixed name; the strings act as keys, so changing one
 * breaks the match with data stored under it.
 */
#include "game/screens/AdGroup.h"

namespace game {

void AdGroup::Fields(engine::FieldVisitor& f) {
  f("MultiplierArea", MultiplierArea);
  f("EarnedAmountArea", EarnedAmountArea);
  f("GroupMainObject", GroupMainObject);
  f("EarnedAmountText", EarnedAmountText);
  f("ClaimButton", ClaimButton);
  f("MultiplierGauge", MultiplierGauge);
  f("MultiplierGaugeStartPos", MultiplierGaugeStartPos);
  f("MultiplierGaugeEndPos", MultiplierGaugeEndPos);
  f("InitialCoinTransform", InitialCoinTransform);
}

}  // namespace game
