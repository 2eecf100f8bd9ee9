/*
 * Checks the Seating allocator, which gives out the lowest free seat until kSeatCount seats are
 * taken, and SessionTagSource, which yields 16-bit session tags from a 64-bit seed. Seat tests
 * take and release seats in a set order and check what the following takes return. Tag tests draw
 * a full cycle per seed and compare short runs across seeds.
 */
#include "table/seating.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "table/session_tags.h"

namespace quorral::server::table {
namespace {

TEST(Seating, FillsLowestFreeSeatAndRefusesAFifth) {
  Seating seating;
  std::vector<std::uint8_t> masks;
  for (int i = 0; i < kSeatCount; ++i) {
    const std::optional<int> seat = seating.take();
    ASSERT_TRUE(seat.has_value());
    masks.push_back(seatMask(*seat));
  }
  // seatMask gives bit 1 << seat, so seats 0 to 3 give masks 1, 2, 4 and 8.
  EXPECT_EQ(masks, (std::vector<std::uint8_t>{1, 2, 4, 8}));
  EXPECT_EQ(seating.take(), std::nullopt);
  EXPECT_EQ(seating.takenCount(), 4);
}

TEST(Seating, ReleasedSeatIsTheNextOneGiven) {
  Seating seating;
  for (int i = 0; i < kSeatCount; ++i) seating.take();
  // Seats are released as 2 then 1, yet take returns 1 first: the lowest free seat wins, not the
  // last one released.
  seating.release(2);
  seating.release(1);
  EXPECT_EQ(seating.take(), 1);
  EXPECT_EQ(seating.take(), 2);
  EXPECT_EQ(seating.take(), std::nullopt);
}

TEST(Seating, ReleasingAFreeOrInvalidSeatChangesNothing) {
  Seating seating;
  seating.take();
  // Seat 3 was never taken, and -1 and kSeatCount are out of range, so each release is a no-op and
  // the next take still gets seat 1.
  seating.release(3);
  seating.release(-1);
  seating.release(kSeatCount);
  EXPECT_TRUE(seating.isTaken(0));
  EXPECT_EQ(seating.takenCount(), 1);
  EXPECT_EQ(seating.take(), 1);
}

TEST(SessionTags, AreNonZeroAndNeverRepeatWithinAFullCycle) {
  for (const std::uint64_t seed : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{0x5eed},
                                   std::numeric_limits<std::uint64_t>::max()}) {
    SessionTagSource source(seed);
    // 65535 draws match the count of nonzero 16-bit values, so no zero and no repeat means each
    // nonzero tag appears exactly once.
    std::vector<bool> seen(65536, false);
    for (int n = 0; n < 65535; ++n) {
      const std::uint16_t tag = source.next();
      ASSERT_NE(tag, 0) << "seed " << seed << " connection " << n;
      ASSERT_FALSE(seen[tag]) << "seed " << seed << " repeats tag " << tag << " at " << n;
      seen[tag] = true;
    }
  }
}

TEST(SessionTags, SameSeedSameSequenceOtherSeedOtherSequence) {
  const auto firstTags = [](std::uint64_t seed) {
    SessionTagSource source(seed);
    std::vector<std::uint16_t> tags;
    for (int n = 0; n < 8; ++n) tags.push_back(source.next());
    return tags;
  };
  EXPECT_EQ(firstTags(7), firstTags(7));
  EXPECT_NE(firstTags(7), firstTags(8));
  EXPECT_NE(firstTags(0), firstTags(1));
}

}  // namespace
}  // namespace quorral::server::table
