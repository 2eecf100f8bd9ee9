#pragma once
// Cards: suits, ranks, ids and points.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quorral::server::rules {

inline constexpr int kDeckSize = 54;
inline constexpr int kLowestRank = 2;
inline constexpr int kAce = 14;
inline constexpr int kSmallJoker = 15;
inline constexpr int kBigJoker = 16;

// Suits travel as single bits; the jokers carry no suit bit.
using Suit = std::uint8_t;
inline constexpr Suit kNoSuit = 0;
inline constexpr std::array<Suit, 4> kSuits{1, 2, 4, 8};

// One card of the single 54-card pack. The id is what travels on the wire
// and what players name when they play, bury or counter; suit and rank
// follow from it.
struct Card {
  std::uint8_t id = 0;
  Suit suit = kNoSuit;
  std::uint8_t rank = 0;

  bool isJoker() const { return rank == kSmallJoker || rank == kBigJoker; }
  friend bool operator==(const Card&, const Card&) = default;
};

using Cards = std::vector<Card>;

bool isCardId(int id);
// Ids 0..51 run suit by suit (bit 1, 2, 4, 8), ranks 2..14 within a suit;
// 52 is the small joker and 53 the big one. Throws std::out_of_range for
// any other id.
Card cardFromId(int id);
Card cardOf(Suit suit, int rank);
int suitIndex(Suit suit);

// 5 counts 5, 10 and K count 10: 100 in the pack.
int cardPoints(Card card);
int pointsOf(std::span<const Card> cards);

// "As4" (ace of suit bit 4), "10s1", "SJ", "BJ": for log lines and refusal reasons.
std::string cardName(Card card);
std::string cardNames(std::span<const Card> cards);

// Whether every card of `part` is in `whole` (ids compared).
bool containsAll(std::span<const Card> whole, std::span<const Card> part);
// `whole` without the cards of `part`.
Cards without(std::span<const Card> whole, std::span<const Card> part);

}  // namespace quorral::server::rules
