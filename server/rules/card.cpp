/*
 * Turns the 54 card ids into suit and rank and back, scores point cards, names cards for log
 * lines, and compares card lists card by card. cardFromId builds every Card, and cardOf works out
 * the id and goes through it, so both directions agree.
 */
#include "rules/card.h"

#include <algorithm>
#include <stdexcept>

namespace quorral::server::rules {

namespace {
constexpr int kRanksPerSuit = 13;
constexpr int kSmallJokerId = 52;
constexpr int kBigJokerId = 53;
}  // namespace

bool isCardId(int id) {
  return id >= 0 && id < kDeckSize;
}

int suitIndex(Suit suit) {
  // Returns the position in kSuits, so only a single suit bit matches; kNoSuit or a mix of bits
  // gives -1.
  for (std::size_t i = 0; i < kSuits.size(); ++i)
    if (kSuits[i] == suit) return static_cast<int>(i);
  return -1;
}

Card cardFromId(int id) {
  if (!isCardId(id)) throw std::out_of_range("card id " + std::to_string(id));
  const auto byte = static_cast<std::uint8_t>(id);
  if (id == kSmallJokerId) return {byte, kNoSuit, kSmallJoker};
  if (id == kBigJokerId) return {byte, kNoSuit, kBigJoker};
  // Id 25, for one: 25 / 13 = 1 picks suit bit 2, and 2 + 25 % 13 = 14 is the ace.
  return {byte, kSuits[static_cast<std::size_t>(id / kRanksPerSuit)],
          static_cast<std::uint8_t>(kLowestRank + id % kRanksPerSuit)};
}

Card cardOf(Suit suit, int rank) {
  // Jokers are found by rank alone; the suit passed is not looked at.
  if (rank == kSmallJoker) return cardFromId(kSmallJokerId);
  if (rank == kBigJoker) return cardFromId(kBigJokerId);
  const int index = suitIndex(suit);
  // Without this check a rank above the ace would run on into the next suit's ids.
  if (index < 0 || rank < kLowestRank || rank > kAce)
    throw std::out_of_range("no card of suit " + std::to_string(suit) + " rank " +
                            std::to_string(rank));
  return cardFromId(index * kRanksPerSuit + rank - kLowestRank);
}

int cardPoints(Card card) {
  switch (card.rank) {
    // Jokers, ranks 15 and 16, fall to the default and score nothing.
    case 5: return 5;
    case 10:
    case 13: return 10;
    default: return 0;
  }
}

int pointsOf(std::span<const Card> cards) {
  int points = 0;
  for (const Card card : cards) points += cardPoints(card);
  return points;
}

std::string cardName(Card card) {
  if (card.rank == kSmallJoker) return "SJ";
  if (card.rank == kBigJoker) return "BJ";
  // Jokers return above because kFaces covers only ranks 2..14; the suit prints as its bit value,
  // 1, 2, 4 or 8.
  static constexpr const char* kFaces[] = {"2", "3",  "4", "5", "6", "7", "8",
                                           "9", "10", "J", "Q", "K", "A"};
  return std::string(kFaces[card.rank - kLowestRank]) + 's' + std::to_string(card.suit);
}

std::string cardNames(std::span<const Card> cards) {
  std::string names;
  for (const Card card : cards) {
    if (!names.empty()) names += ' ';
    names += cardName(card);
  }
  return names;
}

bool containsAll(std::span<const Card> whole, std::span<const Card> part) {
  for (std::size_t i = 0; i < part.size(); ++i) {
    if (std::find(whole.begin(), whole.end(), part[i]) == whole.end()) return false;
    // A card named twice is not held twice.
    if (std::find(part.begin(), part.begin() + static_cast<std::ptrdiff_t>(i), part[i]) !=
        part.begin() + static_cast<std::ptrdiff_t>(i))
      return false;
  }
  return true;
}

// Drops every card of whole that equals any card of part; part need not be held in whole.
Cards without(std::span<const Card> whole, std::span<const Card> part) {
  Cards rest;
  for (const Card card : whole)
    if (std::find(part.begin(), part.end(), card) == part.end()) rest.push_back(card);
  return rest;
}

}  // namespace quorral::server::rules
