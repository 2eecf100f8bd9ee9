/*
 * Checks GameTable's seat bookkeeping: people and computers taking seats, who counts as ready, and
 * how settling hands moves the two team levels and the dealer until a game is won.
 */
#include "table/game_table.h"

#include <gtest/gtest.h>

namespace quorral::server::table {
namespace {

// Seats run 0 to 3, and index 4 throws. A person takes the lowest empty seat: 0 first, then 2
// because seat 1 already holds a computer. Once fillWithComputers has filled the rest, no seat is
// left for a person.
TEST(GameTable, PeopleTakeTheLowestEmptySeatAndComputersFillTheRest) {
  GameTable table;
  EXPECT_EQ(table.seatPerson(), 0);
  table.seatComputer(1);
  EXPECT_EQ(table.seatPerson(), 2);
  EXPECT_FALSE(table.allReady());
  table.fillWithComputers();
  EXPECT_EQ(table.occupant(3), Occupant::Computer);
  EXPECT_EQ(table.seatPerson(), std::nullopt);

  EXPECT_TRUE(table.isReady(1)) << "computer players are ready at once";
  EXPECT_FALSE(table.isReady(0));
  table.setReady(0, true);
  table.setReady(2, true);
  EXPECT_TRUE(table.allReady());
  // clearReady resets only the people; the computer at seat 3 stays ready.
  table.clearReady();
  EXPECT_FALSE(table.isReady(0));
  EXPECT_TRUE(table.isReady(3));

  table.leave(2);
  EXPECT_EQ(table.occupant(2), Occupant::Empty);
  table.setReady(2, true);
  EXPECT_FALSE(table.isReady(2)) << "an empty seat is never ready";
  EXPECT_THROW(table.occupant(4), std::out_of_range);
}

TEST(GameTable, LevelsClimbUntilATeamPassesTheAce) {
  GameTable table;
  EXPECT_TRUE(table.firstHand());
  // Seat 1's team climbs from 2 by 3 to 5, and seat 1 deals next. Later, seat 2's team climbs 2 +
  // 12 = 14, the A. From 14, one more level passes the A: team 0 wins the game, both levels go
  // back to 2, and seat 0 deals.
  EXPECT_FALSE(table.settleHand(1, 3).gameWinner);
  EXPECT_EQ(table.levels(), (std::array<int, 2>{2, 5}));
  EXPECT_EQ(table.dealer(), 1);
  EXPECT_FALSE(table.firstHand());
  EXPECT_FALSE(table.settleHand(2, 12).gameWinner);
  EXPECT_EQ(table.level(0), 14) << "at A, not past it";
  EXPECT_FALSE(table.settleHand(0, 0).gameWinner) << "a take-over without levels";

  const GameTable::HandOutcome won = table.settleHand(0, 1);
  EXPECT_EQ(won.gameWinner, 0);
  EXPECT_EQ(table.levels(), (std::array<int, 2>{2, 2}));
  EXPECT_EQ(table.dealer(), 0);
  EXPECT_FALSE(table.firstHand())
      << "the clients count the hands of their session: the next game has its dealer";
}

}  // namespace
}  // namespace quorral::server::table
