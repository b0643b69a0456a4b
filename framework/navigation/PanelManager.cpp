/*
 * Keeps one panel active and swaps it for another on request. Open refuses while a view is active,
 * so a replacement goes through ChangePanel, which leaves the new opening to CloseAndDo.
 * ContentClosed remembers the panel that closed last.
 */
#include "framework/navigation/PanelManager.h"

#include <stdexcept>

#include "engine/core/ComponentRegistry.h"

SC_REGISTER_COMPONENT(framework::PanelManager);

namespace framework {

PanelView* PanelManager::ActivePanelView() const {
  return dynamic_cast<PanelView*>(ActiveView());
}

PanelView* PanelManager::Open(const std::string& contentType) {
  return Open(std::make_shared<PanelParams>(contentType));
}

PanelView* PanelManager::Open(std::shared_ptr<PanelParams> panelParams) {
  if (ContentBase* active = ActiveView()) {
    Log.Error(active->ContentType + " is ALREADY opened. Close it or use ChangePanel");
    return nullptr;
  }
  if (panelParams)
    Log.Debug("Opening Panel: " + panelParams->ContentType);
  if (!Initialize(panelParams))
    return nullptr;
  // Null when the registered view is not a PanelView; the caller then gets null and OpenPanel is
  // not called.
  PanelView* panel = ActivePanelView();
  if (!panel)
    return nullptr;
  panel->OpenPanel(std::move(panelParams));
  return panel;
}

void PanelManager::ChangePanel(const std::string& contentType) {
  ChangePanel(std::make_shared<PanelParams>(contentType));
}

void PanelManager::ChangePanel(std::shared_ptr<PanelParams> panelParams) {
  if (!panelParams) {
    // Refused before the shown panel closes: nothing could replace it.
    Initialize(nullptr);
    return;
  }
  if (CompareActiveContentType(panelParams->ContentType))
    return;
  Log.Debug("Changing Panel To: " + panelParams->ContentType);
  // The lambda shares ownership of the parameters, keeping them alive until the delayed opening.
  // Open repeats its own check then, so a panel opened in the meantime makes the change fail with
  // the logged error.
  CloseAndDo([this, panelParams] { Open(panelParams); });
}

PanelView* PanelManager::GetPanelView(const std::string& contentType) const {
  engine::Ref<ContentBase> view;
  if (!Definitions().TryGetValue(contentType, view))
    throw std::invalid_argument("Content type " + contentType + " is not defined as a panel!");
  return dynamic_cast<PanelView*>(view.get());
}

void PanelManager::Close() {
  ContentManagerBase::Close();
  if (ContentBase* panel = ActiveView()) {
    Log.Debug("Closing Panel: " + panel->ContentType);
    panel->Close();
    // PanelView adds no closing report of its own to Close, so the manager makes it here;
    // PanelView::ClosePanel pairs the same two calls.
    panel->OnClosed();
  }
}

void PanelManager::ContentClosed(bool isSuccess) {
  if (ContentBase* view = ActiveView()) {
    // Must come before the base call, while ActiveView still names the closing panel.
    PreviousPanelView = dynamic_cast<PanelView*>(view);
    Log.Debug("Panel Closed: " + view->ContentType);
  }
  ContentManagerBase::ContentClosed(isSuccess);
}

}  // namespace framework
