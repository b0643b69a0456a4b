#pragma once
// IDFAAuthorizationOverlay: the game's own explanation before the system's tracking prompt, with
// a remote header and description and the "Later" and "Allow" buttons.
//
// Rules:
// - Open counts the opening ("attOverlayTotalShowCountKey"), follows the authorization status
//   (any change closes the overlay), attaches and enables both buttons, sets the texts from the
//   remote strings and pulses the glow (alpha to 0 over 0.6 s, yoyo, endless).
// - Allow: glow stopped and restored, buttons disabled, "Allow" reported, the system prompt
//   asked for; the overlay stays open until the status changes.
// - Later: buttons disabled, "Later" reported, the overlay closed, the pending callback run.
// - Close: stops following the status, closes as every overlay does, restores the glow.
// - The decision goes, once the backend client is initialized, to analytics and to AppsFlyer as
//   "ATTCustomOverlay"; the show count reported is the one at that moment.
// - Each opening replaces the button handlers, so a click runs its handler once.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/LifeToken.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/tween/Tween.h"
#include "framework/consent/IDFAAuthorizationOverlayParams.h"
#include "framework/navigation/OverlayView.h"
#include "framework/runtime/KesLog.h"
#include "framework/service/RemoteVariable.h"
#include "framework/tracking/KesGmIDFAController.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace framework {

class IDFAAuthorizationOverlay : public OverlayView {
 public:
  static constexpr const char* ContentTypeName = "IDFAAuthorizationOverlay";
  static constexpr const char* _totalShowCountKey = "attOverlayTotalShowCountKey";
  static constexpr const char* HeaderKey = "idfaAuthorizationHeader";
  static constexpr const char* HeaderDefault =
      "<b><color=#02CE55>Allow now</color></b>, so you will not be distracted by random ads later!";
  static constexpr const char* DescriptionKey = "idfaAuthorizationDesc";
  static constexpr const char* DescriptionDefault = "97% of users want to see tailored ads.";
  static constexpr float GlowSeconds = 0.6f;

  static int _totalShowCount();

  void Fields(engine::FieldVisitor& f) override;
  void Awake() override;

  using OverlayView::Open;
  void Open(std::shared_ptr<framework::OverlayParams> overlayParams) override;
  void Close() override;
  void AllowClicked();
  void LaterClicked();

  const std::shared_ptr<IDFAAuthorizationOverlayParams>& CurrentParams() const { return _params; }
  bool IsGlowing() const { return _glowTween.IsActive(); }

  // Editor-set.
  engine::Ref<engine::Text> _headerText;
  engine::Ref<engine::Text> _descriptionText;
  engine::Ref<engine::Button> _laterButton;
  engine::Ref<engine::Button> _allowButton;
  engine::Ref<engine::Image> _glowImage;

  KesLog Log{"IDFAAuthorizationOverlay", DebugLevels::Debug};

 private:
  void SetButtonsInteractable(bool interactable);
  void StartGlow();
  void StopGlow();
  void ReportDecision(const std::string& decision);
  void OnAuthorizationStatusChanged(IDFAAuthorizationStatus status);

  std::unique_ptr<RemoteString> _headerString;
  std::unique_ptr<RemoteString> _descriptionString;
  std::shared_ptr<IDFAAuthorizationOverlayParams> _params;
  engine::Tween _glowTween;
  engine::Color _initialGlowColor = engine::Color::white();
  engine::Subscription _statusChanged;
  engine::Subscription _laterClicked;
  engine::Subscription _allowClicked;
  engine::LifeToken _life;  // reports that wait for the backend client
};

}  // namespace framework
