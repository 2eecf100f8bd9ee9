#pragma once
// What a hand tells its players, as plain values the wire and the computer
// players read.

#include <array>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "rules/card.h"
#include "rules/trump.h"

namespace quorral::server::game {

// What a hand tells its players. Plain values: the wire encoder maps each to
// its message (Deal, TrumpCall sub-kinds 1-4, Kitty, CounterTurn, PlayTurn,
// HandResult); computer players read the same values through their seat view.

// Seats 0..3 as bits, like the seat masks on the wire.
using SeatSet = std::uint8_t;
inline constexpr SeatSet kEveryone = 0x0F;
constexpr SeatSet onlySeat(int seat) {
  return static_cast<SeatSet>(1u << seat);
}
constexpr SeatSet allBut(int seat) {
  return static_cast<SeatSet>(kEveryone & ~onlySeat(seat));
}

// Each seat's twelve cards, to that seat only.
struct DealtCards {
  int seat = 0;
  rules::Cards cards;
  int ownLevel = 2;
  int otherLevel = 2;
  int rankPlayed = 2;
  // None in a game's first hand, whose dealer is not known until someone calls.
  std::optional<int> dealer;
};

// A call stands: the caller showed the rank played in `suit`.
struct TrumpCalled {
  int caller = 0;
  rules::Suit suit = rules::kNoSuit;
  int dealer = 0;
  int counters = 0;
};

// Every client has shown the deal: the answer round begins (call, counter,
// pass) and ends at the deadline at the latest.
struct CallingOver {
  std::int64_t deadlineMs = 0;
};

// A counter replaced the trump suit (kNoSuit: the joker pair).
struct Countered {
  int counterer = 0;
  rules::Suit suit = rules::kNoSuit;
  int dealer = 0;
  int counters = 0;
};

// Nobody called: the kitty's fourth card names the trump suit (a joker: no
// trump suit) and `taker` takes the kitty.
struct KittyTrumpMode {
  int taker = 0;
  rules::Suit suit = rules::kNoSuit;
  rules::Card shown;
};

// `taker` picks up the kitty; only the taker's copy carries the cards.
struct KittyTaken {
  int taker = 0;
  rules::Cards cards;
  std::int64_t deadlineMs = 0;
};

// `holder` has buried; the others may counter (not in a game's first hand).
struct CounterTurn {
  int holder = 0;
  std::int64_t deadlineMs = 0;
};

// Play begins: the final trump, and the kitty holder leads.
struct PlayStarted {
  int leader = 0;
  rules::TrumpContext trump;
};

struct FailedThrow {
  rules::Cards attempted;
  // Back in the thrower's hand; `Played::cards` holds the forced unit.
  rules::Cards returned;
};

struct Played {
  int seat = 0;
  rules::Cards cards;
  // Who plays next; on a complete trick the winner, who leads next.
  int next = 0;
  bool trickComplete = false;
  std::optional<int> winner;
  // The trick's points when they went to the attackers, else 0.
  int pointsToAttackers = 0;
  std::optional<FailedThrow> failedThrow;
  // On a complete trick: the attackers won it (its points, if any, are theirs).
  bool attackersWon = false;
  // The hand's trump, for telling the cards' units and groups apart.
  rules::TrumpContext trump;
};

struct HandSettled {
  int dealer = 0;
  // The attackers' points with the kitty bonus.
  int attackerPoints = 0;
  int kittyPoints = 0;
  // 2 or 4 when the attackers took the last trick, else 0.
  int kittyMultiplier = 0;
  rules::Cards kitty;
  bool dealerTeamHolds = true;
  // Levels gained by the team that deals next.
  int levels = 0;
  int nextDealer = 0;
  int counters = 0;
  // The attackers' points from the tricks alone, without the kitty.
  int tablePoints = 0;
  // Failed throws per seat.
  std::array<int, 4> failedThrows{};
};

using Event = std::variant<DealtCards, TrumpCalled, CallingOver, Countered, KittyTrumpMode,
                           KittyTaken, CounterTurn, PlayStarted, Played, HandSettled>;

struct Outgoing {
  SeatSet to = kEveryone;
  Event event;
};

}  // namespace quorral::server::game
