#pragma once
// The state of the card rules: hands, trump, the current trick, hints and call offers.
#include <array>
#include <cstdint>

#include "rules/player_record.h"

namespace quorral {

inline constexpr int kMaxHints = 51;
inline constexpr int kMaxLeadCards = 12;
inline constexpr int kTrickListRows = 28;  // rows 0..26 hold entries, row 27 the count

// Per screen position p, element (k, p) is the k-th card's entry; row 27 holds the count.
using TrickSlots = std::array<std::array<std::int16_t, 4>, kTrickListRows>;

struct RulesState {
  // By screen position: 0 the user, 1 left, 2 across, 3 right.
  std::array<PlayerRecord, 4> g_Players;

  // The trump of this hand.
  std::int16_t g_iTrumpRank = 0;
  std::int16_t g_iTrumpSuit = 0;
  bool g_bTrumpSuitKnown = false;
  bool g_bKittyTrump = false;
  CardValue g_lKittyTrumpCard = 0;

  // The current trick.
  bool g_bLeadTurn = false;
  std::int16_t g_iLeadCount = 0;
  std::int16_t g_iLeadSuit = 0;
  bool g_bLeadIsTrump = false;
  std::array<std::int16_t, kMaxLeadCards> g_iLeadKeys{};  // rank * 256 + suit of each lead card
  // The cards of the user's play waiting for the server's echo, in the order the table
  // keeps their pictures (g_iPlayedSlots): the echo must name as many, and a failed throw
  // may hand back only these.
  std::array<CardValue, kMaxHand> playedCards{};
  std::int16_t playedCount = 0;
  TrickSlots g_iPlayedRank{};  // every card played this hand, by position
  TrickSlots g_iPlayedSuit{};
  std::int16_t g_iPointsWon = 0;
  std::int16_t g_iPointCardCount = 0;

  // Calls: who called last (screen position) and the user's own call suit.
  std::int16_t g_iCallerPos = 0;
  std::int16_t g_iMyCallMask = 0;
  bool g_bCallMade = false;
  std::array<bool, 4> g_bMyCounterHeld{};  // by suit index
  std::int16_t g_iKittyPos = 5;            // screen position of the kitty taker; 5: none
  std::array<bool, 6> g_bCallOffered{};    // by call button
  int offerCount = 0;

  // Hints for following: element (m, k) is the m-th card of suggestion k.
  std::array<std::array<std::int16_t, kMaxHints>, kMaxLeadCards> g_iHintList{};
  std::int16_t g_iHintCount = 0;
  std::int16_t g_iHintSize = 0;
  std::int16_t g_iHintCursor = 0;
  bool g_bHintExact = false;
};

}  // namespace quorral
