/*
 * Lays out hands and the kitty from a deck's dealing order, checks id lists for a full deck, and
 * supplies each hand's deck either from a reproducible shuffle or from a test script.
 */
#include "game/deck.h"

#include <numeric>
#include <stdexcept>

namespace quorral::server::game {

namespace {

// The 48 cards dealt to the four seats; the rest of the deck is the kitty.
constexpr int kDealtCards = kHandSize * 4;

// Uniform in 0..bound-1 from whole 32-bit draws.
std::uint32_t drawBelow(std::mt19937& engine, std::uint32_t bound) {
  // `limit` is the largest multiple of `bound` not above 2^32; draws at or above it are redrawn.
  // For a bound of 54 the remainder is 22, so only the top 22 of the 2^32 values are rejected.
  const std::uint64_t range = std::uint64_t{1} << 32;
  const std::uint64_t limit = range - range % bound;
  for (;;) {
    const std::uint64_t draw = engine();
    if (draw < limit) return static_cast<std::uint32_t>(draw % bound);
  }
}

}  // namespace

// A seat's cards are at indices seat, seat + 4, seat + 8 and so on, in that order.
rules::Cards handOf(const Deck& deck, int seat) {
  rules::Cards hand;
  for (int i = seat; i < kDealtCards; i += 4)
    hand.push_back(rules::cardFromId(deck[static_cast<std::size_t>(i)]));
  return hand;
}

rules::Cards kittyOf(const Deck& deck) {
  rules::Cards kitty;
  for (int i = kDealtCards; i < rules::kDeckSize; ++i)
    kitty.push_back(rules::cardFromId(deck[static_cast<std::size_t>(i)]));
  return kitty;
}

// Fails on a wrong length, an id outside the deck or a repeated id.
std::optional<Deck> deckFromIds(std::span<const int> ids) {
  if (ids.size() != rules::kDeckSize) return std::nullopt;
  std::array<bool, rules::kDeckSize> seen{};
  Deck deck{};
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (!rules::isCardId(ids[i]) || seen[static_cast<std::size_t>(ids[i])]) return std::nullopt;
    seen[static_cast<std::size_t>(ids[i])] = true;
    deck[i] = static_cast<std::uint8_t>(ids[i]);
  }
  return deck;
}

DealSource DealSource::seeded(std::uint64_t seed) {
  DealSource source;
  // The 64-bit seed is folded to 32 bits by xoring its halves, so seeds whose halves xor to the
  // same value give the same deals.
  source.engine_.seed(static_cast<std::uint32_t>(seed ^ (seed >> 32)));
  return source;
}

DealSource DealSource::scripted(std::vector<Deck> decks) {
  if (decks.empty()) throw std::invalid_argument("a scripted deal needs at least one deck");
  DealSource source;
  source.script_ = std::move(decks);
  source.isScripted_ = true;
  return source;
}

Deck DealSource::next() {
  if (isScripted_) {
    // The index keeps counting past the script; clamping to the last deck repeats it.
    const Deck& deck = script_[std::min(nextScripted_, script_.size() - 1)];
    ++nextScripted_;
    return deck;
  }
  Deck deck{};
  // Starts from ids in order and swaps each position from the top down with one at or below it.
  std::iota(deck.begin(), deck.end(), std::uint8_t{0});
  for (std::uint32_t i = rules::kDeckSize - 1; i > 0; --i)
    std::swap(deck[i], deck[drawBelow(engine_, i + 1)]);
  return deck;
}

}  // namespace quorral::server::game
