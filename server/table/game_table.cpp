/*
 * Keeps the state of the one table across hands: four seats, each with an occupant and a ready
 * flag, plus the dealer and the two teams' levels. Every seat index is checked and throws
 * std::out_of_range. People fill the lowest empty seat, and only occupied seats can be ready.
 * settleHand moves the dealer, credits the levels to the dealer's team, and resets both teams when
 * one wins the game.
 */
#include "table/game_table.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace quorral::server::table {

namespace {

void checkSeat(int seat) {
  if (seat < 0 || seat >= kSeatCount) throw std::out_of_range("seat " + std::to_string(seat));
}

}  // namespace

Occupant GameTable::occupant(int seat) const {
  checkSeat(seat);
  return seats_[static_cast<std::size_t>(seat)].occupant;
}

std::optional<int> GameTable::seatPerson() {
  for (int seat = 0; seat < kSeatCount; ++seat) {
    Seat& each = seats_[static_cast<std::size_t>(seat)];
    if (each.occupant == Occupant::Empty) {
      // A seated person starts not ready and must say so before a hand.
      each = {Occupant::Person, false};
      return seat;
    }
  }
  return std::nullopt;
}

void GameTable::seatComputer(int seat) {
  checkSeat(seat);
  // Computer players are ready at once.
  seats_[static_cast<std::size_t>(seat)] = {Occupant::Computer, true};
}

void GameTable::leave(int seat) {
  checkSeat(seat);
  seats_[static_cast<std::size_t>(seat)] = {};
}

void GameTable::fillWithComputers() {
  for (int seat = 0; seat < kSeatCount; ++seat)
    if (occupant(seat) == Occupant::Empty) seatComputer(seat);
}

void GameTable::setReady(int seat, bool ready) {
  checkSeat(seat);
  Seat& each = seats_[static_cast<std::size_t>(seat)];
  // Asking to ready an empty seat leaves it not ready, so allReady cannot count a hole.
  each.ready = ready && each.occupant != Occupant::Empty;
}

bool GameTable::isReady(int seat) const {
  checkSeat(seat);
  return seats_[static_cast<std::size_t>(seat)].ready;
}

bool GameTable::allReady() const {
  return std::all_of(seats_.begin(), seats_.end(), [](const Seat& each) {
    return each.occupant != Occupant::Empty && each.ready;
  });
}

void GameTable::clearReady() {
  // Computer players stay ready through the reset, so only people must confirm again.
  for (Seat& each : seats_) each.ready = each.occupant == Occupant::Computer;
}

int GameTable::level(int team) const {
  if (team < 0 || team > 1) throw std::out_of_range("team " + std::to_string(team));
  return levels_[static_cast<std::size_t>(team)];
}

GameTable::HandOutcome GameTable::settleHand(int nextDealer, int levelsGained) {
  checkSeat(nextDealer);
  HandOutcome outcome;
  dealer_ = nextDealer;
  firstHand_ = false;
  // Partners sit two apart, so the dealer's seat parity is the team. For example, dealer seat 3
  // credits team 1.
  const auto team = static_cast<std::size_t>(nextDealer % 2);
  levels_[team] += levelsGained;
  // For example, team 0 at 13 gaining 2 reaches 15, which is past kLastLevel 14, so team 0 wins
  // and both teams restart at 2.
  if (levels_[team] > kLastLevel) {
    // The next game goes on from this hand's dealer: the clients, which count
    // the hands of their session, see no first hand here.
    outcome.gameWinner = static_cast<int>(team);
    levels_ = {kFirstLevel, kFirstLevel};
  }
  return outcome;
}

}  // namespace quorral::server::table
