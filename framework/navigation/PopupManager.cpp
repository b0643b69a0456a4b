#include "framework/navigation/PopupManager.h"

#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/ui/Canvas.h"
#include "framework/navigation/IPanelAnimationsHandler.h"
#include "framework/navigation/Nav.h"
#include "framework/navigation/PanelManager.h"
#include "framework/runtime/CoroutineController.h"

namespace framework {

PopupManager::PopupManager() = default;
// The queue routine lives on the routine host, not on this object.
PopupManager::~PopupManager() {
  StopQueueRoutine();
}

void PopupManager::Fields(engine::FieldVisitor& f) {
  ContentManagerBase::Fields(f);
  f("_popupsWithTransparentBackground", _popupsWithTransparentBackground);
  f("_panelBlackListDictionary", _panelBlackListDictionary);
  f("_noDuplicateList", _noDuplicateList);
}

void PopupManager::Start() {
  ContentManagerBase::Start();
  // Without a Canvas the parent order stays 0 and popups get 5; with a Canvas at order 100 they
  // get 105.
  if (const auto* canvas = GetComponent<engine::Canvas>())
    _parentOrder = canvas->sortingOrder();
}

// Requests ------------------------------------------------------------------------------------

void PopupManager::Register(const std::string& contentType, NavigationType navigationType) {
  Register(std::make_shared<PopupParams>(contentType, navigationType, false));
}

void PopupManager::Register(std::shared_ptr<PopupParams> popupToBeOpened) {
  if (!popupToBeOpened) {
    Log.Error("Content Params could NOT be found!", "Register");
    return;
  }
  Log.Debug("REGISTER POPUP: " + popupToBeOpened->ToString());
  auto info = ViewInfo::CreateOpenInfo(popupToBeOpened);

  const std::string& contentType = popupToBeOpened->ContentType;
  if (_noDuplicateList.Contains(contentType) &&
      (CompareActiveContentType(contentType) || ExistsInQueue(contentType))) {
    Log.Error("Same content with type " + contentType + " exists in queue. Discarding...");
    return;
  }

  IncomingPopupScreen.Invoke();

  // The new entry is not in the container yet, so ShouldOpen judges the shown popup and the
  // entries already waiting; false keeps this query from subscribing to the panel. While popups
  // are held back, even Queue requests go to the front: A followed by B waits as B, A. The change
  // is written into the caller's own parameter object.
  if (IsBlacklisted(popupToBeOpened.get()) || !ShouldOpen(false))
    popupToBeOpened->NavigationType = NavigationType::Stack;

  if (popupToBeOpened->NavigationType == NavigationType::Stack)
    _waitStackQueue.Push(std::move(info));
  else
    _waitStackQueue.Enqueue(std::move(info));

  StartQueueRoutine(false);
}

bool PopupManager::Restore(const std::string& contentType, std::any restoreArgs) {
  auto info = ViewInfo::CreateRestoreInfo(GetPopupView(contentType), std::move(restoreArgs));
  if (!info->Params) {
    Log.Error("ATTEMPTED TO RESTORE A POPUP NEVER OPENED BEFORE! THIS IS NOT ALLOWED!");
    return false;
  }
  Log.Debug("REGISTER POPUP FOR RESTORE: " + info->Params->ToString());
  IncomingPopupScreen.Invoke();
  // The no-duplicate list is not consulted on this path, while the blacklist still applies once
  // the routine looks at the front entry.
  _waitStackQueue.Push(std::move(info));
  StartQueueRoutine(false);
  return true;
}

// The order of the checks matters. ForceShow on the front entry is tested first, so it passes both
// blacklist checks but still needs ShouldOpenPopup. Next, a shown popup that the active panel
// blacklists holds back everything behind it, then the front entry's own type is tested. The
// master switch decides what remains.
bool PopupManager::ShouldOpen(bool shouldRegisterForPanelOpen) {
  const std::shared_ptr<ViewInfo> front = _waitStackQueue.PeekStack();
  if (ShouldOpenPopup && front && front->Params && front->Params->ForceShow)
    return true;

  if (const PopupView* active = ActivePopupView()) {
    // A temporary object that carries just the content type, which is the only field IsBlacklisted
    // reads.
    const PopupParams activeType(active->ContentType);
    if (IsBlacklisted(&activeType)) {
      if (shouldRegisterForPanelOpen)
        RegisterForPanelOpen();
      return false;
    }
  }

  // An empty container still gives true while the switch is on, so the routine can go on and raise
  // AllPopupsClosed.
  if (!front)
    return ShouldOpenPopup;

  if (IsBlacklisted(front->Params.get())) {
    if (shouldRegisterForPanelOpen)
      RegisterForPanelOpen();
    return false;
  }
  return ShouldOpenPopup;
}

PopupView* PopupManager::Open(const std::string& contentType, NavigationType navigationType) {
  return OpenWith(std::make_shared<PopupParams>(contentType, navigationType, false));
}

PopupView* PopupManager::OpenWith(std::shared_ptr<PopupParams> params) {
  // Relies on Initialize returning false for null parameters, since the next step dereferences
  // them.
  if (!Initialize(params))
    return nullptr;
  params->SortingOrder = CurrentOrder();
  PopupView* view = ActivePopupView();
  if (!view)
    return nullptr;
  return view->OpenPopup(std::move(params)) ? view : nullptr;
}

void PopupManager::RestoreEntry(const ViewInfo& info) {
  if (!Initialize(info.Params))
    return;
  // The entry is const but its parameters are shared, so this updates the object kept from the
  // earlier opening.
  info.Params->SortingOrder = CurrentOrder();
  if (PopupView* view = ActivePopupView())
    view->RestorePopup(info.RestoreArgs);
}

// Closing -------------------------------------------------------------------------------------

void PopupManager::Close() {
  Log.Debug("Closing...");
  ContentManagerBase::Close();
  if (PopupView* active = ActivePopupView()) {
    Log.Warning("Closing active view...", "Close");
    active->ClosePopup();
  }
}

void PopupManager::Close(const std::string& contentType) {
  if (!ActivePopupView() || CompareActiveContentType(contentType)) {
    Close();
    return;
  }
  Log.Warning("Popup is NOT active: " + contentType);
}

void PopupManager::CloseNow() {
  Log.Debug("Closing Now!");
  ContentManagerBase::Close();
  if (PopupView* active = ActivePopupView()) {
    Log.Warning("Closing active view Now!", "Close");
    active->ClosePopupNow();
  }
}

void PopupManager::CloseNow(const std::string& contentType) {
  if (!ActivePopupView() || CompareActiveContentType(contentType)) {
    CloseNow();
    return;
  }
  Log.Warning("Popup is NOT active: " + contentType);
}

void PopupManager::CloseButtonClicked() {
  PopupView* active = ActivePopupView();
  if (!active) {
    Log.Error("ActivePopupView is NULL!");
    return;
  }
  active->CloseButtonClicked();
}

void PopupManager::ContentClosed(bool isSuccess) {
  ContentManagerBase::ContentClosed(isSuccess);
  // The callback runs later and the manager may be destroyed by then; the reference then tests
  // false and nothing starts.
  const engine::Ref<PopupManager> self(this);
  CoroutineController::DoAfterFixedUpdate(
      [self] {
        if (self)
          self->StartQueueRoutine(false);
      },
      std::nullopt, true);
}

// Queries -------------------------------------------------------------------------------------

PopupView* PopupManager::GetPopupView(const std::string& contentType) const {
  engine::Ref<ContentBase> view;
  if (!Definitions().TryGetValue(contentType, view))
    return nullptr;
  return dynamic_cast<PopupView*>(view.get());
}

void PopupManager::EmptyQueue() {
  // Drops waiting entries only: a shown popup stays open, and a routine already running finds the
  // container empty.
  _waitStackQueue.Clear();
}

bool PopupManager::ExistsInQueue(const std::string& contentType) const {
  // Covers stack and queue entries alike, but not the shown popup, whose entry was popped before
  // opening; Register therefore checks the active type separately.
  for (const auto& info : _waitStackQueue)
    if (info && info->Params && info->Params->ContentType == contentType)
      return true;
  return false;
}

PopupView* PopupManager::ActivePopupView() const {
  return dynamic_cast<PopupView*>(ActiveView());
}

// The queue routine ---------------------------------------------------------------------------

bool PopupManager::IsBlacklisted(const PopupParams* popupParams) const {
  if (!popupParams)
    return false;
  PanelManager* panels = Nav::Panel();
  const ContentBase* panel = panels ? panels->ActiveView() : nullptr;
  // With no active panel, or one that has no list of its own, no popup is blacklisted.
  if (!panel)
    return false;
  ListContainer blacklist;
  if (!_panelBlackListDictionary.TryGetValue(panel->ContentType, blacklist))
    return false;
  return blacklist.Contains(popupParams->ContentType);
}

void PopupManager::RegisterForPanelOpen() {
  if (PanelManager* panels = Nav::Panel()) {
    _panelOpeningListener =
        panels->Opening.Add([this](const std::string& contentType) { PanelOnOpened(contentType); });
  }
  // Reached from OpenFromQueue by way of ShouldOpen(true): polling every frame gives way to
  // waiting for PanelOnOpened, which starts a new routine.
  StopQueueRoutine();
}

void PopupManager::PanelOnOpened(const std::string& contentType) {
  (void)contentType;
  // Removed before the restart, because the new routine subscribes again if the blacklist still
  // blocks the popup.
  _panelOpeningListener.Remove();
  StartQueueRoutine(false);
}

void PopupManager::OnAllPanelAnimationsFinished(bool isSkipped) {
  (void)isSkipped;
  _panelAnimationsListener.Remove();
  // True skips the animation check, which this event has just answered.
  StartQueueRoutine(true);
}

void PopupManager::StartQueueRoutine(bool skipAnimations) {
  engine::Routine routine = OpenFromQueue(skipAnimations);
  // The key has to be taken before the routine is moved into StartCoroutine.
  _openFromQueueCoroutine = CoroutineController::GenerateKey(routine);
  CoroutineController::StartCoroutine(std::move(routine), true);
}

void PopupManager::StopQueueRoutine() {
  // Stopping a key that is not registered would only log an error.
  if (!_openFromQueueCoroutine.empty() &&
      CoroutineController::IsCoroutineRunning(_openFromQueueCoroutine))
    CoroutineController::StopCoroutine(_openFromQueueCoroutine);
}

engine::NamedRoutine<"PopupManager", "OpenFromQueue"> PopupManager::OpenFromQueue(
    bool skipAnimations) {
  // The routine runs on the routine host and may outlive this manager.
  const engine::Ref<PopupManager> self(this);
  for (;;) {
    const bool shouldOpen = ShouldOpen(true);
    co_yield engine::WaitForEndOfFrame();
    if (!self)
      co_return;
    if (shouldOpen)
      break;
  }

  if (ActivePopupView())
    co_return;

  if (!skipAnimations) {
    PanelManager* panels = Nav::Panel();
    auto* animated =
        panels ? dynamic_cast<IPanelAnimationsHandler*>(panels->ActiveView()) : nullptr;
    if (animated && !animated->IsAnimationsFinished()) {
      _panelAnimationsListener = animated->AllAnimationsFinished.Add(
          [this](bool isSkipped) { OnAllPanelAnimationsFinished(isSkipped); });
      co_return;
    }
  }

  if (_waitStackQueue.Count() > 0) {
    const std::shared_ptr<ViewInfo> info = _waitStackQueue.Pop();
    if (info->Restore)
      RestoreEntry(*info);
    else
      OpenWith(info->Params);
  } else {
    AllPopupsClosed.Invoke();
  }
}

}  // namespace framework

SC_REGISTER_COMPONENT(framework::PopupManager);
