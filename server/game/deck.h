#pragma once
// The deck's layout and where the deals come from: the seeded shuffle or
// scripted decks.

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <vector>

#include "rules/card.h"

namespace quorral::server::game {

inline constexpr int kHandSize = 12;
inline constexpr int kKittySize = 6;
// The kitty card turned up when nobody calls: its suit becomes the trump
// suit, and its id picks the first hand's kitty taker.
inline constexpr int kKittyShownIndex = 3;

// The pack in dealing order: card i of the first 48 goes to seat i % 4, the
// last six are the kitty.
using Deck = std::array<std::uint8_t, rules::kDeckSize>;

rules::Cards handOf(const Deck& deck, int seat);
rules::Cards kittyOf(const Deck& deck);

// A deck only when the ids are each of 0..53 once.
std::optional<Deck> deckFromIds(std::span<const int> ids);

// Where each hand's deck comes from: a seeded shuffle, or decks written out
// by a test script. The shuffle is Fisher-Yates over std::mt19937 with our
// own unbiased draw (rejection of the top partial range), because the
// standard distributions may differ between libraries: a seed gives the same
// deals on every build.
class DealSource {
 public:
  static DealSource seeded(std::uint64_t seed);
  // Decks are used in order; the last one repeats once the script ends.
  static DealSource scripted(std::vector<Deck> decks);

  Deck next();

 private:
  DealSource() = default;

  std::mt19937 engine_;
  std::vector<Deck> script_;
  std::size_t nextScripted_ = 0;
  bool isScripted_ = false;
};

}  // namespace quorral::server::game
