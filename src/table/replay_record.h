#pragma once
// One finished hand as the user saw it, kept for the replay window (回放): the user's own
// cards, the calls and counters, the kitty when the user took it, every play with the
// failed throws, the points and the result. The file that keeps the last hands and its
// byte layout are described in docs/replay-format.md; EncodeReplays and DecodeReplays are
// that layout.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "link/messages.h"

namespace quorral {

using wire::CardFace;

// The most the file holds and the most each part of a hand may hold: a count above these
// can only come from a damaged or foreign file.
inline constexpr int kMaxReplayHands = 100;
inline constexpr int kMaxReplayTricks = 40;
inline constexpr int kMaxReplayPlaysPerTrick = 8;
inline constexpr int kMaxReplayCards = 18;  // in a hand, a play or the deal
inline constexpr int kMaxReplayKitty = 6;
inline constexpr int kMaxReplayEvents = 32;
inline constexpr int kMaxReplayNameBytes = 64;
inline constexpr int kMaxReplayPoints = 10000;

// What happened before the play, in order: who called, countered, announced the kitty's
// trump or took the kitty.
enum class ReplayEventKind : std::uint8_t { Call = 1, Counter = 2, KittyTrump = 4, TookKitty = 5 };

struct ReplayEvent {
  ReplayEventKind kind = ReplayEventKind::Call;
  std::uint8_t position = 0;  // screen position: 0 the user, 1 left, 2 across, 3 right
  friend bool operator==(const ReplayEvent&, const ReplayEvent&) = default;
};

struct ReplayPlay {
  std::uint8_t position = 0;
  bool failedThrow = false;  // cards are then the forced play, attempted the throw
  bool trickPoints = false;  // the server counted the trick's points with this play
  std::vector<CardFace> cards;
  std::vector<CardFace> attempted;
  friend bool operator==(const ReplayPlay&, const ReplayPlay&) = default;
};

struct ReplayTrick {
  std::vector<ReplayPlay> plays;
  std::uint16_t pointsAfter = 0;  // points won in tricks once this trick was over
  friend bool operator==(const ReplayTrick&, const ReplayTrick&) = default;
};

struct ReplayHand {
  std::uint32_t sequence = 0;  // counts up over the file, so a hand keeps its name
  std::uint8_t trumpRank = 2;  // the rank played, 2..14
  std::uint8_t trumpSuit = 0;  // the final trump's suit bit; 0: no trump suit
  std::uint8_t dealer = 4;     // screen position; 4: none yet
  std::array<Text, 4> names;   // by screen position
  std::vector<CardFace> dealt;
  std::vector<ReplayEvent> events;
  std::vector<CardFace> kitty;     // the kitty the user last took; empty when another did
  std::vector<CardFace> playHand;  // the user's cards when the play began
  std::vector<ReplayTrick> tricks;
  std::uint16_t totalPoints = 0;
  std::array<std::uint8_t, 4> outcome{};  // 1 won, 0 lost, else neither
  std::array<std::int64_t, 4> coins{};    // each position's line in the tally for this hand
  friend bool operator==(const ReplayHand&, const ReplayHand&) = default;
};

// A card the table can draw: ranks 2..14 of the four suit bits, the two jokers.
bool IsReplayCard(const CardFace& card);

std::string EncodeReplays(const std::vector<ReplayHand>& hands);
// The hands of a whole file, or nothing with the reason in *why: a wrong magic or
// version, a count above the limits, a card the table cannot draw, a name that is not
// UTF-8, bytes missing or left over.
std::optional<std::vector<ReplayHand>> DecodeReplays(std::string_view bytes, std::string* why);

// The user's cards when trick `trick` (0-based) opened: the cards at the start of the
// play less what the user played in the tricks before (a failed throw's forced cards,
// as the rest went back to the hand).
std::vector<CardFace> UsersHandAtTrick(const ReplayHand& hand, int trick);

}  // namespace quorral
