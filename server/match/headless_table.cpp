/*
 * Plays hands with four computer players on a virtual clock and turns each finished hand into one
 * line of text. HeadlessTable fills its GameTable with computer players and drives a Match:
 * playHand deals, repeatedly advances the match and jumps the clock to the hand's next deadline
 * until the hand settles, and gathers the trump, dealer, settlement and any game winner from the
 * events it passes along. describe formats the resulting HandSummary.
 */
#include "match/headless_table.h"

#include <stdexcept>

#include "rules/settlement.h"

namespace quorral::server::game {

namespace {

// A zero delay lets every computer player act at the current virtual instant, so one advance call
// can carry a hand through many moves.
MatchOptions headlessOptions(computer::CallStyle callStyle) {
  MatchOptions options;
  options.computerDelayMs = 0;
  options.callStyle = callStyle;
  return options;
}

// Far more steps than any hand needs: each step either moves the hand on or
// jumps to its next clock.
constexpr int kStepLimit = 10'000;

}  // namespace

std::string describe(const HandSummary& summary) {
  const HandSettled& settled = summary.settled;
  std::string line =
      "hand " + std::to_string(summary.number) + " dealer=" + std::to_string(summary.dealer) +
      " rank=" + std::to_string(summary.rankPlayed) +
      " trump=" + std::to_string(summary.trumpSuit) +
      " attackers=" + std::to_string(settled.attackerPoints) + " (table " +
      std::to_string(settled.tablePoints) + ", kitty " + std::to_string(settled.kittyPoints) + 'x' +
      std::to_string(settled.kittyMultiplier) + ')' +
      (settled.dealerTeamHolds ? " holds" : " takes-over") + " +" + std::to_string(settled.levels) +
      " counters=" + std::to_string(settled.counters) +
      " next-dealer=" + std::to_string(settled.nextDealer) +
      " levels=" + std::to_string(summary.levelsAfter[0]) + '/' +
      std::to_string(summary.levelsAfter[1]);
  // The game-winner suffix appears only on a hand that finished a game.
  if (summary.gameWinner) line += " game-won-by-team=" + std::to_string(*summary.gameWinner);
  return line;
}

HeadlessTable::HeadlessTable(DealSource deals, computer::CallStyle callStyle)
    : match_(table_, std::move(deals), headlessOptions(callStyle)) {
  // table_ is declared before match_, so it exists when match_ binds to it; the seats are filled
  // only afterwards, which startHandIfReady needs to find every seat ready.
  table_.fillWithComputers();
}

HandSummary HeadlessTable::playHand(const Observer& observe) {
  HandSummary summary;
  summary.number = ++hands_;
  // Comparing the total of games won before and after the hand is how a game win by this hand is
  // detected.
  const int gamesBefore = match_.gamesWon(0) + match_.gamesWon(1);
  const auto pass = [&](const std::vector<Outgoing>& events) {
    for (const Outgoing& outgoing : events) {
      if (observe) observe(outgoing);
      // The trump is taken from the start of play and the dealer and scores from the settlement; a
      // hand that never reached those events keeps the summary's defaults.
      if (const auto* started = std::get_if<PlayStarted>(&outgoing.event)) {
        summary.rankPlayed = started->trump.rankPlayed;
        summary.trumpSuit = started->trump.trumpSuit;
      }
      if (const auto* settled = std::get_if<HandSettled>(&outgoing.event)) {
        summary.dealer = settled->dealer;
        summary.settled = *settled;
      }
    }
  };
  pass(match_.startHandIfReady(now_));
  // With computers in every seat a deal is expected at once; anything else would leave the loop
  // below with nothing to play.
  if (!match_.handRunning()) throw std::logic_error("the headless table could not deal");
  for (int step = 0; step < kStepLimit && match_.handRunning(); ++step) {
    pass(match_.advance(now_));
    if (!match_.handRunning()) break;
    // Nobody had anything left to do: let the hand's clock decide.
    const std::int64_t deadline = match_.hand()->deadline();
    // The clock never stands still: at now 500 with a deadline of 300 it moves to 501, so each
    // step either reaches a deadline or moves time on.
    now_ = deadline > now_ ? deadline : now_ + 1;
  }
  // Reaching kStepLimit with the hand still running is treated as a fault, not an endless loop.
  if (match_.handRunning()) throw std::logic_error("a headless hand did not finish");
  summary.levelsAfter = table_.levels();
  if (match_.gamesWon(0) + match_.gamesWon(1) > gamesBefore)
    // Levels only grow for the team that deals next.
    summary.gameWinner = rules::teamOf(summary.settled.nextDealer);
  return summary;
}

}  // namespace quorral::server::game
