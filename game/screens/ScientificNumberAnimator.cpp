/*
 * Moves Value toward a target in a coroutine hosted by the text and writes each step through
 * Formatter and SetText. UpdateValue queues its callback, stops the running count and either
 * starts UpdateRoutine or goes straight to Finish. Both ways end in Finish, which sets the exact
 * target and raises UpdateComplete.
 */
#include "game/screens/ScientificNumberAnimator.h"

#include <utility>

#include "engine/time/Time.h"
#include "game/screens/Extensions.h"

namespace game {

const ScientificFloatFormatter ScientificNumberAnimator::DefaultFormatter =
    [](const ScientificFloat& value) { return Extensions::Beautify(value, 2); };

ScientificNumberAnimator::ScientificNumberAnimator(engine::Text& text, const ScientificFloat& value,
                                                   ScientificFloatFormatter formatter)
    : Behaviour(text), Value(value) {
  // The lambda keeps `this`, so the animator must stay at one address, as the deleted copy
  // operations ensure. It is set before SetFormat, whose Show would otherwise write nothing.
  SetText = [this](const std::string& shown) {
    if (engine::Text* label = Behaviour.get())
      label->SetText(shown);
  };
  SetFormat(formatter ? std::move(formatter) : DefaultFormatter);
}

ScientificNumberAnimator::~ScientificNumberAnimator() {
  StopUpdate();
}

void ScientificNumberAnimator::SetFormat(ScientificFloatFormatter formatter) {
  Formatter = std::move(formatter);
  Show();
}

void ScientificNumberAnimator::UpdateValue(const ScientificFloat& to, float timer,
                                           std::function<void()> onComplete) {
  // Measured from the value reached so far, so a call made during a count goes on from there.
  const ScientificFloat difference = to - Value;
  UpdateComplete.AddOnce([onComplete = std::move(onComplete)] {
    if (onComplete)
      onComplete();
  });
  StopUpdate();
  engine::Text* host = Behaviour.get();
  if (!host || !host->gameObject().activeInHierarchy()) {
    Finish(to);
    return;
  }
  _updateRoutine = host->StartCoroutine(UpdateRoutine(to, difference, timer));
}

void ScientificNumberAnimator::Dispose() {
  // Value stays where the count had got to; only Finish moves it to the target.
  StopUpdate();
  UpdateComplete.Invoke();
}

engine::Routine ScientificNumberAnimator::UpdateRoutine(ScientificFloat to,
                                                        ScientificFloat difference, float timer) {
  const ScientificFloat total(timer);
  float remaining = timer;
  // A timer of zero or less skips the loop, so a zero total never becomes a divisor.
  while (remaining > 0) {
    co_yield nullptr;
    const float frameTime = engine::Time::deltaTime();
    remaining -= frameTime;
    // Counting 100 to 200 over 2 s, a 0.5 s frame adds 100 x 0.5 / 2 = 25. Plain assignment raises
    // no PropertyChanged.
    Value = Value + difference * ScientificFloat(frameTime) / total;
    Show();
  }
  // The last frame can overshoot: with a 1 s timer and 0.4 s frames, three steps add 1.2 times the
  // difference.
  Finish(to);
}

void ScientificNumberAnimator::StopUpdate() {
  if (!_updateRoutine)
    return;
  if (engine::Text* host = Behaviour.get())
    host->StopCoroutine(_updateRoutine);
  _updateRoutine = {};
}

void ScientificNumberAnimator::Show() {
  if (SetText && Formatter)
    SetText(Formatter(Value));
}

void ScientificNumberAnimator::Finish(const ScientificFloat& to) {
  Value.SetPrefix(to.Prefix());
  Value.SetPower(to.Power());
  Show();
  // Cleared before raising: a handler may start the next count.
  _updateRoutine = {};
  UpdateComplete.Invoke();
}

}  // namespace game
