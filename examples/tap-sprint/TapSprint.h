#pragma once
// TapSprint: the whole game, one component in Scenes/TapSprint.json. RUN on the start panel
// starts a race: a keyed countdown routine counts 3-2-1, then the race lasts RaceSeconds (a
// remote value, 10 s unless the service says otherwise). Every tap on TAP! moves the player's lane
// on; the rival runner taps at a pace of his own. At the end the result popup comes through the
// popup queue, the best score goes to the stat store, the race's level progress to the GM
// service, and the race's end is reported as a design event to the analytics services.
//
// What a framework game does, in the order this file does it:
// - its stats are declared once (CreateStats) and handed to framework::PlayerStats at start-up;
// - its screens are views in the scene that the navigation managers open (Nav::Panel/Popup);
// - its timed logic is a routine started under a key (CoroutineController), so it can be asked
//   about and stopped by that key from anywhere;
// - its tunables are remote values that follow the service's settings by themselves;
// - it reports progress through the GM client (KesGm), which queues and retries, and its design
//   events through KesAnalyticsController, which hands them to every analytics service.
#include <memory>
#include <string>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/OwnedEvent.h"
#include "engine/core/Ref.h"
#include "engine/routines/Routine.h"
#include "framework/service/RemoteVariable.h"
#include "framework/stats/StatTable.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace tapsprint {

class TapSprint : public engine::MonoBehaviour {
 public:
  static constexpr const char* BestScoreKey = "TapSprintBestScore";
  static constexpr const char* RacesKey = "TapSprintRaces";
  static constexpr const char* CountdownKey = "TapSprintCountdown";
  static constexpr const char* RaceSecondsKey = "raceSeconds";
  static constexpr float DefaultRaceSeconds = 10.0f;
  // Taps a lane needs to reach its end; the lanes show the share of it.
  static constexpr int LaneTaps = 150;

  // The game's stats with their defaults, handed to framework::PlayerStats::Initialize.
  static framework::StatTable& Stats();
  // (player taps, rival taps), raised when a race's result popup is asked for.
  static inline engine::OwnedEvent<TapSprint, int, int> RaceEnded;

  void Fields(engine::FieldVisitor& f) override;

  // The one button a finger should press now, or null (between screens, counting down).
  engine::Button* LiveButton() const;
  bool racing() const { return _racing; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void ShowStartPanel();
  void OnRunClicked();
  engine::NamedRoutine<"TapSprint", "Countdown"> Countdown(float raceSeconds);
  void EndRace();
  void ReportRaceFinished(bool won);
  void ShowLanes();

  engine::Ref<engine::Text> _best;
  engine::Ref<engine::Button> _run;
  engine::Ref<engine::Text> _clock;
  engine::Ref<engine::Button> _tap;
  engine::Ref<engine::Image> _you;
  engine::Ref<engine::Image> _rival;

  std::unique_ptr<framework::RemoteFloat> _raceSeconds;
  engine::Subscription _runClicked;
  engine::Subscription _tapClicked;
  bool _racing = false;
  int _taps = 0;
  float _rivalTaps = 0.0f;
  float _rivalPace = 0.0f;  // taps per second, drawn for each race
};

}  // namespace tapsprint
