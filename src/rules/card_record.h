#pragma once
// The count a strong player keeps in their head: which cards of the pack have gone in the
// hand on the table, group by group as the hand's trump makes them (the trumps, then the
// plain suits), and how many of each group are still out in the other hands or an unseen
// kitty. Plain functions over what the user has seen; the table shows the result.
#include <array>
#include <span>
#include <vector>

#include "rules/card.h"

namespace quorral {

struct RulesState;

// The rows of the record, in the order the table shows them.
enum class RecordGroup { Trumps = 0, Spades, Hearts, Clubs, Diamonds };
inline constexpr int kRecordGroups = 5;

struct RecordRow {
  std::vector<CardValue> gone;  // strongest first, as the hand orders the group; ids are 0
  int total = 0;                // the pack's cards in this group
  int stillOut = 0;             // neither gone nor in the user's hand
};

struct CardRecord {
  std::array<RecordRow, kRecordGroups> rows;
  const RecordRow& operator[](RecordGroup group) const {
    return rows[static_cast<std::size_t>(group)];
  }
};

// What the user has seen of the hand.
struct RecordSight {
  int trumpRank = 0;  // the rank played; outside 2..14 no card is a trump by its rank
  int trumpSuit = 0;  // 1, 2, 4 or 8; anything else: the hand has no trump suit (yet)
  std::span<const CardValue> played;    // every card played, a failed throw as corrected
  std::span<const CardValue> ownKitty;  // the six the user buried, while the kitty is theirs
  std::span<const CardValue> held;      // the user's hand
};

// The group a card of the pack belongs to under a trump: the jokers, the rank played in
// every suit and the trump suit are trumps.
RecordGroup GroupOf(CardValue card, int trumpRank, int trumpSuit);

// The record. A card is counted once however often it is named, and a value that is no
// card of the pack is left out: the counts always add up to the 54 cards.
CardRecord BuildCardRecord(const RecordSight& sight);

// Every card the hand's history holds, position by position (rank and suit; ids are 0).
std::vector<CardValue> PlayedThisHand(const RulesState& r);

}  // namespace quorral
