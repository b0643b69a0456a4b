#pragma once
// AnalyticsTest: the analytics controller's world: the service client talking to the local GM
// service in-process, the recording SDK clients installed, KesLog lines captured.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/log/LogCapture.h"
#include "framework/analytics/KesAnalyticsController.h"
#include "framework/analytics/KesFacebookController.h"
#include "framework/tracking/KesGmIDFAController.h"
#include "tests/framework/service/ServiceTest.h"
#include "tests/support/RecordingSdkClients.h"

namespace sc::test {

class AnalyticsTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    framework::KesLog::IsDebugModeOn = true;
    framework::KesGmIDFAController::ResetStaticState();
  }
  void TearDown() override {
    framework::KesFacebookController::ResetStaticState();
    framework::KesGmIDFAController::ResetStaticState();
    framework::KesLog::IsDebugModeOn = false;
    ServiceTest::TearDown();
  }

  // The controller's scene object, as the first scene holds it.
  framework::KesAnalyticsController& AddController() {
    return engine::GameObject::Create("Analytics")
        .AddComponent<framework::KesAnalyticsController>();
  }
  // The handshake done: the backend client is initialized.
  void InitializeClient() {
    StartClient();
    ASSERT_TRUE(StepUntil([] { return framework::KesGm::IsInitialized(); }));
  }
  bool Logged(const std::string& fragment) const { return log.Contains(fragment); }

  RecordingSdkClients sdk;
  engine::LogCapture log;
};

}  // namespace sc::test
