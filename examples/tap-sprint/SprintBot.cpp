#include "SprintBot.h"

#include <array>

#include "TapSprint.h"
#include "engine/core/Object.h"
#include "engine/input/PointerInput.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

namespace tapsprint {

SprintBot::SprintBot(engine::Engine& engine, uint32_t seed) : _engine(engine), _pace(seed) {
  _raceEnded = TapSprint::RaceEnded.Add([this](int, int) {
    ++_racesEnded;
    _tapsPerSecond =
        std::array{10.0f, 12.0f, 15.0f}[std::uniform_int_distribution<int>(0, 2)(_pace)];
  });
}

void SprintBot::Act() {
  if (engine::Time::time() < _nextTap)
    return;
  _nextTap = engine::Time::time() + 1.0f / _tapsPerSecond;
  TapSprint* game = engine::Object::FindObjectOfType<TapSprint>();
  engine::Button* button = game ? game->LiveButton() : nullptr;
  auto* rect = button ? button->GetComponent<engine::RectTransform>() : nullptr;
  if (!rect)
    return;
  const engine::Rect area = rect->screenRect();
  const engine::Vector2 centre = area.center();
  // A tap: the finger comes up a frame after it went down (the input queues the two).
  engine::PointerInput& input = engine::PointerInput::For(_engine);
  input.Down(0, centre);
  input.Up(0, centre);
}

}  // namespace tapsprint
