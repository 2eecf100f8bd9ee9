#pragma once
// The one table: who sits where, readiness, the dealer and the teams'
// levels.

#include <array>
#include <optional>

#include "table/seating.h"

namespace quorral::server::table {

enum class Occupant { Empty, Person, Computer };

inline constexpr int kFirstLevel = 2;
inline constexpr int kLastLevel = 14;

// The table a game is played at: who sits where, who is ready for the next
// hand, and the two teams' levels (team 0: seats 0 and 2; team 1: seats 1
// and 3). Hands come and go; this outlives them.
class GameTable {
 public:
  struct HandOutcome {
    // The team that went past A, if the hand ended the game.
    std::optional<int> gameWinner;
  };

  Occupant occupant(int seat) const;
  // The lowest empty seat for a person, as logins are seated.
  std::optional<int> seatPerson();
  void seatComputer(int seat);
  // The seat becomes empty and not ready.
  void leave(int seat);
  // Computer players into every empty seat.
  void fillWithComputers();

  void setReady(int seat, bool ready);
  bool isReady(int seat) const;
  // Four seated players, all ready.
  bool allReady() const;
  // Everyone must say ready again before the next hand.
  void clearReady();

  int level(int team) const;
  std::array<int, 2> levels() const { return levels_; }
  int dealer() const { return dealer_; }
  // True until the table's first hand is settled: the hand its people's
  // clients count as hand 1 of their session.
  bool firstHand() const { return firstHand_; }

  // After a hand: the dealing team gains its levels, the next dealer is
  // set. A team past A wins the game, and both start again at 2; the next
  // game's first hand has its dealer and its countering, like any other.
  HandOutcome settleHand(int nextDealer, int levelsGained);

 private:
  struct Seat {
    Occupant occupant = Occupant::Empty;
    bool ready = false;
  };

  std::array<Seat, kSeatCount> seats_{};
  std::array<int, 2> levels_{kFirstLevel, kFirstLevel};
  int dealer_ = 0;
  bool firstHand_ = true;
};

}  // namespace quorral::server::table
