/*
 * Connects the OK button to the store page when the component awakes, on top of the behaviour
 * inherited from PopupView.
 */
#include "framework/navigation/UpdateRequiredPopup.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/ui/Button.h"
#include "framework/service/KesGm.h"

SC_REGISTER_COMPONENT(framework::UpdateRequiredPopup);

namespace framework {

void UpdateRequiredPopup::Fields(engine::FieldVisitor& f) {
  PopupView::Fields(f);
  f("OkButton", OkButton);
}

void UpdateRequiredPopup::Awake() {
  PopupView::Awake();
  // The lambda captures this, so the subscription is held in a member of the view.
  if (OkButton)
    _okButtonListener = OkButton->onClick.Add([this] { OnOkButtonClicked(); });
}

void UpdateRequiredPopup::OnOkButtonClicked() {
  KesGm::OpenStorePage();
}

}  // namespace framework
