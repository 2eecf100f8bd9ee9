/*
 * Builds the HandResult packet from a settled hand and reads it back as a log line.
 * encodeHandResult writes the packet-wide fields (stake, tax flag, coin unit, kitty) and then one
 * 30-byte block per seat, using inBlock to turn a block-relative field into a packet offset.
 * Multi-byte numbers use two byte orders: the stake and total points put the most significant byte
 * first, and coin amounts put the least significant byte first. describeHandResult must read each
 * field with the helper that wrote it. The winning team is taken to be the team of the next
 * dealer.
 */
#include "wire/hand_result.h"

#include "rules/settlement.h"
#include "wire/layout.h"

namespace quorral::server::wire {

namespace {

// Keeps only the low `width` bytes of value and puts the least significant one last. For example,
// width 4 and value 100 give 00 00 00 64.
void setBigEndian(Packet& packet, Field field, std::uint64_t value) {
  for (std::size_t i = 0; i < field.width; ++i)
    packet.setU8(field.end() - 1 - i, static_cast<std::uint8_t>(value >> (8 * i)));
}

// Writes the same low bytes as setBigEndian in the opposite order. For example, width 8 and value
// 100 give 64 followed by seven zero bytes.
void setLittleEndian(Packet& packet, Field field, std::uint64_t value) {
  for (std::size_t i = 0; i < field.width; ++i)
    packet.setU8(field.offset + i, static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint64_t bigEndian(const Packet& packet, Field field) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < field.width; ++i) value = (value << 8) | packet.u8(field.offset + i);
  return value;
}

std::uint64_t littleEndian(const Packet& packet, Field field) {
  std::uint64_t value = 0;
  // Counts i down from width-1 to 0, so the byte at the highest offset ends up most significant.
  // The post-decrement test stops at 0 without the unsigned index wrapping.
  for (std::size_t i = field.width; i-- > 0;) value = (value << 8) | packet.u8(field.offset + i);
  return value;
}

// Seat s's block starts at kBlocks + 30*s. For example, seat 2's kSeat field (block offset 27)
// lands at 36 + 60 + 27 = 123.
Field inBlock(int seat, Field field) {
  return {hand_result::kBlocks + hand_result::kBlockWidth * static_cast<std::size_t>(seat) +
              field.offset,
          field.width};
}

// The dealer test comes first, so a dealer who is also the next dealer is marked kRoleDealer, not
// kRoleNextDealer. Seats with neither role get 0.
std::uint8_t roleOf(int seat, const game::HandSettled& settled) {
  if (seat == settled.dealer)
    return settled.dealerTeamHolds ? result_block::kRoleDealer : result_block::kRoleDealerStepsDown;
  if (seat == settled.nextDealer) return result_block::kRoleNextDealer;
  return 0;
}

// Examples: 0 points gives 2, 15 gives 1, and 20 or more gives 0.
std::uint8_t sweepOf(int attackerPoints) {
  if (attackerPoints == 0) return 2;
  return attackerPoints < 20 ? 1 : 0;
}

}  // namespace

Packet encodeHandResult(const game::HandSettled& settled, std::int64_t stake,
                        std::uint16_t sessionTag) {
  Packet packet;
  packet.setType(type::kHandResult);
  packet.setSessionTag(sessionTag);
  // Computed once per hand; every seat's block repeats the same per-player and after-tax amounts.
  const rules::HandCoins coins = rules::handCoins(stake, settled.levels);
  setBigEndian(packet, hand_result::kStake, static_cast<std::uint64_t>(stake));
  // The no-tax byte is 0, meaning taxed, exactly when the per-player amount is positive.
  packet.setU8(hand_result::kNoTax.offset, coins.perPlayer > 0 ? 0 : 1);
  packet.setU8(hand_result::kInCoins.offset, 1);
  // The count byte holds the whole kitty size. The loop below writes at most kKitty.width / 2 = 8
  // cards, two bytes each, rank then suit.
  packet.setU8(hand_result::kKittyCount.offset, static_cast<std::uint8_t>(settled.kitty.size()));
  for (std::size_t i = 0; i < settled.kitty.size() && 2 * i < hand_result::kKitty.width; ++i) {
    packet.setU8(hand_result::kKitty.offset + 2 * i, settled.kitty[i].rank);
    packet.setU8(hand_result::kKitty.offset + 2 * i + 1, settled.kitty[i].suit);
  }
  // rules::teamOf groups seats, so each seat is marked won when it sits on the next dealer's team.
  const int winners = rules::teamOf(settled.nextDealer);
  for (int seat = 0; seat < rules::kSeats; ++seat) {
    const bool won = rules::teamOf(seat) == winners;
    packet.setU8(inBlock(seat, result_block::kTablePoints).offset,
                 static_cast<std::uint8_t>(settled.tablePoints));
    packet.setU8(inBlock(seat, result_block::kKittyPoints).offset,
                 static_cast<std::uint8_t>(settled.kittyPoints));
    packet.setU8(inBlock(seat, result_block::kMultiplier).offset,
                 static_cast<std::uint8_t>(settled.kittyMultiplier));
    // setBigEndian keeps only the two low bytes of the attacker points here.
    setBigEndian(packet, inBlock(seat, result_block::kTotalPoints),
                 static_cast<std::uint64_t>(settled.attackerPoints));
    packet.setU8(inBlock(seat, result_block::kCounters).offset,
                 static_cast<std::uint8_t>(settled.counters));
    packet.setU8(inBlock(seat, result_block::kRole).offset, roleOf(seat, settled));
    packet.setU8(inBlock(seat, result_block::kFailedThrows).offset,
                 static_cast<std::uint8_t>(settled.failedThrows[static_cast<std::size_t>(seat)]));
    setLittleEndian(packet, inBlock(seat, result_block::kCoins),
                    static_cast<std::uint64_t>(coins.perPlayer));
    packet.setU8(inBlock(seat, result_block::kWon).offset, won ? 1 : 0);
    packet.setU8(inBlock(seat, result_block::kGain).offset, won ? 1 : 0);
    // Only winners pay the tax; a loser's final figure is the whole loss.
    setLittleEndian(packet, inBlock(seat, result_block::kCoinsAfterTax),
                    static_cast<std::uint64_t>(won ? coins.afterTax : coins.perPlayer));
    // A seat mask, not an index: seat 2 is written as 4.
    packet.setU8(inBlock(seat, result_block::kSeat).offset, static_cast<std::uint8_t>(1u << seat));
    packet.setU8(inBlock(seat, result_block::kSweep).offset, sweepOf(settled.attackerPoints));
  }
  return packet;
}

// Prints the kitty count but not the kitty cards. It reads each per-seat field with the same byte
// order encodeHandResult used for it.
std::string describeHandResult(const Packet& packet) {
  std::string out = "HandResult stake=" + std::to_string(bigEndian(packet, hand_result::kStake)) +
                    " tax=" + (packet.u8(hand_result::kNoTax.offset) == 0 ? "yes" : "no") +
                    " kitty=" + std::to_string(packet.u8(hand_result::kKittyCount.offset));
  for (int seat = 0; seat < rules::kSeats; ++seat) {
    // The three lambdas capture the current seat, so each formats one field of that seat's block.
    const auto byte = [&](Field field) {
      return std::to_string(packet.u8(inBlock(seat, field).offset));
    };
    const auto big = [&](Field field) {
      return std::to_string(bigEndian(packet, inBlock(seat, field)));
    };
    const auto little = [&](Field field) {
      return std::to_string(littleEndian(packet, inBlock(seat, field)));
    };
    out += " | seat=" + byte(result_block::kSeat) + " table=" + byte(result_block::kTablePoints) +
           " kitty=" + byte(result_block::kKittyPoints) + 'x' + byte(result_block::kMultiplier) +
           " total=" + big(result_block::kTotalPoints) + " role=" + byte(result_block::kRole) +
           " won=" + byte(result_block::kWon) + " coins=" + little(result_block::kCoins) + '/' +
           little(result_block::kCoinsAfterTax) + " counters=" + byte(result_block::kCounters) +
           " failed-throws=" + byte(result_block::kFailedThrows) +
           " sweep=" + byte(result_block::kSweep);
  }
  return out;
}

}  // namespace quorral::server::wire
