#include "app/headless/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/headless/BotScreen.h"
#include "app/headless/ContestScene.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/PointerInput.h"
#include "engine/physics/Collider.h"
#include "engine/render/Screen.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "framework/navigation/Nav.h"
#include "framework/navigation/OverlayManager.h"
#include "framework/navigation/PanelManager.h"
#include "framework/navigation/PopupManager.h"
#include "game/characters/CharCustomizationPopUp.h"
#include "game/flow/HoldTutorial.h"
#include "game/flow/InGameController.h"
#include "game/flow/InputController.h"
#include "game/flow/LevelBehaviour.h"
#include "game/flow/TapTutorial.h"
#include "game/flow/TutorialController.h"
#include "game/minigames/eating/EatingAnimController.h"
#include "game/minigames/eating/EatingGameController.h"
#include "game/minigames/lifting/BarbellController.h"
#include "game/minigames/lifting/BarbellWeightTrigger.h"
#include "game/minigames/lifting/WeightLiftGameController.h"
#include "game/minigames/lifting/WeightPlateBehaviour.h"
#include "game/minigames/lifting/WeightSelectionOverlay.h"
#include "game/minigames/slamdunk/BasketballGamePopUp.h"
#include "game/screens/GameOverPanel.h"

namespace app {

namespace {

// The first look at a rectangle only stores it, so a control counts as settled on the fourth look
// in a row that finds it unmoved.
constexpr int SettledFrames = 3;
constexpr int MaxSliderAttempts = 4;
constexpr int MaxFailedDrags = 4;
constexpr float SliderTolerance = 0.03f;
constexpr int MaxPlateDragFrames = 240;
constexpr int RestFramesInSleeve = 3;
constexpr int AfterPlateFrames = 20;
// The finger's reach in one frame at full skill; StepPlateDrag scales it down for a lower one.
constexpr float MaxPixelsPerFrame = 60;
constexpr float SteadyPixels = 4;
constexpr float FirstMovePixels = 8;
constexpr float DepthTolerance = 0.05f;
constexpr float ScreenMargin = 30;
constexpr double TapWithoutHintAfter = 8;
constexpr double HoldWithoutHintAfter = 4;
constexpr float MaxLoadScale = 1.5f;

// Delays and deadlines run on unscaled time, in seconds, so they keep their length when the game
// changes its time scale.
double Now() {
  return engine::Time::unscaledTimeAsDouble();
}

// Null when there is no manager, when no view is active, or when the active view is of another
// type, so callers need a single check.
template <class View, class Manager>
View* ActiveView(Manager* manager) {
  return manager ? dynamic_cast<View*>(manager->ActiveView()) : nullptr;
}

// The screen point at which the slider shows `value`, along the rect its pointer moves on.
bool SliderPoint(const engine::Slider& slider, float value, engine::Vector2& point) {
  const engine::Rect rect = slider.DragArea().screenRect();
  if (rect.width <= 0.5f || rect.height <= 0.5f)
    return false;
  const float span = slider.maxValue() - slider.minValue();
  const float n = span > 0 ? std::clamp((value - slider.minValue()) / span, 0.0f, 1.0f) : 0.0f;
  point = rect.center();
  switch (slider.direction()) {
    case engine::Slider::Direction::LeftToRight:
      point.x = rect.x + n * rect.width;
      break;
    case engine::Slider::Direction::RightToLeft:
      point.x = rect.x + (1 - n) * rect.width;
      break;
    case engine::Slider::Direction::BottomToTop:
      point.y = rect.y + n * rect.height;
      break;
    case engine::Slider::Direction::TopToBottom:
      point.y = rect.y + (1 - n) * rect.height;
      break;
  }
  return true;
}

// A point of the sleeve's trigger volume that shows on the screen, with a margin: its centre,
// or a point nearer the middle of the bar when the sleeve's end is outside the view.
bool VisiblePointOf(const game::BarbellWeightTrigger& trigger, const game::BarbellController& bar,
                    engine::Vector3& point) {
  const auto* volume = trigger.GetComponent<engine::Collider>();
  // Without a collider the object's own position stands in, and with a half width of 0 the
  // candidates below are then one and the same point.
  const engine::Vector3 centre = volume ? volume->bounds().center : trigger.transform().position();
  const float halfWidth = volume ? volume->bounds().extents.x : 0.0f;
  // The sign that leads from the sleeve's centre back towards the bar's middle along x.
  const float inward = bar.transform().position().x < centre.x ? -1.0f : 1.0f;
  // The steps stop at 0.85 of the half width, so even the last candidate is still inside the
  // volume. The first visible one wins, which keeps the goal as near the centre as the view
  // allows.
  for (float t : {0.0f, 0.3f, 0.6f, 0.85f}) {
    const engine::Vector3 candidate = centre + engine::Vector3(inward * t * halfWidth, 0, 0);
    engine::Vector2 screen;
    if (BotScreen::Project(candidate, screen) && screen.x > ScreenMargin &&
        screen.x < float(engine::Screen::width()) - ScreenMargin && screen.y > ScreenMargin &&
        screen.y < float(engine::Screen::height()) - ScreenMargin) {
      point = candidate;
      return true;
    }
  }
  return false;
}

}  // namespace

// The control is compared by address and not read through the pointer. A different control at the
// same place restarts the count too, which lets sliders and buttons share one Settling.
bool AutoplayBot::Settling::Update(const void* control, const engine::Rect& now) {
  if (control != target || !(now == rect)) {
    target = control;
    rect = now;
    stableFrames = 0;
    return false;
  }
  return ++stableFrames >= SettledFrames;
}

// The planner, eater and dunker are handed references to members declared before them in the
// class, so the declaration order must stay: _random, _planner, _finger and _gesture come before
// their users.
AutoplayBot::AutoplayBot(engine::Engine& engine, uint32_t seed, float skill)
    : _random(seed),
      _planner(_random, skill),
      _finger(engine::PointerInput::For(engine)),
      _eater(_planner, _finger),
      _dunker(_planner, _gesture) {
  _levelCompleted =
      game::LevelBehaviour::Completed.Add([this](bool success) { OnLevelCompleted(success); });
  // A new game forgets the last level's contest and timestamps, and the zeroed lookup time lets
  // the next Act search at once. _loadScale is left alone, since it carries what was learnt.
  _gameStarted = game::InGameController::GameStarted.Add([this] {
    _lifting = false;
    _startPressedAt = -1;
    _confirmedAt = -1;
    _contest = Contest::Unknown;
    _nextContestLookup = 0;
    _dunker.Stop();
  });
}

AutoplayBot::~AutoplayBot() = default;

// The early returns keep the order of priority: a held plate is steered before anything else, and
// while a gesture plays neither hints nor screens are looked at.
void AutoplayBot::Act() {
  if (_plateDrag.active) {
    StepPlateDrag();
    return;
  }
  if (_gesture.PlayFrame(_finger))
    return;
  if (_contest == Contest::Unknown)
    _contest = FindContest();
  WatchTapHint();
  WatchHoldHint();
  auto* popup = ActiveView<game::CharCustomizationPopUp>(framework::Nav::Popup());
  auto* overlay = ActiveView<game::WeightSelectionOverlay>(framework::Nav::Overlay());
  auto* panel = ActiveView<game::GameOverPanel>(framework::Nav::Panel());
  // The popup wins over the overlay, and the overlay over the panel. The dunk timing popup is none
  // of these types, so it leaves the screen at None and PlayContest can reach Dunk.
  const Screen screen = popup     ? Screen::Customization
                        : overlay ? Screen::WeightSelection
                        : panel   ? Screen::GameOver
                                  : Screen::None;
  if (screen != Screen::None && _eater.active()) {
    _eater.Stop();  // the finger lifts before it touches the screen shown
    return;
  }
  // Going back to None counts as a change as well: it clears the _done left by the confirmed
  // screen, which would otherwise hold back PlayContest.
  if (screen != _screen)
    BeginScreen(screen);
  if (Waiting() || _done)
    return;
  switch (screen) {
    case Screen::Customization:
      Customize(*popup);
      break;
    case Screen::WeightSelection:
      LoadBar(*overlay);
      break;
    case Screen::GameOver:
      Claim(*panel);
      break;
    case Screen::None:
      PlayContest();
      break;
  }
}

void AutoplayBot::PlayContest() {
  switch (_contest) {
    case Contest::Lifting:
      // _lifting is set by WatchTapHint and cleared when the level completes, so there are no taps
      // before the cue.
      if (_lifting)
        Lift();
      break;
    case Contest::Eating:
      Eat();
      break;
    case Contest::SlamDunk:
      Dunk();
      break;
    case Contest::Unknown:
      break;
  }
}

void AutoplayBot::BeginScreen(Screen screen) {
  _screen = screen;
  _done = false;
  _planned = false;
  _settling = {};
  _slider = 0;
  _sliderAttempts = 0;
  _targetLoad = 0;
  // -1 means that no plate drag is waiting for its result.
  _loadBefore = -1;
  _failedDrags = 0;
  // Only a real screen gets a reaction delay; the contests time their own first move.
  if (screen != Screen::None)
    WaitSeconds(_planner.ReactionDelay());
}

// Where the contests' taps and holds land: about the middle of the screen.
engine::Vector2 AutoplayBot::CentreTapPoint() {
  return BotScreen::ScreenCenter() + engine::Vector2(_planner.Jitter(), _planner.Jitter()) * 3.0f;
}

bool AutoplayBot::Waiting() const {
  return Now() < _waitUntil;
}

void AutoplayBot::WaitSeconds(float seconds) {
  _waitUntil = Now() + double(seconds);
}

// Called each frame until it returns true, after which the caller sets _done so that the button is
// not pressed twice. True means that the tap is queued; it plays in later frames.
bool AutoplayBot::PressWhenReady(engine::Button* button) {
  engine::Rect rect;
  if (!button || !button->IsInteractable() || !BotScreen::Rect(*button, rect)) {
    // A button that is missing, disabled or without a rectangle must settle from the beginning
    // once it is back.
    _settling = {};
    return false;
  }
  if (!_settling.Update(button, rect))
    return false;
  const engine::Vector2 point = rect.center() + engine::Vector2(_planner.Jitter(), 0) * 0.2f;
  // When something covers the point the settled count is kept, so the next frame tries again at
  // once with a new jitter.
  if (!BotScreen::Touches(point, button->gameObject()))
    return false;
  _gesture.Tap(point);
  ++_counts.buttonPresses;
  return true;
}

// Customization: each slider in turn to the planned body, then confirm.
void AutoplayBot::Customize(game::CharCustomizationPopUp& popup) {
  // The order must match that of targets below, as _slider indexes both.
  engine::Slider* sliders[] = {popup.FatFitSlider(), popup.ArmLenghtSlider(),
                               popup.LegLenghtSlider()};
  if (!_planned) {
    if (_contest == Contest::Unknown) {
      // FindContest answers Unknown until its next lookup time, so the limit is lifted for this
      // one call.
      _nextContestLookup = 0;  // the body depends on it: look now
      _contest = FindContest();
    }
    _body = _planner.ChooseBody(popup.PointsToCustomization(), _contest);
    _planned = true;
  }
  const float targets[] = {_body.fatFit, _body.arm, _body.leg};
  while (_slider < 3) {
    engine::Slider* slider = sliders[_slider];
    // With a target of 0.5, a slider at 0.52 is near enough and one at 0.55 is dragged again.
    // After four drags it is left where it is, so a slider that cannot reach its target does not
    // block the confirm button.
    if (slider && _sliderAttempts < MaxSliderAttempts &&
        std::abs(slider->value() - targets[_slider]) > SliderTolerance) {
      // A refused drag costs no attempt, so the frames spent waiting for the slider to settle do
      // not use them up.
      if (DragSlider(*slider, targets[_slider]))
        ++_sliderAttempts;
      return;
    }
    ++_slider;
    _sliderAttempts = 0;
  }
  if (PressWhenReady(popup.ConfirmButton())) {
    _done = true;
    // This moment starts the fallback timers of both the eating hint and the dunk tap.
    _confirmedAt = Now();
    if (_contest == Contest::SlamDunk)
      _dunker.Start(CentreTapPoint(), _confirmedAt);
  }
}

bool AutoplayBot::DragSlider(engine::Slider& slider, float target) {
  engine::Rect rect;
  if (!slider.IsInteractable() || !BotScreen::Rect(slider, rect) ||
      !_settling.Update(&slider, rect))
    return false;
  engine::Vector2 from;
  // The drag starts at the handle's real centre; the point computed from the value serves only
  // when the handle gives none.
  if (!(slider.handleRect() && BotScreen::Center(*slider.handleRect(), from)) &&
      !SliderPoint(slider, slider.value(), from))
    return false;
  const float clamped = std::clamp(target, slider.minValue(), slider.maxValue());
  engine::Vector2 to;
  // Only the starting point has to be on the slider.
  if (!SliderPoint(slider, clamped, to) || !BotScreen::Touches(from, slider.gameObject()))
    return false;
  // The handle keeps the offset of the press: moving the finger by (to - handle) lands there.
  _gesture.Drag(from, to, _planner.DragFrames(), 2);
  _gesture.Wait(2);
  // The slider must settle afresh before Customize can correct it with another drag.
  _settling = {};
  ++_counts.sliderDrags;
  return true;
}

// Weight selection: plates onto the player's bar until the planned load, then start.
void AutoplayBot::LoadBar(game::WeightSelectionOverlay& overlay) {
  if (!_planned) {
    const float planned = float(_planner.ChooseLoad(overlay.MaxWeight())) * _loadScale;
    // The inner max keeps the upper bound at 1 or more, as std::clamp needs bounds in order. A
    // plan of 60 at a scale of 0.8 gives 48, cut to the overlay's maximum if that is lower.
    _targetLoad = std::clamp(int(std::lround(planned)), 1, std::max(overlay.MaxWeight(), 1));
    _planned = true;
  }
  game::BarbellController* bar = overlay.PlayerBarbell();
  // The result of the last drag is read here, after its release and wait: an unchanged total is a
  // failure, another total a placed plate. Failures add up over the whole screen, and the fourth
  // ends the loading.
  if (bar && _loadBefore >= 0) {
    if (bar->TotalWeight() == _loadBefore) {
      ++_failedDrags;
    } else {
      ++_counts.platesPlaced;
    }
    _loadBefore = -1;
  }
  const bool loading =
      bar && int(bar->Weights().size()) < bar->MaxWeightCount() && _failedDrags < MaxFailedDrags;
  // False also when no free plate fits the rest, and the bot then starts with what is on the bar.
  if (loading && StartPlateDrag(*bar, _targetLoad - bar->TotalWeight()))
    return;
  if (PressWhenReady(overlay.StartButton())) {
    _done = true;
    _startPressedAt = Now();
  }
}

// Presses the plate directly through _finger, not through _gesture, and leaves it held; the
// following frames go to StepPlateDrag. Nothing is changed unless both a plate and a sleeve are
// found.
bool AutoplayBot::StartPlateDrag(game::BarbellController& bar, int remaining) {
  engine::Vector2 from;
  game::WeightPlateBehaviour* plate = ChoosePlate(remaining, from);
  engine::Vector3 goal;
  game::BarbellWeightTrigger* sleeve = plate ? ChooseSleeve(bar, goal) : nullptr;
  if (!sleeve)
    return false;
  _loadBefore = bar.TotalWeight();
  _plateDrag = {plate, sleeve, goal, {_planner.Jitter(), _planner.Jitter()}, 0, 0, true};
  _finger.Press(from);
  ++_counts.plateDrags;
  return true;
}

// Picks at random among this bar's sleeves that have a visible point, drawing from the same
// _random as the planner. A change in the number of draws here therefore shifts the bot's later
// choices for a given seed.
game::BarbellWeightTrigger* AutoplayBot::ChooseSleeve(const game::BarbellController& bar,
                                                      engine::Vector3& goal) {
  std::vector<std::pair<game::BarbellWeightTrigger*, engine::Vector3>> sleeves;
  for (game::BarbellWeightTrigger* trigger :
       engine::Object::FindObjectsOfType<game::BarbellWeightTrigger>()) {
    engine::Vector3 point;
    if (trigger->Barbell() == &bar && VisiblePointOf(*trigger, bar, point))
      sleeves.emplace_back(trigger, point);
  }
  if (sleeves.empty())
    return nullptr;
  const auto& chosen = sleeves[size_t(_random.Range(0, int(sleeves.size())))];
  goal = chosen.second;
  return chosen.first;
}

// One frame of steering: first onto the sleeve on the screen at the plate's depth, then in depth
// with one-pixel vertical nudges (each moves the plate by the same depth step, whatever its
// length), then a short rest inside the volume and the release.
void AutoplayBot::StepPlateDrag() {
  game::WeightPlateBehaviour* plate = _plateDrag.plate.get();
  game::BarbellWeightTrigger* sleeve = _plateDrag.sleeve.get();
  // The limit ends a drag that never arrives, so that it is counted as failed instead of holding
  // the finger down for good.
  if (!plate || !sleeve || ++_plateDrag.frames > MaxPlateDragFrames) {
    EndPlateDrag();
    return;
  }
  if (sleeve->CurrentPlate() == plate) {
    // The finger stays still during these frames, and the third one releases the plate.
    if (++_plateDrag.inside >= RestFramesInSleeve)
      EndPlateDrag();
    return;
  }
  const engine::Vector3 at = plate->transform().position();
  const engine::Vector3 goal = _plateDrag.goal;
  engine::Vector2 aim;
  // At the plate's depth the sleeve may lie just off the screen: the finger stays on it.
  if (!BotScreen::ProjectAnywhere({goal.x, goal.y, at.z}, aim)) {
    EndPlateDrag();
    return;
  }
  // The sloppiness is added before the clamp, so it cannot push the finger over the margin.
  aim = BotScreen::ClampOnScreen(aim + _plateDrag.aim, ScreenMargin);
  const engine::Vector2 offset = aim - _finger.position();
  // At a skill of 0.5 this is 60 * 0.7 = 42 pixels per frame, at a skill of 1 the full 60.
  const float reach = MaxPixelsPerFrame * (0.4f + 0.6f * _planner.skill());
  engine::Vector2 step = glm::length(offset) > reach ? glm::normalize(offset) * reach : offset;
  const float depthError = goal.z - at.z;
  // The nudges drift off the aim. If it holds still, five of them bring the finger 5 pixels away,
  // past the 4 allowed, and one longer step then brings it back at the cost of a single depth
  // step.
  if (glm::length(offset) <= SteadyPixels) {
    // On target in the plane: only depth is left (the trigger reports the plate next step).
    if (std::abs(depthError) < DepthTolerance)
      return;
    step = {0, depthError > 0 ? 1.0f : -1.0f};
  } else if (_plateDrag.frames == 1 && glm::length(step) < FirstMovePixels) {
    // A drag is recognized only a few pixels from the press.
    step = glm::length(offset) > 0 ? glm::normalize(offset) * FirstMovePixels
                                   : engine::Vector2(FirstMovePixels, 0);
  }
  _finger.MoveTo(_finger.position() + step);
}

// Success, timeout and a lost target all end here. _loadBefore stays set, so LoadBar judges the
// result by weight once the queued wait is over.
void AutoplayBot::EndPlateDrag() {
  _finger.Release();
  _plateDrag = {};
  _gesture.Wait(AfterPlateFrames);
}

// The heaviest free plate whose pair still fits the remaining load, where a finger can press it.
game::WeightPlateBehaviour* AutoplayBot::ChoosePlate(int remaining, engine::Vector2& point) {
  game::WeightPlateBehaviour* best = nullptr;
  for (game::WeightPlateBehaviour* plate :
       engine::Object::FindObjectsOfType<game::WeightPlateBehaviour>()) {
    // Weights count twice because plates go on in pairs: with 50 remaining, a plate of 25 fits and
    // one of 30 does not.
    if (!plate->IsSelectable() || plate->AddedToBar() || 2 * plate->Weight() > remaining)
      continue;
    // On equal weights the first one found stays. This test comes before the screen checks, so
    // plates that could not win are not projected.
    if (best && plate->Weight() <= best->Weight())
      continue;
    engine::Vector2 screen;
    if (!BotScreen::Project(plate->transform().position(), screen) ||
        !BotScreen::TouchesComponent<game::InputController>(screen))
      continue;
    best = plate;
    point = screen;
  }
  return best;
}

void AutoplayBot::Lift() {
  if (Now() < _nextTap)
    return;
  const engine::Vector2 point = CentreTapPoint();
  _gesture.Tap(point);
  ++_counts.taps;
  _nextTap = Now() + double(_planner.NextTapInterval());
}

void AutoplayBot::Eat() {
  if (!_eater.active())
    return;
  // The view stays empty when the contest or its eater is gone, which makes BotEater stop and lift
  // the finger.
  std::optional<EaterView> view;
  const game::EatingGameController* contest = _eatingContest.get();
  if (const game::EatingAnimController* eater = contest ? contest->PlayerEater() : nullptr)
    view = EaterView{eater->StomachFill(), eater->Bites(),
                     eater->IsFoodOnHand() || eater->IsDrinking(),
                     eater->Fainted() || eater->IsGameEnded() || contest->Ended()};
  _eater.Act(view, Now());
}

void AutoplayBot::Dunk() {
  if (!_dunker.active())
    return;
  // An empty view is normal here during the run; BotDunker waits through it and taps blind only
  // after its own time limit.
  std::optional<TimingView> view;
  if (const auto* timing = ActiveView<game::BasketballGamePopUp>(framework::Nav::Popup()))
    view = TimingView{timing->PinValue(), timing->GreenZoneMin(), timing->GreenZoneMax(),
                      timing->IsPinMoving()};
  if (_dunker.Act(view, Now()))
    ++_counts.dunkTaps;
}

void AutoplayBot::Claim(game::GameOverPanel& panel) {
  if (PressWhenReady(panel.ClaimButton()))
    _done = true;
}

// The contest of the level now, looked up at most twice a second while there is none.
Contest AutoplayBot::FindContest() {
  // Unknown can also mean that it is too early to look again; Act keeps asking while _contest is
  // Unknown.
  if (Now() < _nextContestLookup)
    return Contest::Unknown;
  _nextContestLookup = Now() + 0.5;
  const game::LevelBehaviour* level = ContestScene::CurrentLevel();
  return level ? ContestScene::Of(*level) : Contest::Unknown;
}

// The "Tap to Lift" hint is the cue to start tapping, after a reaction delay.
void AutoplayBot::WatchTapHint() {
  if (_lifting || _contest != Contest::Lifting)
    return;
  game::TutorialController* tutorials = _tutorials.get();
  const bool hint = tutorials && dynamic_cast<game::TapTutorial*>(tutorials->activeTutorial());
  // Without a hint a player starts tapping once the lifters have had time to get ready.
  const bool ready = _startPressedAt >= 0 && Now() > _startPressedAt + TapWithoutHintAfter;
  // The timed path needs a start button pressed by LoadBar; without that press only the hint can
  // begin the taps.
  if (hint || ready) {
    _lifting = true;
    _nextTap = Now() + double(_planner.ReactionDelay());
  }
}

// The "Hold to Eat" hint (or, without one, the time the fade takes) is the cue to eat.
void AutoplayBot::WatchHoldHint() {
  // A confirm time of -1 means not confirmed yet or already used, so one confirm leads to one
  // play.
  if (_contest != Contest::Eating || _confirmedAt < 0 || _eater.active() || _finger.isDown())
    return;
  game::TutorialController* tutorials = _tutorials.get();
  const bool hint = tutorials && dynamic_cast<game::HoldTutorial*>(tutorials->activeTutorial());
  if (!hint && Now() < _confirmedAt + HoldWithoutHintAfter)
    return;
  const game::LevelBehaviour* level = ContestScene::CurrentLevel();
  auto* contest =
      level ? level->gameObject().GetComponentInChildren<game::EatingGameController>() : nullptr;
  const game::EatingAnimController* eater = contest ? contest->PlayerEater() : nullptr;
  if (!eater || contest->Ended())
    return;
  // Eat reads the eater through this reference, so it has to be set before the play starts.
  _eatingContest = contest;
  const engine::Vector2 point = CentreTapPoint();
  _eater.Start({eater->StomachFill(), eater->Bites(), false, false}, point, Now());
  _confirmedAt = -1;  // one eating play per level
}

void AutoplayBot::OnLevelCompleted(bool success) {
  // The eater is not stopped here; its view reports the end of the contest and it lifts the finger
  // itself.
  _dunker.Stop();
  _lifting = false;
  _startPressedAt = -1;
  if (_contest == Contest::Lifting)
    Learn(success);
}

// A dropped bar was too heavy; a lift that lost was outweighed by the rival's bar; a won level
// brings the load back towards the plan.
void AutoplayBot::Learn(bool success) {
  if (success) {
    // Either side moves towards 1 without crossing it: 0.8 becomes 0.84, while 1.2 becomes about
    // 1.09 and then 1.
    _loadScale =
        _loadScale < 1 ? std::min(1.0f, _loadScale * 1.05f) : std::max(1.0f, _loadScale / 1.1f);
    return;
  }
  const game::LevelBehaviour* level = ContestScene::CurrentLevel();
  const auto* match =
      level ? level->gameObject().GetComponentInChildren<game::WeightLiftGameController>(true)
            : nullptr;
  const bool outweighed =
      match && match->PlayerStatus() == game::WeightLiftGameController::Status::LIFTED;
  // The scale stays within 0.3 and 1.5: three outweighed losses from 1 give 1.2, 1.44 and then 1.5
  // instead of 1.73. A missing match counts as a drop and lightens the load.
  _loadScale =
      outweighed ? std::min(MaxLoadScale, _loadScale * 1.2f) : std::max(0.3f, _loadScale * 0.8f);
}

}  // namespace app
