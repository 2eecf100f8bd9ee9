// PlayTurn, PlayCards and HandResult byte by byte. Offsets are written out
// rather than taken from layout.h, so a moved field shows up as a failure.

#include "wire/play_messages.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "rules/card.h"
#include "wire/hand_messages.h"
#include "wire/hand_result.h"

namespace quorral::server::wire {
namespace {

using rules::Card;
using rules::Cards;

// Shorthand for a card by suit and rank; the suits used here are the single bits 1, 2, 4 and 8.
Card c(rules::Suit suit, int rank) {
  return rules::cardOf(suit, rank);
}
// The jokers are taken by id, 52 the small and 53 the big, since they have no suit to pass to c().
const Card kSmallJoker = rules::cardFromId(52);
const Card kBigJoker = rules::cardFromId(53);

// Records the offset and value of every non-zero byte in the whole packet. Comparing two such maps
// fails on a missing byte and on any stray non-zero byte alike, and every byte left out is implied
// to be zero.
std::map<std::size_t, std::uint8_t> nonZeroBytes(const Packet& packet) {
  std::map<std::size_t, std::uint8_t> found;
  for (std::size_t i = 0; i < kPacketSize; ++i)
    if (packet.bytes()[i] != 0) found[i] = packet.bytes()[i];
  return found;
}

// Bytes from `offset` on, one after the other.
void putRun(std::map<std::size_t, std::uint8_t>& bytes, std::size_t offset,
            std::vector<std::uint8_t> values) {
  // Zero values are skipped so the map matches what nonZeroBytes produces. A zero in a run
  // therefore adds no entry, which states that the byte must stay zero.
  for (std::size_t i = 0; i < values.size(); ++i)
    if (values[i] != 0) bytes[offset + i] = values[i];
}

struct PlayTurnCase {
  std::string name;
  game::Played played;
  // Every non-zero byte besides the type (3) and the tag (260-261).
  std::map<std::size_t, std::uint8_t> expected;
};

// Lets gtest print a failing parameter by its case name instead of dumping the struct's raw bytes.
void PrintTo(const PlayTurnCase& c, std::ostream* out) {
  *out << c.name;
}

// Seats travel as the mask 1 << seat: seat 1 puts 2 at byte 6, and next seat 2 puts 4 at byte 8. A
// lone card goes as rank then suit at 22-23, here 14 and 8, with count 1 at byte 17 and kind 1 at
// byte 18.
PlayTurnCase single() {
  PlayTurnCase test{"single", {}, {}};
  test.played.seat = 1;
  test.played.cards = {c(8, 14)};
  test.played.next = 2;
  test.played.trump = {2, 4};
  test.expected = {{6, 2}, {8, 4}, {17, 1}, {18, 1}, {19, 8}, {22, 14}, {23, 8}};
  return test;
}

// Compared with single(), the finished trick won by the attackers adds bytes 10 and 15, and a card
// of trump suit 4 sets the trump flag at byte 20. Seat 3 and next seat 3 both give mask 8.
PlayTurnCase trumpSingleEndsTrickForAttackers() {
  PlayTurnCase test{"trump_single_ends_trick_for_attackers", {}, {}};
  test.played.seat = 3;
  test.played.cards = {c(4, 2)};
  test.played.next = 3;
  test.played.trickComplete = true;
  test.played.winner = 3;
  test.played.attackersWon = true;
  test.played.trump = {2, 4};
  test.expected = {{6, 8},  {8, 8},  {10, 1}, {15, 1}, {17, 1},
                   {18, 1}, {19, 4}, {20, 1}, {22, 2}, {23, 4}};
  return test;
}

// Both jokers are trumps, so byte 19 carries the trump suit 4 and byte 20 the trump flag. The pair
// travels as one unit from byte 22, with its cards in the order they were given.
PlayTurnCase jokerPair() {
  PlayTurnCase test{"joker_pair", {}, {}};
  test.played.seat = 0;
  test.played.cards = {kBigJoker, kSmallJoker};
  test.played.next = 1;
  test.played.trump = {2, 4};
  test.expected = {{6, 1}, {8, 2}, {17, 2}, {18, 3}, {19, 4}, {20, 1}, {21, 1}};
  putRun(test.expected, 22, {2, 16, 0, 15, 0, 0});
  return test;
}

PlayTurnCase runOfPairs() {
  // Without a trump suit the jokers and the rank played are neighbours.
  PlayTurnCase test{"run_of_pairs", {}, {}};
  test.played.seat = 2;
  test.played.cards = {kBigJoker, kSmallJoker, c(2, 5), c(8, 5)};
  test.played.next = 3;
  test.played.trump = {5, rules::kNoSuit};
  // With no trump suit, byte 19 stays zero while the trump flag at byte 20 is still set, and all
  // four cards form one unit.
  test.expected = {{6, 4}, {8, 8}, {17, 4}, {18, 3}, {20, 1}, {21, 1}};
  putRun(test.expected, 22, {4, 2, 16, 0, 15, 0, 5, 2, 5, 8, 0});
  return test;
}

// The joker pair is listed before the single, even though the single was given first; the log test
// below shows this case as [(SJ BJ) (9s1)].
PlayTurnCase pairAndSingleOfTrumps() {
  PlayTurnCase test{"pair_and_single_of_trumps", {}, {}};
  test.played.seat = 1;
  test.played.cards = {c(1, 9), kSmallJoker, kBigJoker};
  test.played.next = 2;
  test.played.trump = {3, 1};
  test.expected = {{6, 2}, {8, 4}, {17, 3}, {18, 3}, {19, 1}, {20, 1}, {21, 1}};
  putRun(test.expected, 22, {2, 15, 0, 16, 0, 0, 1, 9, 1, 0});
  return test;
}

// The singles are reordered strongest first: they are played as 9, K, Q and travel as K, Q, 9.
// Each is a one-card unit, and byte 21 is set as for every unit listing.
PlayTurnCase throwOfSingles() {
  PlayTurnCase test{"throw_of_singles", {}, {}};
  test.played.seat = 0;
  test.played.cards = {c(8, 9), c(8, 13), c(8, 12)};
  test.played.next = 1;
  test.played.trump = {2, 4};
  test.expected = {{6, 1}, {8, 2}, {17, 3}, {18, 3}, {19, 8}, {21, 1}};
  putRun(test.expected, 22, {1, 13, 8, 0, 1, 12, 8, 0, 1, 9, 8, 0});
  return test;
}

PlayTurnCase mixedFollow() {
  // A follow out of two groups goes as (rank, suit) pairs, suit 9.
  PlayTurnCase test{"mixed_follow", {}, {}};
  test.played.seat = 2;
  test.played.cards = {c(8, 5), c(1, 3), kSmallJoker};
  test.played.next = 3;
  test.played.trump = {2, 4};
  // Unlike the throws, these cards keep the order they were played in and have no unit framing, so
  // byte 21 stays zero.
  test.expected = {{6, 4}, {8, 8}, {17, 3}, {18, 3}, {19, 9}};
  putRun(test.expected, 22, {5, 8, 3, 1, 15, 0});
  return test;
}

// Only the forced 3 is played, yet the listing from byte 22 and the count at byte 17 describe the
// whole attempted throw K, Q, 3. Status byte 15 is 2, which the log test prints as status=2.
PlayTurnCase failedThrow() {
  PlayTurnCase test{"failed_throw", {}, {}};
  test.played.seat = 2;
  test.played.cards = {c(8, 3)};
  test.played.next = 3;
  test.played.trump = {2, 4};
  test.played.failedThrow = game::FailedThrow{{c(8, 13), c(8, 12), c(8, 3)}, {c(8, 13), c(8, 12)}};
  test.expected = {{6, 4}, {8, 8}, {15, 2}, {17, 3}, {18, 3}, {19, 8}, {21, 1}};
  putRun(test.expected, 22, {1, 13, 8, 0, 1, 12, 8, 0, 1, 3, 8, 0});
  // The forced card as a pair, a gap byte, then the returned cards with
  // their bytes reversed: id, 0, rank, suit.
  putRun(test.expected, 144, {1, 1, 8, 0, 3, 8, 0});
  putRun(test.expected, 151, {50, 0, 13, 8, 49, 0, 12, 8});
  return test;
}

class PlayTurnEncoding : public testing::TestWithParam<PlayTurnCase> {};

// The type byte 6 and the tag 0x1234 are added for every case. The tag is little-endian: low byte
// 0x34 at 260, high byte 0x12 at 261.
TEST_P(PlayTurnEncoding, HasExactlyTheListedBytes) {
  const PlayTurnCase& test = GetParam();
  std::map<std::size_t, std::uint8_t> expected = test.expected;
  expected[3] = 6;
  expected[260] = 0x34;
  expected[261] = 0x12;
  EXPECT_EQ(nonZeroBytes(encodePlayed(test.played, 0x1234)), expected);
}

// The name generator makes each case's name the test name, so names must stay letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PlayTurnEncoding,
                         testing::Values(single(), trumpSingleEndsTrickForAttackers(), jokerPair(),
                                         runOfPairs(), pairAndSingleOfTrumps(), throwOfSingles(),
                                         mixedFollow(), failedThrow()),
                         [](const auto& each) { return each.param.name; });

// The log prints the raw seat masks, so seat 1 reads seat=2 and next seat 2 reads next=4. Units
// are shown in parentheses, and a failed throw also lists its forced and returned cards.
TEST(PlayTurnLog, NamesTheUnitsAndAFailedThrowsParts) {
  EXPECT_EQ(describeHandPacket(encodePlayed(pairAndSingleOfTrumps().played, 1)),
            "PlayTurn seat=2 next=4 status=0 to-attackers=0 n=3 kind=3 suit=1 trump=1 "
            "cards=[(SJ BJ) (9s1)]");
  EXPECT_EQ(describeHandPacket(encodePlayed(failedThrow().played, 1)),
            "PlayTurn seat=4 next=8 status=2 to-attackers=0 n=3 kind=3 suit=8 trump=0 "
            "cards=[(Ks8) (Qs8) (3s8)] forced=[3s8] returned=[Ks8 Qs8]");
}

// PlayCards as the client builds it.
Packet playCards(std::initializer_list<std::pair<std::size_t, std::uint8_t>> fields) {
  // Starts from a default Packet and sets only the type 7 at byte 3 and the given offsets.
  Packet packet;
  packet.setU8(3, 7);
  for (const auto& [offset, value] : fields) packet.setU8(offset, value);
  return packet;
}

struct PlayCardsCase {
  std::string name;
  Packet packet;
  // Empty: refused as malformed.
  std::vector<int> ids;
};

void PrintTo(const PlayCardsCase& c, std::ostream* out) {
  *out << c.name;
}

class PlayCardsDecoding : public testing::TestWithParam<PlayCardsCase> {};

TEST_P(PlayCardsDecoding, ReadsTheCardIds) {
  const PlayCardsCase& test = GetParam();
  const DecodedAction decoded = decodePlayCards(test.packet);
  EXPECT_EQ(decoded.seatMask, test.packet.u8(6));
  const auto* action = std::get_if<game::Action>(&decoded.action);
  if (test.ids.empty()) {
    EXPECT_FALSE(action) << describePlayCards(test.packet);
    return;
  }
  ASSERT_TRUE(action) << std::get<std::string>(decoded.action);
  EXPECT_EQ(std::get<game::Play>(*action).cardIds, test.ids);
}

// Accepted layouts: a single card's id at byte 22; three-byte units, each a leading 1 then the id,
// at 22, 25 and 28; and a mixed follow with one id byte per card. Refused: a count of 0, a count
// of 13, kind 1 with two cards, kind 5, and a unit whose leading byte is 2 rather than 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayCardsDecoding,
    testing::Values(
        PlayCardsCase{
            "one_card", playCards({{6, 2}, {15, 2}, {17, 1}, {18, 1}, {19, 8}, {22, 51}}), {51}},
        // K, Q, J selected in that order travel last first.
        PlayCardsCase{"units",
                      playCards({{6, 1},
                                 {15, 2},
                                 {17, 3},
                                 {18, 3},
                                 {19, 8},
                                 {21, 1},
                                 {22, 1},
                                 {23, 48},
                                 {25, 1},
                                 {26, 49},
                                 {28, 1},
                                 {29, 50}}),
                      {48, 49, 50}},
        PlayCardsCase{"mixed_one_byte_each",
                      playCards({{6, 4}, {15, 1}, {17, 2}, {18, 3}, {19, 9}, {22, 3}, {23, 52}}),
                      {3, 52}},
        PlayCardsCase{"no_cards", playCards({{6, 1}, {17, 0}, {18, 1}}), {}},
        PlayCardsCase{"more_than_a_hand", playCards({{6, 1}, {17, 13}, {18, 3}}), {}},
        PlayCardsCase{"one_card_kind_with_two", playCards({{6, 1}, {17, 2}, {18, 1}}), {}},
        PlayCardsCase{"unknown_kind", playCards({{6, 1}, {17, 1}, {18, 5}}), {}},
        PlayCardsCase{
            "bad_unit_type",
            playCards({{6, 1}, {17, 2}, {18, 3}, {21, 1}, {22, 1}, {23, 4}, {25, 2}, {26, 5}}),
            {}}),
    [](const auto& each) { return each.param.name; });

