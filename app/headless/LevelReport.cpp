#include "app/headless/LevelReport.h"

#include <fmt/format.h>

#include <cmath>

namespace app {

namespace {

// Rounded to 2 decimals without a "-0.00".
float Cents(float value) {
  const float rounded = std::round(value * 100) / 100;
  return rounded == 0 ? 0.0f : rounded;
}

std::string Body(const char* who, const BodyFigures& body) {
  return fmt::format("{}(fatfit {:.2f} arm {:.2f} leg {:.2f})", who, Cents(body.fatFit),
                     Cents(body.arm), Cents(body.leg));
}

}  // namespace

const char* ToString(LiftOutcome outcome) {
  switch (outcome) {
    case LiftOutcome::Lifted:
      return "lifted";
    case LiftOutcome::Dropped:
      return "dropped";
    case LiftOutcome::None:
      break;
  }
  return "none";
}

std::string LevelReport::ToLine() const {
  return fmt::format(
      "level {} {} {} {} {} {} bars {}/{} player {} rival {} coins {} wallet {} league {} {} "
      "{:.2f}s",
      level, levelName, contest, Body("player", player), Body("rival", rival), won ? "won" : "lost",
      playerBar, rivalBar, ToString(playerLift), ToString(rivalLift), coins, wallet, league, place,
      gameSeconds);
}

std::string RunSummary::ToLine() const {
  return fmt::format(
      "summary levels {} won {} lost {} coins {} final-level {} league {} {} game {:.2f}s wall "
      "{:.2f}s",
      levels, won, lost, coins, finalLevel, league, place, gameSeconds, wallSeconds);
}

}  // namespace app
