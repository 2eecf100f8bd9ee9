#pragma once
// A card as the server makes it: byte 0 the suit bit, byte 1 the rank, byte 3 the id.
// Everything else about a card is derived from that value, never stored.
#include <cstdint>

namespace quorral {

using CardValue = std::int32_t;

inline constexpr int kSmallJoker = 15;
inline constexpr int kBigJoker = 16;
inline constexpr int kCardBackFace = 18;

// Floor of the base-2 logarithm for 2 and above, else 0: seat bits and suit bits to indices.
constexpr int SeatIndex(int mask) {
  int index = 0;
  while (mask >= 2) {
    mask /= 2;
    ++index;
  }
  return index;
}

constexpr int CardSuit(CardValue card) {
  return static_cast<int>(static_cast<std::uint32_t>(card) & 0x0F);
}
constexpr int CardRank(CardValue card) {
  return static_cast<int>((static_cast<std::uint32_t>(card) >> 8) & 0xFF);
}
constexpr int CardId(CardValue card) {
  return static_cast<int>(static_cast<std::uint32_t>(card) >> 24);
}
constexpr int SuitIndex(CardValue card) {
  return SeatIndex(CardSuit(card));
}
constexpr bool IsJoker(CardValue card) {
  return CardRank(card) == kSmallJoker || CardRank(card) == kBigJoker;
}

// Builds a value; the server's byte 2 is not ours to fill.
constexpr CardValue MakeCard(int suit, int rank, int id) {
  return static_cast<CardValue>(static_cast<std::uint32_t>(suit & 0x0F) |
                                (static_cast<std::uint32_t>(rank & 0xFF) << 8) |
                                (static_cast<std::uint32_t>(id & 0xFF) << 24));
}

// Number of the face picture: suit index * 16 + face, with the two as face 15 and the
// jokers as 16 and 17.
// What a card counts for the side that takes it: fives 5, tens and kings 10.
constexpr int CardPoints(CardValue card) {
  switch (CardRank(card)) {
    case 5: return 5;
    case 10:
    case 13: return 10;
    default: return 0;
  }
}

constexpr int FaceCode(CardValue card) {
  const int rank = CardRank(card);
  int face = rank;
  if (rank == 2) face = 15;
  if (rank == kSmallJoker) face = 16;
  if (rank == kBigJoker) face = 17;
  return SuitIndex(card) * 16 + face;
}

// Whether a face code names a picture: within the 64 faces, and one of the thirteen of a
// suit, or a joker or the back in the first row.
constexpr bool FaceCodeHasPicture(int code) {
  if (code < 0 || code > 63) return false;
  return (code % 16) >= 3 || code / 16 == 1;
}

}  // namespace quorral