// The figures that differ from seat to seat in the expected result block.
struct ResultBlock {
  std::uint8_t role = 0;
  std::uint8_t failedThrows = 0;
  bool won = false;
};

struct HandResultCase {
  std::string name;
  game::HandSettled settled;
  std::int64_t stake = 100;
  // Figures every block carries.
  std::uint8_t sweep = 0;
  std::uint64_t coins = 0;
  std::uint64_t afterTax = 0;
  std::array<ResultBlock, 4> blocks{};
};

void PrintTo(const HandResultCase& c, std::ostream* out) {
  *out << c.name;
}

// The kitty every result case settles with; the test expects it at bytes 20-31 as rank, suit
// pairs.
const Cards kKitty = {c(1, 5), c(2, 10), c(4, 13), c(8, 3), c(8, 4), c(1, 6)};

// Tax is 3% with integer division: 200 coins become 200 - 6 = 194 for the seats marked won.
HandResultCase dealersHoldWithFewPoints() {
  HandResultCase test{"dealers_hold_with_few_points", {}};
  test.settled = {0, 15, 25, 0, kKitty, true, 2, 2, 0, 15, {}};
  test.sweep = 1;
  test.coins = 200;
  test.afterTax = 194;
  test.blocks = {{{1, 0, true}, {0, 0, false}, {4, 0, true}, {0, 0, false}}};
  return test;
}

