#pragma once
// BlackenManager: moves the one shared dim background behind the shown popup or overlay, hides
// it when neither is shown, makes it transparent for popups that want no dimming and lifts
// selected elements above it while particular views are shown.
//
// Rules:
// - Created (Awake): records every non-blocked element's parent and the image's alpha, then
//   subscribes to the overlay manager's Opening and Closed and the popup manager's Opening,
//   Closed and AllPopupsClosed (managers found through Nav). Destroying it unsubscribes.
// - Overlay opening: background active, under the overlay root as its first child.
// - Popup opening: alpha 0 when the popup is in PopupsWithTransparentBackground; with an overlay
//   shown the background stays under the overlay root, else it goes under the popup root.
// - Overlay closed: hidden when no popup is shown, else back under the popup root.
// - Popup closed: initial alpha restored (the background stays until AllPopupsClosed).
// - AllPopupsClosed: hidden when no overlay is shown.
// - Elevation: the first element (in list order) listing the deciding view (the overlay when
//   there is one, else the popup) goes under the background; every element before it goes back
//   to its original parent as the first child; elements after it are left where they are.
// - Only the alpha of the image colour changes; red, green and blue stay.
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "framework/navigation/NonBlockedObjectInfo.h"
#include "framework/navigation/ViewState.h"

namespace framework {

class BlackenManager : public engine::MonoBehaviour {
 public:
  void Fields(engine::FieldVisitor& f) override;

  float InitialAlphaValue() const { return _initialAlphaValue; }
  const std::vector<NonBlockedObjectInfo>& NonBlockedObjects() const { return _nonBlockedObjects; }

  // Editor-set.
  engine::Ref<engine::Transform> _popupRoot;
  engine::Ref<engine::Transform> _overlayRoot;
  engine::Ref<engine::GameObject> _backgroundObject;
  engine::Ref<engine::Image> _backgroundObjectImage;
  std::vector<NonBlockedObjectInfo> _nonBlockedObjects;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnOverlayOpening(const std::string& contentType);
  void OnOverlayClosed(const std::string& contentType);
  void OnPopupOpening(const std::string& contentType);
  void OnPopupClosed(const std::string& contentType);
  void OnAllPopupsClosed();

  void HandleElementElevation(const ViewState& activatingViews);
  void MoveBackgroundUnder(engine::Transform* root);
  void SetBackgroundActive(bool active);
  void SetBackgroundAlpha(float alpha);
  bool IsOverlayActive() const;
  bool IsPopupActive() const;

  float _initialAlphaValue = 1;
  std::vector<engine::Subscription> _subscriptions;
};

}  // namespace framework
