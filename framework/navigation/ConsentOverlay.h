#pragma once
// ConsentOverlay: the consent overlay (content type set in the scene) whose text carries
// <link="url">...</link> spans; clicking a link opens it in the browser.
//
// Rules:
// - OnPointerClick: the link of _text under the pointer's screen position (Text's link hit
//   test, no camera); when there is one, its id is opened as a URL (Application::OpenURL).
//   A click beside every link does nothing.
// - OnOkButtonClicked does nothing; OkButton (editor-set, optional) calls it.
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/input/EventInterfaces.h"
#include "framework/navigation/OverlayView.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace framework {

class ConsentOverlay : public OverlayView, public engine::IPointerClickHandler {
 public:
  void Fields(engine::FieldVisitor& f) override;
  void Awake() override;

  void OnPointerClick(engine::PointerEventData& eventData) override;
  void OnOkButtonClicked();

  // Editor-set.
  engine::Ref<engine::Text> _text;
  engine::Ref<engine::Button> OkButton;

 private:
  engine::Subscription _okButtonListener;
};

}  // namespace framework
