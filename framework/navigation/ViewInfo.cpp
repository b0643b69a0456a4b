/*
 * Builds entries for the popup queue: an open entry carries just parameters, while a restore entry
 * takes them from a view and adds the restore arguments and flag.
 */
#include "framework/navigation/ViewInfo.h"

#include <utility>

#include "framework/navigation/Nav.h"
#include "framework/navigation/PopupManager.h"
#include "framework/navigation/PopupView.h"

namespace framework {

std::shared_ptr<ViewInfo> ViewInfo::CreateOpenInfo(std::shared_ptr<PopupParams> parameters) {
  auto info = std::make_shared<ViewInfo>();
  info->Params = std::move(parameters);
  return info;
}

std::shared_ptr<ViewInfo> ViewInfo::CreateRestoreInfo(const std::string& contentType,
                                                      std::any restoreArgs) {
  // Without a manager the null view still yields an entry, marked as a restore but with null
  // Params.
  PopupManager* manager = Nav::Popup();
  return CreateRestoreInfo(manager ? manager->GetPopupView(contentType) : nullptr,
                           std::move(restoreArgs));
}

std::shared_ptr<ViewInfo> ViewInfo::CreateRestoreInfo(const PopupView* view, std::any restoreArgs) {
  auto info = std::make_shared<ViewInfo>();
  // The cast shares ownership, so the entry keeps these parameters alive by itself.
  if (view)
    info->Params = std::dynamic_pointer_cast<PopupParams>(view->Params());
  info->RestoreArgs = std::move(restoreArgs);
  info->Restore = true;
  return info;
}

}  // namespace framework
