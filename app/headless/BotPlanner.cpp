#include "app/headless/BotPlanner.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}

}  // namespace

BotPlanner::BotPlanner(BotRandom& random, float skill)
    : _random(random), _skill(std::clamp(skill, 0.0f, 1.0f)) {}

BodyFigures BotPlanner::ChooseBody(int budget) {
  // Fitness pushes the bar up and raises the bearable load; short limbs shorten the lift.
  const BodyFigures best{1, -1, -1};
  const float insight = _skill * _random.Range(0.7f, 1.0f);
  BodyFigures body{Lerp(_random.Range(-1.0f, 1.0f), best.fatFit, insight),
                   Lerp(_random.Range(-1.0f, 1.0f), best.arm, insight),
                   Lerp(_random.Range(-1.0f, 1.0f), best.leg, insight)};
  const float allowed = std::max(0.0f, float(budget) - 0.05f);
  const float total = std::abs(body.fatFit) + std::abs(body.arm) + std::abs(body.leg);
  if (total > allowed) {
    const float scale = allowed / total;
    body = {body.fatFit * scale, body.arm * scale, body.leg * scale};
  }
  return body;
}

int BotPlanner::ChooseLoad(int maxWeight) {
  const float careful = _random.Range(0.55f, 0.8f);
  const float careless = _random.Range(0.2f, 1.1f);
  const float fraction = Lerp(careless, careful, _skill);
  return std::max(1, int(std::lround(fraction * float(std::max(maxWeight, 1)))));
}

float BotPlanner::ReactionDelay() {
  return _random.Range(0.15f, 0.35f) + (1 - _skill) * _random.Range(0.2f, 0.8f);
}

int BotPlanner::DragFrames() {
  return 8 + int(std::lround((1 - _skill) * _random.Range(4.0f, 20.0f)));
}

float BotPlanner::NextTapInterval() {
  float interval =
      TapCooldown + 0.01f + _random.Range(0.0f, 0.04f) + (1 - _skill) * _random.Range(0.05f, 0.45f);
  // A sloppy finger sometimes pauses.
  if (_random.Chance((1 - _skill) * 0.12f))
    interval += _random.Range(0.4f, 1.2f);
  return interval;
}

float BotPlanner::Jitter() {
  return (2 + (1 - _skill) * 25) * _random.Range(-1.0f, 1.0f);
}

}  // namespace app
