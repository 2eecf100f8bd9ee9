// Decoding of the messages whose layout depends on their own fields: the plays, failed
// throws and the settlement; and the layout check that guards every field list.
#include "link/messages.h"

#include <gtest/gtest.h>

#include "base/errors.h"
#include "client_fixture.h"

namespace quorral::wire {
// Google Test finds this PrintTo overload by argument-dependent lookup because it is in CardFace's
// own namespace, so a failed comparison of card lists prints each card as (rank,suit) instead of
// raw bytes.
void PrintTo(const CardFace& card, std::ostream* os) {
  *os << '(' << int(card.rank) << ',' << int(card.suit) << ')';
}
}  // namespace quorral::wire

namespace quorral::testing {
namespace {

using wire::CardFace;
using Faces = std::vector<CardFace>;

// Starts from an empty server packet of the given type and writes the bytes one after another from
// offset from; for example, from 22 with {14, 4} sets packet[22] = 14 and packet[23] = 4.
Packet WithBytes(std::uint8_t type, std::size_t from, std::initializer_list<std::uint8_t> bytes) {
  Packet packet = ServerPacket(type);
  for (const std::uint8_t byte : bytes) packet[from++] = byte;
  return packet;
}

// Each case sets the card count at 17, the layout at 18 and the suit at 19, and puts the card
// bytes from 22. Layout 1 reads plain rank, suit pairs. Under layout 3, the expectations show a
// type-1 unit taking four bytes (1, rank, suit, 0) and a type-2 unit taking six (2, two rank, suit
// pairs, 0). With suit 9, layout 3 still yields plain pairs.
TEST(PlayTurnDecoding, CardsInEachLayout) {
  struct Case {
    const char* name;
    std::uint8_t count, layout, suit;
    // Each case gives the card bytes from 22 and the cards the decoder must return.
    std::initializer_list<std::uint8_t> bytes;  // from offset 22
    Faces cards;
  } cases[] = {
      {"single as a pair", 1, 1, 4, {14, 4}, {{14, 4}}},
      {"mixed suit as pairs", 2, 3, 9, {5, 1, 16, 0}, {{5, 1}, {16, 0}}},
      {"three single units",
       3,
       3,
       2,
       {1, 9, 2, 0, 1, 11, 2, 0, 1, 13, 2, 0},
       {{9, 2}, {11, 2}, {13, 2}}},
      {"a pair unit", 2, 3, 8, {2, 7, 8, 7, 8, 0}, {{7, 8}, {7, 8}}},
      {"a run of two pairs and a single",
       5,
       3,
       1,
       {4, 2, 3, 1, 3, 1, 4, 1, 4, 1, 0, 1, 12, 1, 0},
       {{3, 1}, {3, 1}, {4, 1}, {4, 1}, {12, 1}}},
  };
  for (const Case& c : cases) {
    // Type 6 is the play message decoded below; the bytes are written before the header fields,
    // which sit at lower offsets and do not overlap them.
    Packet packet = WithBytes(6, 22, c.bytes);
    packet[17] = c.count;
    packet[18] = c.layout;
    packet[19] = c.suit;
    // The case name is streamed into the failure message so a failing row can be identified.
    EXPECT_EQ(wire::PlayTurn::decode(packet).cards, c.cards) << c.name;
  }
}

TEST(PlayTurnDecoding, FailedThrowNamesTheForcedAndTheReturnedCards) {
  // A throw of three spades fails: the lowest single is forced, two cards go back.
  Packet packet = WithBytes(6, 22, {1, 14, 8, 0, 1, 13, 8, 0, 1, 3, 8, 0});
  packet[6] = 0x12;  // the seat mask is the low four bits
  // Byte 15 set to 2 is what the protocol-error cases below also set when the forced and returned
  // fields from 144 are read.
  packet[15] = 2;
  packet[17] = 3;
  packet[18] = 3;
  packet[19] = 8;
  // Byte 144 holds the forced count 1 and byte 146 the forced suit 8; the forced card (3, 8) sits
  // at 148–149. The two returned entries follow, four bytes each, from 151.
  for (auto [offset, value] : std::initializer_list<std::pair<std::size_t, std::uint8_t>>{
           {144, 1},
           {145, 1},
           {146, 8},
           {147, 0},
           {148, 3},
           {149, 8},
           // returned: id, byte 2, rank, suit, most significant first, from 149 + 2n'
           {151, 40},
           {152, 0},
           {153, 14},
           {154, 8},
           {155, 41},
           {156, 0},
           {157, 13},
           {158, 8}})
    packet[offset] = value;
  const wire::PlayTurn turn = wire::PlayTurn::decode(packet);
  // 0x12 masked to its low four bits gives seat 2.
  EXPECT_EQ(turn.player, 2);
  EXPECT_EQ(turn.cards, (Faces{{14, 8}, {13, 8}, {3, 8}}));
  EXPECT_EQ(turn.forcedCount, 1);
  EXPECT_EQ(turn.forcedSuit, 8);
  EXPECT_EQ(turn.correction.forced, (Faces{{3, 8}}));
  // Each returned id is its four bytes read most significant first: 40, 0, 14, 8 gives 0x28000E08.
  EXPECT_EQ(turn.correction.returned, (std::vector<std::uint32_t>{0x28000E08, 0x29000D08}));
}

TEST(PlayTurnDecoding, WhatThePacketCannotHoldIsAProtocolError) {
  // Single units all the way to the field's end: the 31st card would need offset 144.
  Packet units = ServerPacket(6, {{17, 40}, {18, 3}, {19, 1}});
  // Single units go every four bytes from 22 up to 138, which is 30 units. The loop stops at 142,
  // because 142 + 4 would pass 144.
  for (std::size_t at = 22; at + 4 <= 144; at += 4) units[at] = 1;
  // A 31st unit's type byte at 142 leaves its card bytes past offset 143, while the count of 40
  // still asks for more.
  units[142] = 1;
  struct Case {
    const char* name;
    Packet packet;
  } cases[] = {
      {"pairs past the card field", ServerPacket(6, {{17, 62}, {18, 1}})},
      {"units past the card field", units},
      {"a unit of unknown type", ServerPacket(6, {{17, 1}, {18, 3}, {19, 1}, {22, 3}})},
      {"more forced cards than played", ServerPacket(6, {{15, 2}, {17, 1}, {18, 1}, {144, 2}})},
      {"returned cards past the field", ServerPacket(6, {{15, 2}, {17, 40}, {18, 9}, {144, 0}})},
  };
  // Pairs take two bytes each from 22, so 62 pairs would end at 145, past the field. Each case,
  // including the overflowing ones, must raise RunTimeError, not read out of range.
  for (const Case& c : cases)
    EXPECT_THROW(wire::PlayTurn::decode(c.packet), RunTimeError) << c.name;
  // The most a pair layout holds: 61 cards end at offset 143.
  EXPECT_NO_THROW(wire::PlayTurn::decode(ServerPacket(6, {{17, 61}, {18, 1}})));
}

TEST(HandResultDecoding, FiguresKittyAndPlayerBlocks) {
  Packet packet =
      WithBytes(9, 8, {0x00, 0x01, 0x86, 0xA0});  // stake 100000, most significant first
  // Byte 16 is the kitty count, two here. The kitty cards are rank, suit pairs from 20, giving
  // (5,2) and (16,0).
  packet[13] = 1;
  packet[15] = 1;
  packet[16] = 2;
  // Player blocks are 30 bytes from 36, so players[2] starts at 96. Points 0x01, 0x2C read most
  // significant first give 300. The coin fields read least significant first: 0xE8, 0x03 gives
  // 1000, and 0xD2, 0x04 gives 1234.
  for (auto [offset, value] :
       std::initializer_list<std::pair<std::size_t, std::uint8_t>>{{20, 5},
                                                                   {21, 2},
                                                                   {22, 16},
                                                                   {23, 0},
                                                                   // block 2 starts at 36 + 60
                                                                   {96, 45},
                                                                   {97, 10},
                                                                   {98, 2},
                                                                   {99, 0x01},
                                                                   {100, 0x2C},
                                                                   {101, 1},
                                                                   {102, 4},
                                                                   {103, 1},
                                                                   {104, 0xE8},
                                                                   {105, 0x03},
                                                                   {112, 1},
                                                                   {113, 3},
                                                                   {114, 0xD2},
                                                                   {115, 0x04},
                                                                   {123, 4},
                                                                   {124, 2}})
    packet[offset] = value;
  const wire::HandResult result = wire::HandResult::decode(packet);
  EXPECT_EQ(result.stake, 100000u);
  EXPECT_EQ(result.noTax, 1);
  EXPECT_EQ(result.coinUnit, 1);
  EXPECT_EQ(result.kitty, (Faces{{5, 2}, {16, 0}}));
  const wire::ResultBlock& block = result.players[2];
  EXPECT_EQ(block.tablePoints, 45);
  EXPECT_EQ(block.kittyPoints, 10);
  EXPECT_EQ(block.kittyMultiplier, 2);
  EXPECT_EQ(block.totalPoints, 300);
  EXPECT_EQ(block.counters, 1);
  EXPECT_EQ(block.role, 4);
  EXPECT_EQ(block.failedThrows, 1);
  EXPECT_EQ(block.totalCoins, 1000u);
  EXPECT_EQ(block.outcome, 1);
  EXPECT_EQ(block.gain, 3);
  EXPECT_EQ(block.finalCoins, 1234u);
  EXPECT_EQ(block.seat, 4);
  EXPECT_EQ(block.sweep, 2);
  // Block 0 is left untouched, so its seat decodes as 0.
  EXPECT_EQ(result.players[0].seat, 0);

  // Nine kitty pairs from 20 would run past the kitty field, so the same packet must now throw.
  packet[16] = 9;  // more kitty cards than the field holds
  EXPECT_THROW(wire::HandResult::decode(packet), RunTimeError);
}

// The check every field list passes at compile time, shown failing on bad lists.
TEST(MessageLayout, OverlapsTheTypeByteTheTagAndWrongWidthsAreRefused) {
  using wire::FieldSpec;
  using wire::laidOutSoundly;
  // Each FieldSpec is offset, width and a flag. The pair at 6 and 8 passes because the fields do
  // not touch.
  static_assert(
      laidOutSoundly(std::array{FieldSpec{6, 1, true}, FieldSpec{8, 4, true}}, kPacketSize, true));
  static_assert(
      !laidOutSoundly(std::array{FieldSpec{6, 2, true}, FieldSpec{7, 1, true}}, kPacketSize, true));
  // A field at offset 2 is refused, as the test name says, for lying over the type byte or the
  // tag.
  static_assert(!laidOutSoundly(std::array{FieldSpec{2, 2, true}}, kPacketSize, true));
  static_assert(!laidOutSoundly(std::array{FieldSpec{250, 11, true}}, kPacketSize, true));
  // The same field at 250 of width 11 is refused by default but accepted when the last argument is
  // true; at 270 it is refused either way.
  static_assert(laidOutSoundly(std::array{FieldSpec{250, 11, true}}, kPacketSize, true, true));
  static_assert(!laidOutSoundly(std::array{FieldSpec{270, 4, true}}, kPacketSize, true, true));
  // This differs from the accepted field at 6 only in its flag, which alone makes it refused.
  static_assert(!laidOutSoundly(std::array{FieldSpec{6, 1, false}}, kPacketSize, true));
  // 28 + 4 = 32 runs past a 30-byte packet.
  static_assert(!laidOutSoundly(std::array{FieldSpec{28, 4, true}}, 30, false));
  static_assert(wire::field::U32::fits(4) && !wire::field::U32::fits(2));
  // The checks above are static_asserts, so a bad one stops compilation; this line only records a
  // pass at run time.
  SUCCEED();
}

}  // namespace
}  // namespace quorral::testing
