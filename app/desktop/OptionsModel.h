#pragma once
// OptionsModel: what the developer options panel shows and changes, without a GUI. Every change
// goes through the API the game itself uses (PlayerData and PlayerStats, the service client, the
// navigation managers, the preferences store), so the panel can do nothing the game could not.
//
// Rules:
// - Works on a running game or on a bare engine: what is not there (no stats yet, no service
//   client, no popup manager, no GPU device) reads as absent, and changes to it are refused
//   (false, with lastMessage saying why).
// - Player setters write through PlayerData (clamped as the game clamps) and then save the dirty
//   stats, so a change is stored at once (unless a level's end holds the saves: then it is
//   stored with the level's end).
// - Remote values: each live remote variable with its value and where it came from (the
//   service's answer, the settings stored by an earlier run, or its code default), then every
//   other key of the settings served now.
// - A progress event is a real step of the service client's progress report (start and stop of
//   the level's step); a level whose step is running (being played) is refused. There is no
//   analytics client: the test event is that progress report.
// - Clearing the preferences takes two calls: RequestClearPreferences, then
//   ConfirmClearPreferences (CancelClearPreferences drops the request). It deletes every stored
//   value and puts the player's stats back to a fresh player's, unstored: the store then holds
//   what a fresh install holds before its first start. What the service client keeps in memory
//   lasts until the next start.
// - Tracking: the desktop needs no tracking permission; the switch installs a platform that asks
//   (AskingTrackingPlatform) and chooses the system prompt's answer, and the pre-prompt can then
//   be asked for as the tracking controller asks for it. The platform goes with the model.
// - Frame times come from the caller (RecordFrameTime, seconds), the last FrameHistory of them.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/desktop/AskingTrackingPlatform.h"
#include "engine/gpu/GpuDevice.h"
#include "framework/tracking/KesGmIDFAController.h"

namespace engine {
class Engine;
}

namespace app {

class OptionsModel {
 public:
  static constexpr size_t FrameHistory = 240;

  enum class ValueSource { Service, Stored, Default };
  struct RemoteValue {
    std::string key;
    std::string value;
    ValueSource source = ValueSource::Default;
    bool operator==(const RemoteValue&) const = default;
  };
  struct League {
    int index = 0;
    std::string name;
    int playerCount = 0;  // a newcomer's place
  };
  struct RenderState {
    int renderWidth = 0, renderHeight = 0;  // Screen: the render resolution
    int targetWidth = 0, targetHeight = 0;  // the offscreen target the frame is drawn into
    int quality = -1;                       // the live tuning's quality setting (-1: none)
    std::string qualitySource;              // "none", "service" or "measured"
    int vSyncCount = 0;
    int targetFrameRate = -1;
  };
  struct ServiceState {
    bool clientMade = false;
    bool initialized = false;
    std::string status;
    int64_t playerId = 0;
    std::string url;
    std::string lastAnswer;  // the last accepted handshake answer, as JSON
    int abTestId = 0, abTestGroup = 0;
    size_t progressSteps = 0;          // finished progress steps waiting for delivery
    bool progressBatchSealed = false;  // a batch is out (sent, not yet accepted)
    int bankedSessionSeconds = 0;
  };

  explicit OptionsModel(engine::Engine& engine);

  // Player -------------------------------------------------------------------------------------
  bool hasPlayer() const;  // the stats are loaded
  int level() const;
  int coins() const;
  int leagueIndex() const;  // -1: no league yet
  int leaguePosition() const;
  bool SetLevel(int level);
  bool SetCoins(int coins);
  bool SetLeague(int index, int position);
  // The authored leagues of the scene's league table (empty without one).
  std::vector<League> Leagues() const;

  // Service ------------------------------------------------------------------------------------
  ServiceState Service() const;
  // Sets the client's A/B assignment and reports it (the service must have answered first).
  bool SetAbTest(int abTestId, int abTestGroup);
  // The result of the last A/B report: nullopt while none has come back.
  std::optional<bool> lastAbTestReport() const { return *_abTestReport; }
  std::vector<RemoteValue> RemoteValues() const;
  bool SendProgressEvent(int level, int status);

  // Navigation ---------------------------------------------------------------------------------
  std::vector<std::string> PopupTypes() const;
  std::vector<std::string> OverlayTypes() const;
  bool ForcePopup(const std::string& contentType);
  bool ForceOverlay(const std::string& contentType);

  // Tracking -----------------------------------------------------------------------------------
  bool trackingPromptAsks() const { return _trackingPlatform.installed(); }
  void SetTrackingPromptAsks(bool asks);
  framework::IDFAAuthorizationStatus trackingPromptAnswer() const {
    return _trackingPlatform.answer();
  }
  // Authorized or Denied; others are refused.
  bool SetTrackingPromptAnswer(framework::IDFAAuthorizationStatus answer);
  framework::IDFAAuthorizationStatus trackingStatus() const;
  bool trackingRequested() const;
  // Refused unless the asking platform is installed.
  bool ShowTrackingPrePrompt();

  // Frames -------------------------------------------------------------------------------------
  void RecordFrameTime(float seconds);
  // Oldest first.
  std::vector<float> FrameTimes() const;
  // The GPU device's statistics of its last frame; nullopt without a device.
  std::optional<engine::gpu::FrameStats> GpuStats() const;
  RenderState Render() const;

  // Preferences --------------------------------------------------------------------------------
  void RequestClearPreferences() { _clearRequested = true; }
  void CancelClearPreferences() { _clearRequested = false; }
  bool clearRequested() const { return _clearRequested; }
  // False (nothing cleared) without a request first.
  bool ConfirmClearPreferences();

  // Why the last refused change was refused, or what the last one did.
  const std::string& lastMessage() const { return _message; }

 private:
  bool Refuse(std::string why);
  bool Done(std::string what);
  void ResetStatsToFreshPlayer();

  engine::Engine& _engine;
  std::vector<float> _frameTimes;  // a ring of FrameHistory entries
  size_t _nextFrame = 0;
  bool _clearRequested = false;
  std::string _message;
  // Shared with the report's callback, which may come after this model is gone.
  std::shared_ptr<std::optional<bool>> _abTestReport = std::make_shared<std::optional<bool>>();
  AskingTrackingPlatform _trackingPlatform;
};

const char* ToString(OptionsModel::ValueSource source);

}  // namespace app
