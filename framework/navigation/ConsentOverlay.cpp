/*
 * Turns a click on the overlay's text into an opened web page by matching the pointer position
 * against the text's links. The button's click is connected in Awake, after the base class's own
 * Awake.
 */
#include "framework/navigation/ConsentOverlay.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/device/Application.h"
#include "engine/input/PointerEventData.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

SC_REGISTER_COMPONENT(framework::ConsentOverlay);

namespace framework {

void ConsentOverlay::Fields(engine::FieldVisitor& f) {
  OverlayView::Fields(f);
  f("_text", _text);
  f("OkButton", OkButton);
}

void ConsentOverlay::Awake() {
  OverlayView::Awake();
  if (OkButton)
    _okButtonListener = OkButton->onClick.Add([this] { OnOkButtonClicked(); });
}

void ConsentOverlay::OnPointerClick(engine::PointerEventData& eventData) {
  if (!_text)
    return;
  const int link = _text->FindIntersectingLink(eventData.position);
  // A negative index means no link was hit, so it must not reach linkInfo.
  if (link < 0)
    return;
  engine::Application::OpenURL(_text->linkInfo(link).id);
}

void ConsentOverlay::OnOkButtonClicked() {}

}  // namespace framework