// A stake and coins of 0x01020304 have four distinct bytes, so a byte-order slip shows. The stake
// lands big-endian at 8-11 as 01 02 03 04, and the coins little-endian in each block. After tax:
// 16909060 - 507271 = 16401789.
HandResultCase attackersTakeOverWithTheKitty() {
  HandResultCase test{"attackers_take_over_with_the_kitty", {}};
  // 45 on the table and the kitty's 5 four times.
  test.settled = {1, 65, 5, 4, kKitty, false, 1, 2, 2, 45, {0, 0, 0, 1}};
  test.stake = 0x01020304;
  test.coins = 0x01020304;
  test.afterTax = 0x01020304 - 0x01020304 * 3 / 100;
  test.blocks = {{{0, 0, true}, {2, 0, false}, {4, 0, true}, {0, 1, false}}};
  return test;
}

// No coins change hands here, so every coin byte stays zero and byte 13 is expected to be 1.
HandResultCase takeOverWithoutLevelsCostsNothing() {
  HandResultCase test{"take_over_without_levels", {}};
  test.settled = {3, 45, 0, 2, kKitty, false, 0, 0, 0, 45, {}};
  test.blocks = {{{4, 0, true}, {0, 0, false}, {0, 0, true}, {2, 0, false}}};
  return test;
}

