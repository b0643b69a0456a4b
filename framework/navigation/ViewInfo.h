#pragma once
// ViewInfo: one waiting entry of the popup queue: the parameters to open a popup with, or, for a
// restore, the parameters of its previous opening and the arguments to restore it with.
//
// Rules:
// - Entries are shared objects: the container compares them by identity.
// - CreateRestoreInfo reads the view's Params as they are now; a view never opened (or one whose
//   parameters are not popup parameters) gives null Params, which the manager refuses.
#include <any>
#include <memory>
#include <string>

#include "framework/navigation/PopupParams.h"

namespace framework {

class PopupView;

class ViewInfo {
 public:
  static std::shared_ptr<ViewInfo> CreateOpenInfo(std::shared_ptr<PopupParams> parameters);
  // Looks the view up in Nav::Popup().
  static std::shared_ptr<ViewInfo> CreateRestoreInfo(const std::string& contentType,
                                                     std::any restoreArgs);
  static std::shared_ptr<ViewInfo> CreateRestoreInfo(const PopupView* view, std::any restoreArgs);

  std::shared_ptr<PopupParams> Params;
  bool Restore = false;
  std::any RestoreArgs;
};

}  // namespace framework
