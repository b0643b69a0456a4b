#pragma once
// UpdateRequiredPopup: the "UpdateRequiredPopup" popup, asked for (as a Stack entry) when the
// backend reports that this version must be updated. Its OK button opens the store page.
//
// Rules:
// - OkButton (editor-set) is listened to while the view exists; a click calls OnOkButtonClicked,
//   which opens the store page (KesGm::OpenStorePage) and leaves the popup shown.
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "framework/navigation/PopupView.h"

namespace engine {
class Button;
}

namespace framework {

class UpdateRequiredPopup : public PopupView {
 public:
  void Fields(engine::FieldVisitor& f) override;

  void OnOkButtonClicked();

  void Awake() override;

  engine::Ref<engine::Button> OkButton;

 private:
  engine::Subscription _okButtonListener;
};

}  // namespace framework