class HandResultEncoding : public testing::TestWithParam<HandResultCase> {};

TEST_P(HandResultEncoding, HasExactlyTheListedBytes) {
  const HandResultCase& test = GetParam();
  // Type 9 at byte 3, fixed bytes 15 and 16, and the low byte of tag 0x21 at 260; the high tag
  // byte stays zero.
  std::map<std::size_t, std::uint8_t> expected = {{3, 9}, {15, 1}, {16, 6}, {260, 0x21}};
  putRun(expected, 8,
         {static_cast<std::uint8_t>(test.stake >> 24), static_cast<std::uint8_t>(test.stake >> 16),
          static_cast<std::uint8_t>(test.stake >> 8), static_cast<std::uint8_t>(test.stake)});
  if (test.coins == 0) expected[13] = 1;
  for (std::size_t i = 0; i < kKitty.size(); ++i)
    putRun(expected, 20 + 2 * i, {kKitty[i].rank, kKitty[i].suit});
  const game::HandSettled& settled = test.settled;
  // Each seat has a 30-byte block from byte 36, so seat 3 starts at 126. Its first eight bytes are
  // points, kitty points, multiplier, attacker points as two big-endian bytes, counters, role and
  // failed throws.
  for (std::size_t seat = 0; seat < 4; ++seat) {
    const std::size_t block = 36 + 30 * seat;
    const ResultBlock& figures = test.blocks[seat];
    putRun(expected, block,
           {static_cast<std::uint8_t>(settled.tablePoints),
            static_cast<std::uint8_t>(settled.kittyPoints),
            static_cast<std::uint8_t>(settled.kittyMultiplier),
            static_cast<std::uint8_t>(settled.attackerPoints >> 8),
            static_cast<std::uint8_t>(settled.attackerPoints),
            static_cast<std::uint8_t>(settled.counters), figures.role, figures.failedThrows});
    // Winners are expected to end with the after-tax amount, losers with the plain coins.
    const std::uint64_t final = figures.won ? test.afterTax : test.coins;
    // Both coin figures are eight little-endian bytes, at block+8 and block+18.
    for (std::size_t b = 0; b < 8; ++b) {
      putRun(expected, block + 8 + b, {static_cast<std::uint8_t>(test.coins >> (8 * b))});
      putRun(expected, block + 18 + b, {static_cast<std::uint8_t>(final >> (8 * b))});
    }
    // The won flag appears twice, at block+16 and block+17. Block+27 holds the seat mask 1 << seat
    // and block+28 the sweep figure.
    putRun(expected, block + 16, {figures.won, figures.won});
    putRun(expected, block + 27, {static_cast<std::uint8_t>(1u << seat), test.sweep});
  }
  EXPECT_EQ(nonZeroBytes(encodeHandResult(settled, test.stake, 0x21)), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, HandResultEncoding,
                         testing::Values(dealersHoldWithFewPoints(),
                                         attackersTakeOverWithTheKitty(),
                                         takeOverWithoutLevelsCostsNothing()),
                         [](const auto& each) { return each.param.name; });

// With every point figure zero, the sweep byte at block+28 is 2 in all four blocks;
// dealersHoldWithFewPoints expects 1.
TEST(HandResultSweep, NoPointIsTheBigSweep) {
  game::HandSettled settled{0, 0, 0, 0, kKitty, true, 3, 2, 0, 0, {}};
  const Packet packet = encodeHandResult(settled, 100, 1);
  for (std::size_t seat = 0; seat < 4; ++seat) EXPECT_EQ(packet.u8(36 + 30 * seat + 28), 2);
}

}  // namespace
}  // namespace quorral::server::wire
