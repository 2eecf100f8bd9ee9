// The record of leavers' coins: found only by the name and verification they
// left with, given back once, and bounded however many names come and go.

#include "table/coin_record.h"

#include <gtest/gtest.h>

#include <string>

namespace quorral::server::table {
namespace {

TEST(CoinRecord, GivesTheCoinsBackOnceToTheSameLoginOnly) {
  CoinRecord record;
  record.remember("alice", "pw", 23'450);
  record.remember("alice", "pw", 21'000);  // she left again: the later figure counts
  EXPECT_EQ(record.take("alice", "other"), std::nullopt) << "someone else under her name";
  EXPECT_EQ(record.take("bob", "pw"), std::nullopt);
  EXPECT_EQ(record.take("alice", "pw"), 21'000);
  EXPECT_EQ(record.take("alice", "pw"), std::nullopt) << "the coins went back to her seat";
}

TEST(CoinRecord, DropsTheOldestRecordBeyondItsBound) {
  CoinRecord record;
  for (std::size_t i = 0; i <= CoinRecord::kMaxRecords; ++i)
    record.remember("player" + std::to_string(i), "pw", static_cast<std::int64_t>(i));
  EXPECT_EQ(record.size(), CoinRecord::kMaxRecords);
  EXPECT_EQ(record.take("player0", "pw"), std::nullopt);
  EXPECT_EQ(record.take("player1", "pw"), 1);
  EXPECT_EQ(record.take("player" + std::to_string(CoinRecord::kMaxRecords), "pw"),
            static_cast<std::int64_t>(CoinRecord::kMaxRecords));
}

}  // namespace
}  // namespace quorral::server::table
