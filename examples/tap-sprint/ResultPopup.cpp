#include "ResultPopup.h"

#include <fmt/format.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Text.h"

namespace tapsprint {

SC_REGISTER_COMPONENT(ResultPopup);

void ResultPopup::Fields(engine::FieldVisitor& f) {
  framework::PopupView::Fields(f);
  f("_headline", _headline);
  f("_score", _score);
}

void ResultPopup::SetResult(int taps, int rivalTaps) {
  _headline->SetText(taps > rivalTaps ? "YOU WIN" : "RIVAL WINS");
  _score->SetText(fmt::format("{} : {}", taps, rivalTaps));
}

}  // namespace tapsprint
