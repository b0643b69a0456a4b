#pragma once
// ConsentTest: the pre-prompt's world. The service client talks in-process to a local GM service
// whose settings ask for the game's own pre-prompt; the navigation root holds the pre-prompt
// (header, description, Later and Allow buttons, glow), a loading overlay and the update popup;
// the analytics and attribution controllers listen, over recording SDK clients; the device needs
// tracking authorization and its system prompt waits for the test's answer.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/log/LogCapture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/analytics/KesAnalyticsController.h"
#include "framework/attribution/KesGMAppsFlyerController.h"
#include "framework/consent/CommonUiController.h"
#include "framework/consent/IDFAAuthorizationOverlay.h"
#include "framework/navigation/LoadingOverlay.h"
#include "framework/service/KesGmControllerBase.h"
#include "framework/service/RemoteVariableMaker.h"
#include "framework/tracking/KesGmIDFAController.h"
#include "tests/framework/navigation/NavigationTestScene.h"
#include "tests/framework/service/ClientFixture.h"
#include "tests/support/RecordingSdkClients.h"
#include "tools/gm-service/GmService.h"

namespace sc::test {

class ConsentTest : public ClientFixture {
 protected:
  static constexpr int32_t ConsentGameId = 1002;
  static constexpr const char* ConsentSecretKey = "consent-secret-key";
  static constexpr const char* RemoteHeader = "<b>Allow</b> tracking?";
  static constexpr float AnimationSeconds = 0.5f;  // longer than an overlay's open or close

  ConsentTest() : ClientFixture(ConsentGameId, ConsentSecretKey) {}

  void SetUp() override {
    tools::GmServiceConfig config =
        tools::GmServiceConfig::ForGame(ConsentGameId, ConsentSecretKey);
    config.games[0]["settings"] = {{"idfaAuthenticationOnInitialize", false},
                                   {"idfaAuthorizationWithCustomUi", true},
                                   {"idfaAuthorizationHeader", RemoteHeader},
                                   {"idfaAuthorizationEnabled", true}};
    _service = std::make_unique<tools::GmService>(config, dir().file("gm.sqlite"));
    ASSERT_TRUE(_service->Start());
    StartEnvironment(_service->BaseUrl());
    framework::KesLog::IsDebugModeOn = true;
    framework::KesGmIDFAController::ResetStaticState();
    framework::KesGMAppsFlyerController::ResetStaticState();
    framework::CommonUiController::ResetStaticState();
    framework::CommonUiController::Initialize();
    framework::KesGmIDFAController::SetAuthorizationPlatform(
        framework::KesGmIDFAController::AuthorizationPlatform{
            [] { return framework::IDFAAuthorizationStatus::NotDetermined; },
            [this](std::function<void(framework::IDFAAuthorizationStatus)> answer) {
              ++systemPrompts;
              _answer = std::move(answer);
            }});
    BuildScene();
    // The host makes the remote variables at start-up, before the handshake.
    framework::KesGm::RemoteSettings();
    framework::KesGmIDFAController::CreateRemoteVariables(framework::RemoteVariableMaker());
    StartClientAs(ConsentGameId, {});
    ASSERT_TRUE(StepUntil([] { return framework::KesGm::IsInitialized(); }));
  }
  void TearDown() override {
    framework::CommonUiController::ResetStaticState();
    framework::KesGmIDFAController::ResetStaticState();
    framework::KesGMAppsFlyerController::ResetStaticState();
    framework::KesLog::IsDebugModeOn = false;
    _scene.reset();
    StopEnvironment();
    _service.reset();
  }

  // An authorization attempt that the tracking controller finds due (at start or in game).
  void AskForAuthorization(bool atStart) {
    framework::KesGmIDFAController::TryToInitiateAuthorization(true, atStart,
                                                               [this] { ++callbacks; });
  }
  // The system prompt's answer.
  void AnswerSystemPrompt(framework::IDFAAuthorizationStatus status) {
    ASSERT_TRUE(_answer);
    std::exchange(_answer, nullptr)(status);
  }

