#include "framework/consent/IDFAAuthorizationOverlay.h"

#include <fmt/format.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "framework/analytics/KesAnalyticsController.h"
#include "framework/attribution/KesGMAppsFlyerController.h"
#include "framework/navigation/Nav.h"
#include "framework/navigation/OverlayManager.h"
#include "framework/service/KesGm.h"

SC_REGISTER_COMPONENT(framework::IDFAAuthorizationOverlay);

namespace framework {
namespace {

const char* OverlayBoolText(bool value) {
  return value ? "True" : "False";
}

}  // namespace

int IDFAAuthorizationOverlay::_totalShowCount() {
  return engine::PlayerPrefs::GetInt(_totalShowCountKey, 0);
}

void IDFAAuthorizationOverlay::Fields(engine::FieldVisitor& f) {
  OverlayView::Fields(f);
  f("_headerText", _headerText);
  f("_descriptionText", _descriptionText);
  f("_laterButton", _laterButton);
  f("_allowButton", _allowButton);
  f("_glowImage", _glowImage);
}

void IDFAAuthorizationOverlay::Awake() {
  OverlayView::Awake();
  // Made when the overlay is first shown: remote settings exist by then.
  _headerString = std::make_unique<RemoteString>(HeaderKey, HeaderDefault);
  _descriptionString = std::make_unique<RemoteString>(DescriptionKey, DescriptionDefault);
  if (_glowImage)
    _initialGlowColor = _glowImage->color();
}

void IDFAAuthorizationOverlay::Open(std::shared_ptr<framework::OverlayParams> overlayParams) {
  _params = std::dynamic_pointer_cast<IDFAAuthorizationOverlayParams>(overlayParams);
  engine::PlayerPrefs::SetInt(_totalShowCountKey, _totalShowCount() + 1);
  _statusChanged = KesGmIDFAController::AuthorizationStatusChanged.Add(
      [this](IDFAAuthorizationStatus status) { OnAuthorizationStatusChanged(status); });
  OverlayView::Open(std::move(overlayParams));
  if (_laterButton)
    _laterClicked = _laterButton->onClick.Add([this] { LaterClicked(); });
  if (_allowButton)
    _allowClicked = _allowButton->onClick.Add([this] { AllowClicked(); });
  SetButtonsInteractable(true);
  if (_headerText && _headerString)
    _headerText->SetText(_headerString->value());
  if (_descriptionText && _descriptionString)
    _descriptionText->SetText(_descriptionString->value());
  StartGlow();
}

void IDFAAuthorizationOverlay::Close() {
  _statusChanged.Remove();
  OverlayView::Close();
  StopGlow();
}

void IDFAAuthorizationOverlay::AllowClicked() {
  StopGlow();
  SetButtonsInteractable(false);
  ReportDecision("Allow");
  const bool atStart = _params && _params->OpenedAtStart;
  const bool isInitial = _params && _params->IsInitial;
  KesGmIDFAController::RequestAuthorization(atStart, isInitial);
}

void IDFAAuthorizationOverlay::LaterClicked() {
  SetButtonsInteractable(false);
  ReportDecision("Later");
  if (OverlayManager* overlays = Nav::Overlay(); overlays && overlays->ActiveView() == this)
    overlays->Close();
  else
    Close();
  KesGmIDFAController::ExecuteCallback();
}

void IDFAAuthorizationOverlay::OnAuthorizationStatusChanged(IDFAAuthorizationStatus) {
  if (OverlayManager* overlays = Nav::Overlay(); overlays && overlays->ActiveView() == this)
    overlays->Close();
  else
    Close();
}

void IDFAAuthorizationOverlay::SetButtonsInteractable(bool interactable) {
  if (_laterButton)
    _laterButton->SetInteractable(interactable);
  if (_allowButton)
    _allowButton->SetInteractable(interactable);
}

void IDFAAuthorizationOverlay::StartGlow() {
  _glowTween.Kill();
  if (!_glowImage)
    return;
  engine::Color transparent = _glowImage->color();
  transparent.a = 0;
  _glowTween = engine::DOColor(*_glowImage, transparent, GlowSeconds);
  _glowTween.SetLoops(-1, engine::LoopType::Yoyo);
}

void IDFAAuthorizationOverlay::StopGlow() {
  _glowTween.Kill();
  if (!_glowImage)
    return;
  engine::Color restored = _initialGlowColor;
  restored.a = 1;
  _glowImage->SetColor(restored);
}

void IDFAAuthorizationOverlay::ReportDecision(const std::string& decision) {
  const bool atStart = _params && _params->OpenedAtStart;
  const bool isInitial = _params && _params->IsInitial;
  KesGm::DoAfterInitialized(_life.Guard([this, decision, atStart, isInitial] {
    KesGmConfig* config = KesGm::Config();
    const int abTestId = config ? config->AbTestId() : 0;
    const int abTestGroup = config ? config->AbTestGroup() : 0;
    const int count = _totalShowCount();
    const std::string lines =
        "\nAbTestId: {0}\nAbTestGroup: {1}\nResult: {2}\nAtStart: {3}\nIsInitial: {4}\nShowCount: "
        "{5}";
    const auto details = fmt::format(fmt::runtime(lines), abTestId, abTestGroup, decision,
                                     OverlayBoolText(atStart), OverlayBoolText(isInitial), count);
    Log.Debug("ATTCustomOverlay event Reported!" + details);
    KesAnalyticsController::Report(
        "ATTCustomOverlay", std::nullopt,
        sdk::EventParams{{"AbTestId", int64_t(abTestId)},
                         {"AbTestGroup", int64_t(abTestGroup)},
                         {"Result", decision},
                         {"AtStart", std::string(OverlayBoolText(atStart))},
                         {"IsInitial", std::string(OverlayBoolText(isInitial))},
                         {"Count", int64_t(count)}});
    Log.Debug("AppsFlyer - ATTCustomOverlay event Reported!" + details);
    if (KesGMAppsFlyerController* appsFlyer = KesGMAppsFlyerController::Instance()) {
      appsFlyer->Report("ATTCustomOverlay",
                        sdk::StringParams{{"AbTestId", std::to_string(abTestId)},
                                          {"AbTestGroup", std::to_string(abTestGroup)},
                                          {"Result", decision},
                                          {"AtStart", OverlayBoolText(atStart)},
                                          {"IsInitial", OverlayBoolText(isInitial)},
                                          {"Count", std::to_string(count)}});
    }
  }));
}

}  // namespace framework
