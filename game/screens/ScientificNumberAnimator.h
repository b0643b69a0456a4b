#pragma once
// ScientificNumberAnimator: counts a text label from one large number to another over time.
//
// Rules:
// - The text hosts the counting routine and receives every string (SetText); the formatter is
//   the given one or DefaultFormatter (Beautify with 2 decimals). Construction shows the value.
// - UpdateValue(to, timer, onComplete): each frame after the call adds difference x frame time
//   / timer to Value and shows it; once `timer` seconds of game time have passed Value takes
//   to's prefix and power exactly, is shown, and UpdateComplete is raised. onComplete is a
//   one-shot UpdateComplete handler: a newer UpdateValue stops the running count but leaves
//   earlier handlers waiting, so they run at the next completion.
// - Dispose stops the count and raises UpdateComplete (every pending handler runs once). The
//   destructor only stops the count; it raises nothing.
// - A destroyed text ends the count with it; an UpdateValue without a live, active text jumps to
//   `to` and completes at once.
#include <functional>
#include <string>

#include "engine/core/OwnedEvent.h"
#include "engine/core/Ref.h"
#include "engine/routines/Routine.h"
#include "engine/ui/Text.h"
#include "game/screens/ScientificFloat.h"
#include "game/screens/ScientificFloatFormatter.h"

namespace game {

class ScientificNumberAnimator {
 public:
  static const ScientificFloatFormatter DefaultFormatter;

  ScientificNumberAnimator(engine::Text& text, const ScientificFloat& value,
                           ScientificFloatFormatter formatter = nullptr);
  ~ScientificNumberAnimator();
  ScientificNumberAnimator(const ScientificNumberAnimator&) = delete;
  ScientificNumberAnimator& operator=(const ScientificNumberAnimator&) = delete;

  engine::Ref<engine::Text> Behaviour;
  ScientificFloatFormatter Formatter;
  std::function<void(const std::string&)> SetText;
  ScientificFloat Value;
  engine::OwnedEvent<ScientificNumberAnimator> UpdateComplete;

  void SetFormat(ScientificFloatFormatter formatter);
  const ScientificFloat& GetValue() const { return Value; }
  void UpdateValue(const ScientificFloat& to, float timer, std::function<void()> onComplete);
  void Dispose();

 private:
  engine::Routine UpdateRoutine(ScientificFloat to, ScientificFloat difference, float timer);
  void StopUpdate();
  void Show();
  void Finish(const ScientificFloat& to);

  engine::Coroutine _updateRoutine;
};

}  // namespace game
