/*
 * Keeps one shared background object under whichever root is in front, overlays taking precedence
 * over popups, and switches it off when neither is active. It is driven by the opening and closing
 * events of the two managers, subscribed to in Awake(). On those events it also moves the listed
 * non-blocked objects: one that names the deciding content type goes under the background, and
 * otherwise it returns to the parent recorded at start.
 */
#include "framework/navigation/BlackenManager.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "framework/navigation/Nav.h"
#include "framework/navigation/OverlayManager.h"
#include "framework/navigation/PopupManager.h"

SC_REGISTER_COMPONENT(framework::BlackenManager);

namespace framework {

namespace {

bool IsBlank(const std::string& text) {
  // The range from '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage
  // return. Empty text counts as blank too.
  return std::all_of(text.begin(), text.end(),
                     [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

// The given content type, or the manager's active one when none is given.
std::string Deciding(const std::string& given, const ContentManagerBase* manager) {
  // A type passed in wins over the active view, so an Opening handler can decide by the view that
  // is about to appear.
  if (!IsBlank(given))
    return given;
  const ContentBase* active = manager ? manager->ActiveView() : nullptr;
  return active ? active->ContentType : std::string();
}

bool Lists(const NonBlockedObjectInfo& info, const std::string& contentType) {
  return std::find(info.ContentTypes.begin(), info.ContentTypes.end(), contentType) !=
         info.ContentTypes.end();
}

}  // namespace

void BlackenManager::Fields(engine::FieldVisitor& f) {
  f("_popupRoot", _popupRoot);
  f("_overlayRoot", _overlayRoot);
  f("_backgroundObject", _backgroundObject);
  f("_backgroundObjectImage", _backgroundObjectImage);
  f("_nonBlockedObjects", _nonBlockedObjects);
}

void BlackenManager::Awake() {
  // Recorded before any handler can move the objects, as this is the parent they are returned to
  // later.
  for (NonBlockedObjectInfo& info : _nonBlockedObjects)
    info.OriginalParent = info.Object ? info.Object->transform().parent() : nullptr;
  // The starting alpha is kept because a popup with a transparent background sets it to 0, and
  // OnPopupClosed() needs the value to restore.
  if (_backgroundObjectImage)
    _initialAlphaValue = _backgroundObjectImage->color().a;

  if (OverlayManager* overlays = Nav::Overlay()) {
    _subscriptions.push_back(
        overlays->Opening.Add([this](const std::string& type) { OnOverlayOpening(type); }));
    _subscriptions.push_back(
        overlays->Closed.Add([this](const std::string& type) { OnOverlayClosed(type); }));
  }
  if (PopupManager* popups = Nav::Popup()) {
    _subscriptions.push_back(
        popups->Opening.Add([this](const std::string& type) { OnPopupOpening(type); }));
    _subscriptions.push_back(
        popups->Closed.Add([this](const std::string& type) { OnPopupClosed(type); }));
    _subscriptions.push_back(popups->AllPopupsClosed.Add([this] { OnAllPopupsClosed(); }));
  }
}

void BlackenManager::OnDestroy() {
  // The handlers capture this, so the subscriptions must not outlive the component.
  _subscriptions.clear();
}

void BlackenManager::OnOverlayOpening(const std::string& contentType) {
  SetBackgroundActive(true);
  HandleElementElevation({.Popup = "", .Overlay = contentType});
  MoveBackgroundUnder(_overlayRoot);
}

void BlackenManager::OnOverlayClosed(const std::string& /*contentType*/) {
  // With no type given, the views still active decide: a popup left beneath the closed overlay
  // gets its own non-blocked objects back.
  HandleElementElevation({});
  // A popup still open needs the background, so it moves back under the popup root instead of
  // being switched off.
  if (!IsPopupActive())
    SetBackgroundActive(false);
  else
    MoveBackgroundUnder(_popupRoot);
}

void BlackenManager::OnPopupOpening(const std::string& contentType) {
  if (PopupManager* popups = Nav::Popup()) {
    const auto& transparent = popups->PopupsWithTransparentBackground();
    if (std::find(transparent.begin(), transparent.end(), contentType) != transparent.end())
      SetBackgroundAlpha(0);
  }
  HandleElementElevation({.Popup = contentType, .Overlay = ""});
  // An active overlay already holds the background; moving it to the popup root would take it away
  // from the overlay.
  if (IsOverlayActive())
    return;
  SetBackgroundActive(true);
  MoveBackgroundUnder(_popupRoot);
}

void BlackenManager::OnPopupClosed(const std::string& /*contentType*/) {
  // Undoes the zero alpha a transparent popup may have set. The background is not switched off
  // here, since another popup may follow; OnAllPopupsClosed() does that.
  SetBackgroundAlpha(_initialAlphaValue);
  HandleElementElevation({});
}

void BlackenManager::OnAllPopupsClosed() {
  // An overlay may still be using the background after the last popup has gone.
  if (!IsOverlayActive())
    SetBackgroundActive(false);
}

void BlackenManager::HandleElementElevation(const ViewState& activatingViews) {
  const std::string overlay = Deciding(activatingViews.Overlay, Nav::Overlay());
  const std::string popup = Deciding(activatingViews.Popup, Nav::Popup());
  // An overlay decides whenever there is one. With overlay "A" and popup "B" both active, only
  // objects listing "A" match; if both names are empty, nothing matches and the objects go home.
  const std::string& deciding = overlay.empty() ? popup : overlay;
  for (NonBlockedObjectInfo& info : _nonBlockedObjects) {
    if (!info.Object)
      continue;
    engine::Transform& element = info.Object->transform();
    if (!deciding.empty() && Lists(info, deciding) && _backgroundObject) {
      // Keeping the world position means the object does not jump on screen when its parent
      // changes.
      element.SetParent(&_backgroundObject->transform(), /*worldPositionStays=*/true);
      return;
    }
    // The object becomes its parent's first child, whatever its sibling position was before.
    element.SetParent(info.OriginalParent.get(), /*worldPositionStays=*/true);
    element.SetAsFirstSibling();
  }
}

void BlackenManager::MoveBackgroundUnder(engine::Transform* root) {
  if (!_backgroundObject || !root)
    return;
  engine::Transform& background = _backgroundObject->transform();
  // Here the local placement is kept instead, so the background sits in the new root as it did in
  // the old one. As first sibling it comes before the root's other children.
  background.SetParent(root, /*worldPositionStays=*/false);
  background.SetAsFirstSibling();
}

void BlackenManager::SetBackgroundActive(bool active) {
  // Skips the call when the state already matches, as several events in a row can ask for the same
  // one.
  if (_backgroundObject && _backgroundObject->activeSelf() != active)
    _backgroundObject->SetActive(active);
}

void BlackenManager::SetBackgroundAlpha(float alpha) {
  if (!_backgroundObjectImage)
    return;
  // The colour is read back first so that only its alpha changes.
  engine::Color color = _backgroundObjectImage->color();
  color.a = alpha;
  _backgroundObjectImage->SetColor(color);
}

bool BlackenManager::IsOverlayActive() const {
  const OverlayManager* overlays = Nav::Overlay();
  return overlays && overlays->ActiveView();
}

bool BlackenManager::IsPopupActive() const {
  const PopupManager* popups = Nav::Popup();
  return popups && popups->ActiveView();
}

}  // namespace framework
