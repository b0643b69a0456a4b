#include "TapSprint.h"

#include "ResultPopup.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/analytics/KesAnalyticsController.h"
#include "framework/navigation/Nav.h"
#include "framework/navigation/PanelManager.h"
#include "framework/navigation/PopupManager.h"
#include "framework/navigation/PopupParams.h"
#include "framework/navigation/PopupView.h"
#include "framework/runtime/CoroutineController.h"
#include "framework/service/KesGm.h"
#include "framework/service/KesGmPlayerProgress.h"
#include "framework/stats/IntStat.h"
#include "framework/stats/PlayerStats.h"

namespace tapsprint {

SC_REGISTER_COMPONENT(TapSprint);

using framework::PlayerStats;

framework::StatTable& TapSprint::Stats() {
  static framework::StatTable stats = [] {
    framework::StatTable table;
    const int32_t most = std::numeric_limits<int32_t>::max();
    table.Add(BestScoreKey, std::make_unique<framework::IntStat>(0, most, 0));
    table.Add(RacesKey, std::make_unique<framework::IntStat>(0, most, 0));
    return table;
  }();
  return stats;
}

void TapSprint::Fields(engine::FieldVisitor& f) {
  engine::MonoBehaviour::Fields(f);
  f("_best", _best);
  f("_run", _run);
  f("_clock", _clock);
  f("_tap", _tap);
  f("_you", _you);
  f("_rival", _rival);
}

void TapSprint::Start() {
  // Follows the service's settings by itself: the default until they arrive, then theirs.
  _raceSeconds = std::make_unique<framework::RemoteFloat>(RaceSecondsKey, DefaultRaceSeconds);
  _runClicked = _run->onClick.Add([this] { OnRunClicked(); });
  _tapClicked = _tap->onClick.Add([this] {
    if (_racing)
      ++_taps;
  });
  ShowStartPanel();
}

void TapSprint::ShowStartPanel() {
  _best->SetText(fmt::format("BEST {}", PlayerStats::Get<int32_t>(BestScoreKey)));
  framework::Nav::Panel()->ChangePanel("StartPanel");
}

void TapSprint::OnRunClicked() {
  if (_racing || framework::CoroutineController::IsCoroutineRunning(CountdownKey))
    return;
  _taps = 0;
  _rivalTaps = 0.0f;
  _rivalPace = engine::Random::Range(8.0f, 13.0f);
  ShowLanes();
  _clock->SetText("3");
  framework::Nav::Panel()->ChangePanel("RacePanel");
  // The race length is read when the race starts: a new value from the service counts from the
  // next race on.
  framework::CoroutineController::StartCoroutine(Countdown(_raceSeconds->value()), CountdownKey);
  // One level step per race: the service learns how long races take and how many are won.
  if (framework::KesGmPlayerProgress* progress = framework::KesGm::PlayerProgress())
    progress->StartProgress();
}

engine::NamedRoutine<"TapSprint", "Countdown"> TapSprint::Countdown(float raceSeconds) {
  for (int count = 3; count > 0; --count) {
    _clock->SetText(std::to_string(count));
    co_yield engine::WaitForSeconds(1.0f);
  }
  _racing = true;
  const float end = engine::Time::time() + raceSeconds;
  while (engine::Time::time() < end) {
    _clock->SetText(fmt::format("{:.1f}", std::max(0.0f, end - engine::Time::time())));
    co_yield nullptr;
  }
  EndRace();
}

void TapSprint::Update() {
  if (!_racing)
    return;
  _rivalTaps += _rivalPace * engine::Time::deltaTime();
  ShowLanes();
}

void TapSprint::ShowLanes() {
  _you->SetFillAmount(float(_taps) / LaneTaps);
  _rival->SetFillAmount(_rivalTaps / LaneTaps);
}

void TapSprint::EndRace() {
  _racing = false;
  const int rival = int(std::floor(_rivalTaps));
  const bool won = _taps > rival;
  PlayerStats::Set<int32_t>(RacesKey, PlayerStats::Get<int32_t>(RacesKey) + 1);
  if (_taps > PlayerStats::Get<int32_t>(BestScoreKey))
    PlayerStats::Set<int32_t>(BestScoreKey, _taps);
  // A finished race is a save point: what the popup shows is already stored.
  PlayerStats::SaveDirtyStats();
  if (framework::KesGmPlayerProgress* progress = framework::KesGm::PlayerProgress())
    progress->StopProgress(won ? 1 : 0);
  ReportRaceFinished(won);

  if (auto* result =
          dynamic_cast<ResultPopup*>(framework::Nav::Popup()->GetPopupView("ResultPopup")))
    result->SetResult(_taps, rival);
  auto popup = std::make_shared<framework::PopupParams>("ResultPopup");
  popup->CloseCallback = [this](bool) { ShowStartPanel(); };
  framework::Nav::Popup()->Register(popup);
  RaceEnded(_taps, rival);
}

// A design event through the framework's analytics controller: GameAnalytics gets
// "RaceFinished:result_win:taps_42", engine analytics a custom event with the same parameters.
void TapSprint::ReportRaceFinished(bool won) {
  framework::KesAnalyticsController::Report(
      "RaceFinished", std::nullopt,
      sdk::EventParams{{"result", std::string(won ? "win" : "lose")}, {"taps", int64_t{_taps}}});
}

engine::Button* TapSprint::LiveButton() const {
  if (framework::PopupView* popup = framework::Nav::Popup()->ActivePopupView()) {
    engine::Button* again = popup->CloseButton.get();
    return again && again->gameObject().activeInHierarchy() ? again : nullptr;
  }
  if (_racing)
    return _tap.get();
  const bool counting = framework::CoroutineController::IsCoroutineRunning(CountdownKey);
  return !counting && _run->gameObject().activeInHierarchy() ? _run.get() : nullptr;
}

}  // namespace tapsprint
