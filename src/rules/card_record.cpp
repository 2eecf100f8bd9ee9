/*
 * Counts the 54-card pack for the record table. Each card value maps to a pack index: 13 per suit
 * bit, then 52 for the small joker and 53 for the big one. PackCard turns an index back into a
 * card. BuildCardRecord marks played and buried cards as gone and held cards as held in two
 * bitsets. It then walks the whole pack once, files each card under its GroupOf row, and sorts
 * each row's gone cards by Strength. PlayedThisHand reads the hand's history tables into a flat
 * list for the played span.
 */
#include "rules/card_record.h"

#include <algorithm>
#include <bitset>
#include <optional>

#include "base/checked_index.h"
#include "rules/rules_state.h"

namespace quorral {

namespace {

constexpr int kPackCards = 54;

constexpr bool IsSuitBit(int value) {
  return value == 1 || value == 2 || value == 4 || value == 8;
}

// The card's place in the pack (0..53), or none for a value that names no card. The
// jokers carry no suit that matters: rank alone names them.
std::optional<int> PackIndex(CardValue card) {
  const int rank = CardRank(card);
  if (rank == kSmallJoker) return 52;
  if (rank == kBigJoker) return 53;
  if (rank < 2 || rank > 14 || !IsSuitBit(CardSuit(card))) return std::nullopt;
  // For example, suit bit 4 and rank 14 give 2 * 13 + 12 = 38, and rank 2 of suit bit 1 gives 0.
  return SeatIndex(CardSuit(card)) * 13 + (rank - 2);
}

CardValue PackCard(int index) {
  if (index == 52) return MakeCard(0, kSmallJoker, 0);
  if (index == 53) return MakeCard(0, kBigJoker, 0);
  // This is the inverse of PackIndex for 0..51: index 38 gives suit 1 << 2 = 4 and rank 38 % 13 +
  // 2 = 14. Every card built here has id 0.
  return MakeCard(1 << (index / 13), index % 13 + 2, 0);
}

// Higher is stronger within a group: the jokers, the rank played of the trump suit, the
// other cards of the rank played by their suit bit, then the ranks.
int Strength(CardValue card, int trumpRank, int trumpSuit) {
  const int rank = CardRank(card);
  if (rank == kBigJoker) return 100;
  if (rank == kSmallJoker) return 99;
  // Trump-rank cards fall in 90..98, above every plain rank (at most 14) and below both jokers.
  // For example, with trump suit 4, the trump-rank card of suit 8 scores 93 and that of suit 4
  // scores 98.
  if (rank == trumpRank) return CardSuit(card) == trumpSuit ? 98 : 90 + SeatIndex(CardSuit(card));
  return rank;
}

}  // namespace

RecordGroup GroupOf(CardValue card, int trumpRank, int trumpSuit) {
  const int suit = CardSuit(card);
  // The IsSuitBit test keeps a trumpSuit outside 1, 2, 4 and 8 from making any suit trump.
  if (IsJoker(card) || CardRank(card) == trumpRank || (IsSuitBit(trumpSuit) && suit == trumpSuit))
    return RecordGroup::Trumps;
  switch (suit) {
    case 8: return RecordGroup::Spades;
    case 4: return RecordGroup::Hearts;
    case 2: return RecordGroup::Clubs;
    // Suit 1, and any other value, lands in Diamonds.
    default: return RecordGroup::Diamonds;
  }
}

CardRecord BuildCardRecord(const RecordSight& sight) {
  // An out-of-range rank becomes 0, which matches no card of the pack, so no card is trump by
  // rank.
  const int rank = sight.trumpRank >= 2 && sight.trumpRank <= 14 ? sight.trumpRank : 0;
  const int suit = IsSuitBit(sight.trumpSuit) ? sight.trumpSuit : 0;
  // Bitsets count a card named several times once and silently skip values PackIndex rejects.
  std::bitset<kPackCards> gone, held;
  for (const auto cards : {sight.played, sight.ownKitty})
    for (const CardValue card : cards)
      if (const auto index = PackIndex(card)) gone.set(static_cast<std::size_t>(*index));
  for (const CardValue card : sight.held)
    if (const auto index = PackIndex(card)) held.set(static_cast<std::size_t>(*index));

  CardRecord record;
  for (int index = 0; index < kPackCards; ++index) {
    const CardValue card = PackCard(index);
    RecordRow& row = record.rows[static_cast<std::size_t>(GroupOf(card, rank, suit))];
    ++row.total;
    // Gone takes precedence: a card both played and held is listed as gone. A held card adds only
    // to total, never to stillOut.
    if (gone.test(static_cast<std::size_t>(index)))
      row.gone.push_back(card);
    else if (!held.test(static_cast<std::size_t>(index)))
      ++row.stillOut;
  }
  for (RecordRow& row : record.rows)
    std::ranges::sort(row.gone, [&](CardValue a, CardValue b) {
      // Uses the same normalised rank and suit as the grouping, so the order matches the rows.
      return Strength(a, rank, suit) > Strength(b, rank, suit);
    });
  return record;
}

std::vector<CardValue> PlayedThisHand(const RulesState& r) {
  // The last row of g_iPlayedRank holds each position's card count; the rows above it hold the
  // cards.
  constexpr std::size_t kCountRow = kTrickListRows - 1;
  std::vector<CardValue> played;
  for (std::size_t p = 0; p < 4; ++p) {
    const auto rows = std::span(r.g_iPlayedRank).first(kCountRow);
    const std::size_t count =
        First(rows, r.g_iPlayedRank[kCountRow][p], "a position's played cards").size();
    for (std::size_t k = 0; k < count; ++k)
      played.push_back(MakeCard(r.g_iPlayedSuit[k][p], r.g_iPlayedRank[k][p], 0));
  }
  return played;
}

}  // namespace quorral
