/*
 * Decides whether a hand can show a call or a counter by building the cards each one needs and
 * checking that the hand holds all of them.
 */
#include "rules/declarations.h"

namespace quorral::server::rules {

bool canCall(std::span<const Card> hand, Suit suit, int rankPlayed) {
  // Checked before cardOf, which would throw on a bad suit or rank.
  if (suitIndex(suit) < 0 || rankPlayed < kLowestRank || rankPlayed > kAce) return false;
  const Card shown = cardOf(suit, rankPlayed);
  return containsAll(hand, std::span(&shown, 1));
}

int counterJokerRank(Suit suit) {
  return suit == 1 || suit == 4 ? kBigJoker : kSmallJoker;
}

Cards counterCards(Suit suit, int rankPlayed) {
  if (suit == kNoSuit) return {cardOf(kNoSuit, kSmallJoker), cardOf(kNoSuit, kBigJoker)};
  return {cardOf(suit, rankPlayed), cardOf(kNoSuit, counterJokerRank(suit))};
}

bool canCounter(std::span<const Card> hand, Suit suit, int rankPlayed) {
  if (suit != kNoSuit && (suitIndex(suit) < 0 || rankPlayed < kLowestRank || rankPlayed > kAce))
    return false;
  return containsAll(hand, counterCards(suit, rankPlayed));
}

}  // namespace quorral::server::rules
