#pragma once
// AutoplayBot: plays Shape Clash through pointer events only, as a finger would, deciding from
// what is on the screen: it shapes the body in the customization popup for the level's contest,
// then lifts (drags plates onto the bar in the weight-selection overlay and taps), eats (holds
// and releases by the stomach bar, BotEater) or dunks (taps the timing popup, BotDunker), and
// claims the coins on the game-over panel.
//
// Rules:
// - Act() once per frame, before the engine steps it: it looks at the open screens and the
//   scene, and queues at most one finger event for that frame.
// - It touches a control only once it is interactable, under the finger (topmost UI element)
//   and has kept its place for a few frames (no longer animating), after a reaction delay.
// - Every choice comes from BotPlanner on the bot's own seeded BotRandom: one seed, one game.
// - The contest is told by the level's mini-game controller (ContestScene), once per level.
// - Lifting starts when the tap hint shows (or, without a hint, a few seconds after the start
//   button) and lasts until the level completes. Eating starts when the hold hint shows (or a
//   few seconds after the customization is confirmed); the dunk watch starts at the confirm.
// - A finger held down for eating lifts before the bot touches any other screen.
// - It learns as a player does: after a lifting level lost by a drop it loads the bar lighter,
//   after one lost to a heavier rival bar heavier (never above the overlay's maximum), after a
//   won one back towards its plan.
#include <cstdint>

#include "app/headless/BotDunker.h"
#include "app/headless/BotEater.h"
#include "app/headless/BotFinger.h"
#include "app/headless/BotGesture.h"
#include "app/headless/BotPlanner.h"
#include "app/headless/BotRandom.h"
#include "app/headless/SceneLookup.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class Button;
class Engine;
class Slider;
}  // namespace engine

namespace game {
class TutorialController;
class BarbellController;
class BarbellWeightTrigger;
class CharCustomizationPopUp;
class EatingGameController;
class GameOverPanel;
class WeightPlateBehaviour;
class WeightSelectionOverlay;
}  // namespace game

namespace app {

class AutoplayBot {
 public:
  // What the bot has done so far (for traces and tests).
  struct Counts {
    int sliderDrags = 0;
    int plateDrags = 0;
    int platesPlaced = 0;
    int taps = 0;
    int buttonPresses = 0;
    int dunkTaps = 0;  // taps at the dunk timing
  };

  AutoplayBot(engine::Engine& engine, uint32_t seed, float skill);
  ~AutoplayBot();
  AutoplayBot(const AutoplayBot&) = delete;
  AutoplayBot& operator=(const AutoplayBot&) = delete;

  void Act();

  float skill() const { return _planner.skill(); }
  const Counts& counts() const { return _counts; }
  const BotFinger& finger() const { return _finger; }
  // Where the finger's events go instead of the engine's input (BotFinger::SetRedirect).
  void RedirectFinger(BotFinger::Redirect redirect) { _finger.SetRedirect(std::move(redirect)); }
  const BotEater& eater() const { return _eater; }
  const BotDunker& dunker() const { return _dunker; }
  // The contest of the level being played (Unknown between levels).
  Contest contest() const { return _contest; }

 private:
  enum class Screen { None, Customization, WeightSelection, GameOver };

  // A control is settled when its screen rectangle stayed the same for a few frames.
  struct Settling {
    const void* target = nullptr;
    engine::Rect rect;
    int stableFrames = 0;
    bool Update(const void* control, const engine::Rect& now);
  };

  void BeginScreen(Screen screen);
  bool Waiting() const;
  void WaitSeconds(float seconds);
  bool PressWhenReady(engine::Button* button);
  engine::Vector2 CentreTapPoint();

  void Customize(game::CharCustomizationPopUp& popup);
  bool DragSlider(engine::Slider& slider, float target);
  void LoadBar(game::WeightSelectionOverlay& overlay);
  bool StartPlateDrag(game::BarbellController& bar, int remaining);
  game::WeightPlateBehaviour* ChoosePlate(int remaining, engine::Vector2& point);
  game::BarbellWeightTrigger* ChooseSleeve(const game::BarbellController& bar,
                                           engine::Vector3& goal);
  void StepPlateDrag();
  void EndPlateDrag();
  void Lift();
  void PlayContest();
  void Eat();
  void Dunk();
  void Claim(game::GameOverPanel& panel);

  Contest FindContest();
  void WatchTapHint();
  void WatchHoldHint();
  void OnLevelCompleted(bool success);
  void Learn(bool success);

  BotRandom _random;
  BotPlanner _planner;
  BotFinger _finger;
  BotGesture _gesture;
  BotEater _eater;
  BotDunker _dunker;
  Counts _counts;
  Contest _contest = Contest::Unknown;
  double _nextContestLookup = 0;
  double _confirmedAt = -1;  // when the customization was confirmed this level; -1 before

  Screen _screen = Screen::None;
  double _waitUntil = 0;
  Settling _settling;
  bool _planned = false;  // the current screen's choice (body, load) is made
  bool _done = false;     // the current screen's job is done (confirmed, started, claimed)

  // Customization
  BodyFigures _body;
  int _slider = 0;
  int _sliderAttempts = 0;

  // Weight selection
  int _targetLoad = 0;
  float _loadScale = 1;  // learnt from lifting results
  int _loadBefore = -1;
  int _failedDrags = 0;

  // A plate held by the finger, steered onto a sleeve frame by frame: the finger's position sets
  // where the plate is on the camera plane, the sign of its vertical motion moves it in depth.
  struct PlateDrag {
    engine::Ref<game::WeightPlateBehaviour> plate;
    engine::Ref<game::BarbellWeightTrigger> sleeve;
    engine::Vector3 goal{0, 0, 0};  // the world point of the sleeve's volume aimed at
    engine::Vector2 aim{0, 0};      // sloppiness: where on the sleeve the finger aims, in pixels
    int frames = 0;
    int inside = 0;  // frames the plate has been inside the sleeve's volume
    bool active = false;
  };
  PlateDrag _plateDrag;

  // Lifting
  bool _lifting = false;
  double _startPressedAt = -1;  // when the start button was pressed this level; -1 before
  double _nextTap = 0;
  SceneLookup<game::TutorialController> _tutorials;
  engine::Ref<game::EatingGameController> _eatingContest;
  engine::Subscription _levelCompleted;
  engine::Subscription _gameStarted;
};

}  // namespace app
