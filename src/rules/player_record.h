#pragma once
// A player at the table as the card code sees it, by screen position.
#include <array>
#include <cstdint>
#include <span>

#include "base/checked_index.h"
#include "base/text.h"
#include "rules/card.h"

namespace quorral {

inline constexpr int kMaxHand = 18;

struct HandEntry {
  CardValue Value = 0;
  std::int16_t Slot = 0;  // the card picture element that shows this entry
};

struct PlayerRecord {
  Text Name;                  // account name; the user's own comes from the command line
  std::uint8_t SeatMask = 0;  // 1, 2, 4 or 8; the user's is 0 until the server names it
  std::int16_t PlayX = 0;     // where this player's played cards are shown
  std::int16_t PlayY = 0;
  std::array<HandEntry, kMaxHand> Cards{};
  std::int16_t CardCount = 0;
};

// The entries a player holds: the first CardCount of the record. A count the record cannot
// hold (from a bad packet, or state one left behind) is a run-time error.
inline std::span<HandEntry> HeldCards(PlayerRecord& player) {
  return First(player.Cards, player.CardCount, "the cards of a hand");
}
inline std::span<const HandEntry> HeldCards(const PlayerRecord& player) {
  return First(player.Cards, player.CardCount, "the cards of a hand");
}

}  // namespace quorral
