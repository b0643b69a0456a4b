/*
 * Turns level reports and run totals into single lines of text. LevelReport::ToLine lays out the
 * fields common to all contests and takes the middle part from ContestFigures, which switches on
 * the contest and leaves the faint and dunk wording to local helpers. Formatting only reads the
 * reports.
 */
#include "app/headless/LevelReport.h"

#include <fmt/format.h>

#include <cmath>

namespace app {

namespace {

// Rounded to 2 decimals without a "-0.00".
float Cents(float value) {
  // For 0.756 this rounds 75.6 to 76 and gives 0.76. For -0.004 it rounds -0.4 to negative zero,
  // which compares equal to 0 and is replaced by plain 0 below.
  const float rounded = std::round(value * 100) / 100;
  return rounded == 0 ? 0.0f : rounded;
}

std::string Body(const char* who, const BodyFigures& body) {
  return fmt::format("{}(fatfit {:.2f} arm {:.2f} leg {:.2f})", who, Cents(body.fatFit),
                     Cents(body.arm), Cents(body.leg));
}

const char* WhoFainted(const EatingFigures& eating) {
  if (eating.playerFainted)
    return eating.rivalFainted ? "both" : "player";
  return eating.rivalFainted ? "rival" : "none";
}

std::string Dunk(const DunkFigures& dunk) {
  const std::string pin = dunk.pin ? fmt::format("{:.2f}", Cents(*dunk.pin)) : "none";
  // zoneMin alone decides whether a zone is printed; zoneMax is a plain float whose 0 would
  // otherwise look like a real bound.
  const std::string zone =
      dunk.zoneMin ? fmt::format("({:.2f}, {:.2f})", Cents(*dunk.zoneMin), Cents(dunk.zoneMax))
                   : "none";
  return fmt::format("pin {} zone {} player {}", pin, zone, dunk.dunked ? "dunked" : "fell");
}

}  // namespace

const char* ToString(Contest contest) {
  switch (contest) {
    case Contest::Lifting:
      return "lifting";
    case Contest::Eating:
      return "eating";
    case Contest::SlamDunk:
      return "slamdunk";
    case Contest::Unknown:
      break;
  }
  return "unknown";
}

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

std::string LevelReport::ContestFigures() const {
  switch (contest) {
    case Contest::Lifting:
      return fmt::format("bars {}/{} player {} rival {}", playerBar, rivalBar, ToString(playerLift),
                         ToString(rivalLift));
    case Contest::Eating:
      return fmt::format("bites {}/{} fainted {}", eating.playerBites, eating.rivalBites,
                         WhoFainted(eating));
    case Contest::SlamDunk:
      return Dunk(dunk);
    case Contest::Unknown:
      break;
  }
  return "";
}

std::string LevelReport::ToLine() const {
  const std::string figures = ContestFigures();
  // The three adjacent placeholders are result, separator and figures. The separator is empty when
  // there are no figures, so an Unknown contest prints "won coins" with one space, not two.
  return fmt::format("level {} {} {} {} {} {}{}{} coins {} wallet {} league {} {} {:.2f}s", level,
                     levelName, ToString(contest), Body("player", player), Body("rival", rival),
                     won ? "won" : "lost", figures.empty() ? "" : " ", figures, coins, wallet,
                     league, place, gameSeconds);
}

std::string RunSummary::ToLine() const {
  return fmt::format(
      "summary levels {} won {} lost {} coins {} final-level {} league {} {} game {:.2f}s wall "
      "{:.2f}s",
      levels, won, lost, coins, finalLevel, league, place, gameSeconds, wallSeconds);
}

}  // namespace app
