/*
 * Opens and closes a panel without animation. OpenPanel stores the parameters before calling the
 * virtual Open, so an override can already read them.
 */
#include "framework/navigation/PanelView.h"

#include "engine/core/ComponentRegistry.h"

SC_REGISTER_COMPONENT(framework::PanelView);

namespace framework {

void PanelView::OpenPanel(std::shared_ptr<PanelParams> panelParams) {
  _panelParams = panelParams;
  Open(std::move(panelParams));
}

void PanelView::Open(std::shared_ptr<PanelParams> panelParams) {
  Initialize(std::move(panelParams));
  InternalActivateContent();
}

void PanelView::ClosePanel() {
  Close();
  OnClosed();
}

std::shared_ptr<PanelParams> PanelView::GetParameters() const {
  // The virtual copy lets derived parameters keep their own class.
  return _panelParams ? _panelParams->CreateShallowCopy() : nullptr;
}

}  // namespace framework
