#pragma once
// AskingTrackingPlatform: a stand-in for a phone that asks the player's permission to track. The
// desktop needs none (the tracking controller reports NotNecessary); with this installed the
// status starts NotDetermined and the "system prompt" answers at once with the answer chosen
// beforehand (Authorized or Denied), so the pre-prompt and the flows behind it can be tried on
// the desktop and in tests.
//
// Rules:
// - Install puts it in KesGmIDFAController (its status is read then); Uninstall, and the
//   destructor while installed, put the desktop's behaviour back.
// - An answer given sets the status the platform reports from then on.
#include "framework/tracking/KesGmIDFAController.h"

namespace app {

class AskingTrackingPlatform {
 public:
  AskingTrackingPlatform() = default;
  ~AskingTrackingPlatform();
  AskingTrackingPlatform(const AskingTrackingPlatform&) = delete;
  AskingTrackingPlatform& operator=(const AskingTrackingPlatform&) = delete;

  void Install();
  void Uninstall();
  bool installed() const { return _installed; }

  framework::IDFAAuthorizationStatus status() const { return _status; }
  framework::IDFAAuthorizationStatus answer() const { return _answer; }
  void SetAnswer(framework::IDFAAuthorizationStatus answer) { _answer = answer; }
  int prompts() const { return _prompts; }

 private:
  bool _installed = false;
  framework::IDFAAuthorizationStatus _status = framework::IDFAAuthorizationStatus::NotDetermined;
  framework::IDFAAuthorizationStatus _answer = framework::IDFAAuthorizationStatus::Authorized;
  int _prompts = 0;
};

}  // namespace app