  framework::OverlayManager& overlays() { return _scene->overlays; }
  framework::PopupManager& popups() { return _scene->popups; }
  framework::IDFAAuthorizationOverlay& prePrompt() { return *_prePrompt; }
  framework::LoadingOverlay& loadingOverlay() { return *_loading; }
  std::string ActiveOverlay() {
    framework::OverlayView* view = overlays().ActiveOverlayView();
    return view ? view->ContentType : "";
  }
  // The reports of the pre-prompt's decisions: to analytics (the engine's service's custom events)
  // and to AppsFlyer.
  std::vector<std::string> AnalyticsReports() const {
    std::vector<std::string> found;
    for (const std::string& event : sdk.engineAnalytics.events)
      if (event.rfind("ATTCustomOverlay(", 0) == 0)
        found.push_back(event);
    return found;
  }
  std::vector<std::string> AppsFlyerReports() const {
    return sdk.appsFlyer.EventsNamed("ATTCustomOverlay");
  }
  // What both reports carry for a decision, in their order.
  std::string ExpectedReport(const std::string& result, bool atStart, bool isInitial,
                             int count) const {
    const framework::KesGmConfig& config = *framework::KesGm::Config();
    return "ATTCustomOverlay(AbTestId=" + std::to_string(config.AbTestId()) +
           ",AbTestGroup=" + std::to_string(config.AbTestGroup()) + ",Result=" + result +
           ",AtStart=" + (atStart ? "True" : "False") +
           ",IsInitial=" + (isInitial ? "True" : "False") + ",Count=" + std::to_string(count) + ")";
  }

  RecordingSdkClients sdk;
  engine::LogCapture log;
  int systemPrompts = 0;
  int callbacks = 0;
  engine::Ref<engine::Button> laterButton, allowButton;
  engine::Ref<engine::Text> headerText, descriptionText;
  engine::Ref<engine::Image> glowImage;

 private:
  template <class T>
  T& AddChild(framework::ContentBase& view, const std::string& name) {
    return engine::GameObject::Create(name, view.transform()).AddComponent<T>();
  }

  void BuildScene() {
    _scene = std::make_unique<NavigationTestScene>();
    _prePrompt = &_scene->AddView<framework::IDFAAuthorizationOverlay>(
        _scene->overlays, framework::IDFAAuthorizationOverlay::ContentTypeName);
    headerText = &AddChild<engine::Text>(*_prePrompt, "Header");
    descriptionText = &AddChild<engine::Text>(*_prePrompt, "Description");
    laterButton = &AddChild<engine::Button>(*_prePrompt, "LaterButton");
    allowButton = &AddChild<engine::Button>(*_prePrompt, "AllowButton");
    glowImage = &AddChild<engine::Image>(*_prePrompt, "Glow");
    glowImage->SetColor(engine::Color(0.2f, 0.9f, 0.4f, 0.8f));
    _prePrompt->_headerText = headerText;
    _prePrompt->_descriptionText = descriptionText;
    _prePrompt->_laterButton = laterButton;
    _prePrompt->_allowButton = allowButton;
    _prePrompt->_glowImage = glowImage;
    _loading = &_scene->AddView<framework::LoadingOverlay>(_scene->overlays, "LoadingOverlay");
    _scene->AddView<TestPopup>(_scene->popups, "UpdateRequiredPopup");
    engine::GameObject::Create("Analytics").AddComponent<framework::KesAnalyticsController>();
    engine::GameObject::Create("AppsFlyer").AddComponent<framework::KesGMAppsFlyerController>();
    Frames(1);  // first activations
  }

  std::unique_ptr<tools::GmService> _service;
  std::unique_ptr<NavigationTestScene> _scene;
  framework::IDFAAuthorizationOverlay* _prePrompt = nullptr;
  framework::LoadingOverlay* _loading = nullptr;
  std::function<void(framework::IDFAAuthorizationStatus)> _answer;
};

}  // namespace sc::test
