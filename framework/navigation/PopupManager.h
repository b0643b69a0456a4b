#pragma once
// PopupManager: shows at most one popup at a time; the others wait in one double-ended
// container. Stack entries (and every request made while popups are held back) go to the
// front and come out first, newest first; Queue entries go to the back, oldest first.
//
// Requests
// - Register asks for a popup; Restore asks for one shown before to be shown again (always at
//   the front, with the parameters of its previous opening). Open shows one at once, bypassing
//   the container, the blacklist and the no-duplicate list.
// - A content type in the no-duplicate list is refused (logged, no event) while it is shown or
//   waiting.
// - A popup in the active panel's blacklist waits until a panel starts opening; ForceShow lets
//   the front entry pass the blacklist, but never over a shown popup and never while
//   ShouldOpenPopup is false.
//
// The queue routine (keyed: all its instances share one key, so a new start replaces the
// running one) opens the front entry at the end of the frame after it started, when no popup is
// shown and the active panel's entrance animations (IPanelAnimationsHandler) have finished. It
// restarts after every popup closing (one fixed time step of real time later), when a panel
// starts opening after a blacklist block, and when the panel's animations finish. With nothing
// waiting it raises AllPopupsClosed.
//
// Every opened popup gets SortingOrder = the sorting order of the Canvas on the manager's own
// object (read at first activation) + 5.
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/OwnedEvent.h"
#include "engine/routines/Routine.h"
#include "framework/navigation/ContentManagerBase.h"
#include "framework/navigation/ListContainer.h"
#include "framework/navigation/NavigationType.h"
#include "framework/navigation/PanelBlackListDictionary.h"
#include "framework/navigation/PopupParams.h"
#include "framework/navigation/PopupView.h"
#include "framework/navigation/StackQueue.h"
#include "framework/navigation/ViewInfo.h"
#include "framework/runtime/KesLog.h"

namespace framework {

class PopupManager : public ContentManagerBase {
 public:
  PopupManager();
  ~PopupManager() override;

  void Fields(engine::FieldVisitor& f) override;

  // Requests ---------------------------------------------------------------------------------
  void Register(const std::string& contentType, NavigationType navigationType);
  void Register(std::shared_ptr<PopupParams> popupToBeOpened);
  // False (logged) when the popup was never opened before.
  bool Restore(const std::string& contentType, std::any restoreArgs = {});
  // Whether the front entry may open now; with shouldRegisterForPanelOpen a blacklist block
  // stops the queue routine until the next panel opening.
  bool ShouldOpen(bool shouldRegisterForPanelOpen);
  // Null when the content type is not registered or the view refused to open.
  PopupView* Open(const std::string& contentType,
                  NavigationType navigationType = NavigationType::Queue);

  // Closing ----------------------------------------------------------------------------------
  void Close() override;
  // Closes only when the given popup is the active one (or none is shown).
  void Close(const std::string& contentType);
  void CloseNow();
  void CloseNow(const std::string& contentType);
  void CloseButtonClicked();

  // Queries ----------------------------------------------------------------------------------
  // The registered view as a PopupView; null for an unknown content type or another kind.
  PopupView* GetPopupView(const std::string& contentType) const;
  void EmptyQueue();
  bool ExistsInQueue(const std::string& contentType) const;
  PopupView* ActivePopupView() const;
  bool IsQueueStackEmpty() const { return _waitStackQueue.Count() == 0; }
  int CurrentOrder() const { return _parentOrder + 5; }
  const std::vector<std::string>& PopupsWithTransparentBackground() const {
    return _popupsWithTransparentBackground;
  }
  const StackQueue<std::shared_ptr<ViewInfo>>& WaitStackQueue() const { return _waitStackQueue; }

  // A popup request was accepted.
  engine::OwnedEvent<PopupManager> IncomingPopupScreen;
  // The queue routine found no popup shown and none waiting.
  engine::OwnedEvent<PopupManager> AllPopupsClosed;

  // Master switch: while false no popup leaves the waiting container.
  bool ShouldOpenPopup = true;

  // Editor-set.
  std::vector<std::string> _popupsWithTransparentBackground;
  PanelBlackListDictionary _panelBlackListDictionary;
  ListContainer _noDuplicateList;

 protected:
  void Start() override;
  void ContentClosed(bool isSuccess) override;

  KesLog Log{"PopupManager", DebugLevels::Info};

 private:
  bool IsBlacklisted(const PopupParams* popupParams) const;
  void RegisterForPanelOpen();
  void PanelOnOpened(const std::string& contentType);
  void OnAllPanelAnimationsFinished(bool isSkipped);
  void StartQueueRoutine(bool skipAnimations);
  void StopQueueRoutine();
  engine::NamedRoutine<"PopupManager", "OpenFromQueue"> OpenFromQueue(bool skipAnimations);
  PopupView* OpenWith(std::shared_ptr<PopupParams> params);
  void RestoreEntry(const ViewInfo& info);

  StackQueue<std::shared_ptr<ViewInfo>> _waitStackQueue;
  // The key of the most recently started queue routine (routines are keyed by their function).
  std::string _openFromQueueCoroutine;
  int _parentOrder = 0;
  engine::Subscription _panelOpeningListener;
  engine::Subscription _panelAnimationsListener;
};

}  // namespace framework
