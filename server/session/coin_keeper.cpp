#include "session/coin_keeper.h"

#include <algorithm>

#include "rules/settlement.h"
#include "wire/hand_messages.h"
#include "wire/layout.h"
#include "wire/table_messages.h"

namespace quorral::server::session {

namespace {

// The most levels one hand can give: the attackers take every point and the
// kitty holds the most it can (60: six tens and kings), quadrupled.
constexpr int kMostKittyPoints = 60;
int mostLevelsInAHand() {
  return rules::scoreHand(100 - kMostKittyPoints + rules::kittyBonus(kMostKittyPoints, 2)).levels;
}

}  // namespace

void CoinKeeper::settleSeats(const game::HandSettled& settled) {
  const rules::HandCoins coins = rules::handCoins(state_.options.stake, settled.levels);
  const int winners = rules::teamOf(settled.nextDealer);
  // The people's part goes to the book, kept whole before any client hears
  // of the hand; computer players' coins are the table's own.
  std::vector<PersonSettlement> people;
  std::vector<int> peopleSeats;
  std::int64_t tax = 0;
  for (int seat = 0; seat < table::kSeatCount; ++seat) {
    const auto index = static_cast<std::size_t>(seat);
    table::PlayerProfile& profile = state_.profiles[index];
    const bool won = rules::teamOf(seat) == winners;
    const std::int64_t change = won ? coins.afterTax : -coins.perPlayer;
    if (state_.persons[index]) {
      people.push_back(
          {profile.account, profile.coins, change, won ? settled.levels : -settled.levels, won});
      peopleSeats.push_back(seat);
      if (won) tax += coins.perPlayer - coins.afterTax;
    } else {
      profile.coins = std::max<std::int64_t>(0, profile.coins + change);
    }
  }
  if (!people.empty()) {
    const std::vector<std::int64_t> after = state_.book->settle(++handsSettled_, people, tax);
    for (std::size_t i = 0; i < peopleSeats.size() && i < after.size(); ++i)
      state_.profiles[static_cast<std::size_t>(peopleSeats[i])].coins = after[i];
  }
  for (int seat = 0; seat < table::kSeatCount; ++seat) {
    const std::optional<Person>& person = state_.persons[static_cast<std::size_t>(seat)];
    if (!person || !person->quit) continue;
    // The others cleared the seat when they heard of the quit and never
    // saw the computer player: the seat is simply empty now. The hand
    // counts for the person who left it, as the stand-in finished it:
    // leaving does not dodge a losing hand.
    rememberCoins(seat);
    state_.table.leave(seat);
    state_.profiles[static_cast<std::size_t>(seat)] = {};
    state_.persons[static_cast<std::size_t>(seat)].reset();
    state_.match.setStandIn(seat, false);
    state_.trace("seat=" + seatText(seat) + " free: the computer player finished the hand");
  }
  // Someone who sat down again during the hand was not shown to the others
  // then (a player sitting down resets a client's table): now they are.
  for (auto& [id, connection] : state_.connections)
    if (connection.seat && !connection.closing && !connection.catchUpUntil)
      news_.tellSeatChanges(id, connection, false);
}

void CoinKeeper::rememberCoins(int seat) {
  const auto index = static_cast<std::size_t>(seat);
  if (const std::optional<Person>& person = state_.persons[index])
    state_.book->standUp(person->loginName, person->verification, state_.profiles[index]);
}

bool CoinKeeper::sendAwayShortOfCoins() {
  const std::int64_t cost = state_.options.stake * mostLevelsInAHand();
  game::SeatSet shortSeats = 0;
  for (int seat = 0; seat < table::kSeatCount; ++seat) {
    const auto index = static_cast<std::size_t>(seat);
    const table::PlayerProfile& profile = state_.profiles[index];
    if (!state_.persons[index] || state_.persons[index]->quit || profile.coins >= cost) continue;
    shortSeats |= game::onlySeat(seat);
    state_.trace("coins seat=" + seatText(seat) + " account=" + wire::quoted(profile.account) +
                 " has " + std::to_string(profile.coins) + ", a hand may cost " +
                 std::to_string(cost) + ": out of the game");
  }
  if (shortSeats == 0) return false;
  // Every client leaves the table on this message, so everyone is hung
  // up once it has been read.
  for (auto& [id, connection] : state_.connections) {
    if (!connection.seat || connection.closing) continue;
    state_.send(id,
                wire::encodePlayerQuit(wire::player_quit::kOutOfCoins, shortSeats, connection.tag));
    connection.hangUpAfterLinger();
    if (shortSeats & game::onlySeat(*connection.seat)) connection.seat.reset();
  }
  for (int seat = 0; seat < table::kSeatCount; ++seat) {
    if (!(shortSeats & game::onlySeat(seat))) continue;
    // Kept, so that leaving and sitting down again does not refill a purse.
    rememberCoins(seat);
    state_.table.leave(seat);
    state_.profiles[static_cast<std::size_t>(seat)] = {};
    state_.persons[static_cast<std::size_t>(seat)].reset();
  }
  return true;
}

}  // namespace quorral::server::session
