#include "app/headless/BotPlanner.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace app {

namespace {

float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}

}  // namespace

BotPlanner::BotPlanner(BotRandom& random, float skill)
    : _random(random), _skill(std::clamp(skill, 0.0f, 1.0f)) {}

BodyFigures BotPlanner::ChooseBody(int budget, Contest contest) {
  const float insight = _skill * _random.Range(0.7f, 1.0f);
  float factors[3] = {_random.Range(-1.0f, 1.0f), _random.Range(-1.0f, 1.0f),
                      _random.Range(-1.0f, 1.0f)};
  // The best value of each factor the contest uses. Lifting: fitness pushes the bar up and
  // raises the bearable load, short limbs shorten the lift. Eating: the fattest body digests
  // fastest. Slam dunk: the longest legs give the most green sticks.
  std::optional<float> best[3];
  switch (contest) {
    case Contest::Eating:
      best[0] = -1.0f;
      break;
    case Contest::SlamDunk:
      best[2] = 1.0f;
      break;
    case Contest::Lifting:
    case Contest::Unknown:
      best[0] = 1.0f;
      best[1] = -1.0f;
      best[2] = -1.0f;
      break;
  }
  float used = 0;
  float unused = 0;
  for (int i = 0; i < 3; ++i) {
    if (best[i])
      factors[i] = Lerp(factors[i], *best[i], insight);
    (best[i] ? used : unused) += std::abs(factors[i]);
  }
  const float allowed = std::max(0.0f, float(budget) - 0.05f);
  if (used + unused > allowed) {
    // The unused factors give way first; when the used ones alone are over, all shrink alike.
    const bool usedFit = used <= allowed && unused > 0;
    const float scaleUnused = usedFit ? (allowed - used) / unused : allowed / (used + unused);
    const float scaleUsed = usedFit ? 1.0f : scaleUnused;
    for (int i = 0; i < 3; ++i)
      factors[i] *= best[i] ? scaleUsed : scaleUnused;
  }
  return {factors[0], factors[1], factors[2]};
}

EatingMarks BotPlanner::ChooseEatingMarks() {
  // A bite adds a fifth of the stomach: lifting the finger at 0.6 at the latest lets the bite
  // in hand land without fainting. A careless eater lifts it anywhere from far too early to
  // far too late, and waits too little or too long before eating again.
  const float carelessRelease = _random.Range(0.3f, 1.0f);
  const float carefulRelease = _random.Range(0.45f, 0.6f);
  const float carelessResume = _random.Range(0.0f, 0.6f);
  const float carefulResume = _random.Range(0.1f, 0.25f);
  const float release = Lerp(carelessRelease, carefulRelease, _skill);
  const float resume = Lerp(carelessResume, carefulResume, _skill);
  return {release, std::max(0.0f, std::min(resume, release - 0.1f))};
}

DunkAim BotPlanner::ChooseDunkAim() {
  const float anywhere = _random.Range(0.0f, 1.0f);
  const float middle = _random.Range(0.35f, 0.65f);
  const float spread = 0.03f + (1 - _skill) * 0.6f;
  return {Lerp(anywhere, middle, _skill), spread * _random.Range(-1.0f, 1.0f)};
}

int BotPlanner::ChooseLoad(int maxWeight) {
  const float careful = _random.Range(0.55f, 0.8f);
  const float careless = _random.Range(0.2f, 1.1f);
  const float fraction = Lerp(careless, careful, _skill);
  return std::max(1, int(std::lround(fraction * float(std::max(maxWeight, 1)))));
}

float BotPlanner::ReactionDelay() {
  // Drawn in separate statements: the operands of + have no set order of evaluation.
  const float quickest = _random.Range(0.15f, 0.35f);
  return quickest + (1 - _skill) * _random.Range(0.2f, 0.8f);
}

int BotPlanner::DragFrames() {
  return 8 + int(std::lround((1 - _skill) * _random.Range(4.0f, 20.0f)));
}

float BotPlanner::NextTapInterval() {
  const float slack = _random.Range(0.0f, 0.04f);
  float interval = TapCooldown + 0.01f + slack + (1 - _skill) * _random.Range(0.02f, 0.25f);
  // A sloppy finger sometimes pauses.
  if (_random.Chance((1 - _skill) * 0.08f))
    interval += _random.Range(0.3f, 0.9f);
  return interval;
}

float BotPlanner::Jitter() {
  return (2 + (1 - _skill) * 25) * _random.Range(-1.0f, 1.0f);
}

}  // namespace app
