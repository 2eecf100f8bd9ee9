/*
 * Tests Deck and the DealSource that yields decks. A seeded source shuffles a full pack the same
 * way every time. deckFromIds accepts only a permutation of every card id. handOf and kittyOf read
 * the seats and the kitty out of a deck. A scripted source replays the decks it was given.
 */
#include "game/deck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace quorral::server::game {
namespace {

// Sorting undoes the shuffle, so equality with 0 to kDeckSize-1 shows every card appears exactly
// once.
std::vector<int> sortedIds(const Deck& deck) {
  std::vector<int> ids(deck.begin(), deck.end());
  std::sort(ids.begin(), ids.end());
  return ids;
}

TEST(Deck, SeededShufflesAreWholePacksFixedBySeed) {
  std::vector<int> all(rules::kDeckSize);
  std::iota(all.begin(), all.end(), 0);

  DealSource first = DealSource::seeded(1);
  DealSource again = DealSource::seeded(1);
  DealSource other = DealSource::seeded(2);
  const Deck deck = first.next();
  EXPECT_EQ(sortedIds(deck), all);
  EXPECT_EQ(again.next(), deck);
  EXPECT_NE(other.next(), deck);
  // A source's second deck must differ from its first.
  EXPECT_NE(first.next(), deck) << "each hand gets a new shuffle";

  // The algorithm is part of the contract: scripts and logs name seeds, so
  // a seed must deal the same cards on every build and library.
  const std::vector<int> opening(deck.begin(), deck.begin() + 8);
  EXPECT_EQ(opening, (std::vector<int>{34, 23, 7, 15, 37, 21, 12, 50}));
}

TEST(Deck, HandsTakeEveryFourthCardAndTheKittyTheLastSix) {
  std::vector<int> ids(rules::kDeckSize);
  std::iota(ids.begin(), ids.end(), 0);
  const std::optional<Deck> deck = deckFromIds(ids);
  ASSERT_TRUE(deck);
  // With ids in order, seat s gets s, s+4, ..., s+44, so seat 1's twelfth card is 1 + 4*11 = 45;
  // the kitty is the last six ids, 48 to 53.
  const rules::Cards seat1 = handOf(*deck, 1);
  ASSERT_EQ(seat1.size(), static_cast<std::size_t>(kHandSize));
  EXPECT_EQ(seat1[0].id, 1);
  EXPECT_EQ(seat1[11].id, 45);
  const rules::Cards kitty = kittyOf(*deck);
  ASSERT_EQ(kitty.size(), static_cast<std::size_t>(kKittySize));
  EXPECT_EQ(kitty.front().id, 48);
  EXPECT_EQ(kitty.back().id, 53);
}

TEST(Deck, ScriptsMustNameEveryCardOnceAndRepeatTheirLastDeck) {
  std::vector<int> ids(rules::kDeckSize);
  std::iota(ids.begin(), ids.end(), 0);
  std::vector<int> twice = ids;
  twice[5] = 6;
  std::vector<int> outside = ids;
  outside[0] = 54;
  // Rejected: an id repeated (6 twice, 5 missing), an id past the pack, and a pack one card short.
  EXPECT_FALSE(deckFromIds(twice));
  EXPECT_FALSE(deckFromIds(outside));
  EXPECT_FALSE(deckFromIds(std::span(ids).first(53)));

  std::vector<int> reversed(ids.rbegin(), ids.rend());
  DealSource script = DealSource::scripted({*deckFromIds(ids), *deckFromIds(reversed)});
  EXPECT_EQ(script.next()[0], 0);
  EXPECT_EQ(script.next()[0], 53);
  // The script holds two decks, so the third draw repeats the last one and does not wrap to the
  // first.
  EXPECT_EQ(script.next()[0], 53);
  // An empty script is refused at construction.
  EXPECT_THROW(DealSource::scripted({}), std::invalid_argument);
}

}  // namespace
}  // namespace quorral::server::game
