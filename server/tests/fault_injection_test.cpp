// The server's own faults on a person's link (close, reset, stall) at their moment of
// the hand, and the bounds of what one peer can make the log say.

#include <gtest/gtest.h>

#include "leaving_fixture.h"

namespace quorral::server::session {
namespace {

using namespace testing_support;
using wire::Packet;

// The fault fires once the phase's packets have gone out: the last packet
// the connection got is the phase's.
TEST_F(LeavingTest, FaultsFireOnceAtTheirPhaseOnTheFirstPersonsConnection) {
  // For each phase: the type of the last packet Alice must have got before her link ends, and how
  // long to wait for that end.
  const struct {
    FaultPhase phase;
    std::uint8_t lastType;
    std::int64_t limitMs;
  } cases[] = {
      {FaultPhase::Deal, 1, 2'000},   {FaultPhase::Calling, 2, 5'000},
      {FaultPhase::Kitty, 3, 20'000}, {FaultPhase::Trick, 6, 20'000},
      {FaultPhase::End, 9, 600'000},
  };
  for (const auto& each : cases)
    for (const FaultKind kind : {FaultKind::Close, FaultKind::Reset}) {
      SCOPED_TRACE(std::string(nameOf(each.phase)) + ':' + std::string(nameOf(kind)));
      // Emptied so that each case's checks see only its own run.
      peers_.clear();
      log_.clear();
      ServerOptions faulty = options(2, 1'000);
      faulty.faults = {{each.phase, kind}};
      start(faulty);
      alice_ = logIn("alice");
      bob_ = logIn("bob");
      ready(alice_, 1);
      ready(bob_, 2);
      run(300);
      dealShown(alice_, 1);
      dealShown(bob_, 2);
      // Waits until Alice's connection has an end time, within that phase's limit.
      ASSERT_TRUE(runUntil([&] { return peers_[alice_].endedAt >= 0; }, each.limitMs));
      const Peer& alice = peers_[alice_];
      EXPECT_EQ(alice.reset, kind == FaultKind::Reset);
      EXPECT_EQ(alice.closed, kind == FaultKind::Close);
      ASSERT_FALSE(alice.got.empty());
      EXPECT_EQ(alice.got.back().type(), each.lastType);
      if (each.phase == FaultPhase::Trick) {
        EXPECT_EQ(alice.got.back().u8(15), 0) << "a trick under way";
      }
      EXPECT_TRUE(logHas("fault " + std::string(nameOf(each.phase)) + ':' +
                         std::string(nameOf(kind)) + " fired conn=1"));
      EXPECT_FALSE(peers_[bob_].closed || peers_[bob_].reset) << "only the first person";
      // During a hand the seat waits for a reconnect; at its end the
      // seat is free.
      EXPECT_EQ(host_->awaitingReconnect(0), each.phase != FaultPhase::End);
      // 10'000 more on the clock must not fire the fault a second time.
      run(10'000);
      EXPECT_EQ(logCount(" fired "), 1u) << "once";
    }
}

TEST_F(LeavingTest, AStallHoldsTheConnectionAndTheClocksThenGoesOn) {
  ServerOptions faulty = options(2, 1'000);
  // The third value sets how long the stall lasts: here it is still on after 19'000 more and over
  // within another 1'500.
  faulty.faults = {{FaultPhase::Trick, FaultKind::Stall, 20}};
  start(faulty);
  alice_ = logIn("alice");
  bob_ = logIn("bob");
  ready(alice_, 1);
  ready(bob_, 2);
  run(300);
  dealShown(alice_, 1);
  dealShown(bob_, 2);
  ASSERT_TRUE(runUntil([&] { return logHas("fault trick:stall fired conn=1"); }, 20'000));
  const std::size_t aliceGot = peers_[alice_].got.size();
  const std::size_t bobPlays = plays(bob_).size();

  // Alice plays during the stall (a card she does not hold): the server
  // reads it only afterwards.
  const std::size_t refusals = logCount("refused conn=1");
  send(alice_, {{3, 7}, {6, 1}, {15, 1}, {17, 1}, {18, 1}, {22, 0}});
  run(19'000);
  EXPECT_EQ(peers_[alice_].got.size(), aliceGot) << "nothing written during the stall";
  EXPECT_EQ(logCount("refused conn=1"), refusals) << "nothing read during the stall";
  EXPECT_EQ(plays(bob_).size(), bobPlays + 1)
      << "seat 3 played; alice's turn waits, its clock held";
  EXPECT_FALSE(peers_[alice_].closed || peers_[alice_].reset);

  run(1'500);
  EXPECT_TRUE(logHas("fault stall over conn=1"));
  EXPECT_EQ(logCount("refused conn=1"), refusals + 1) << "the held bytes are read";
  EXPECT_GT(peers_[alice_].got.size(), aliceGot) << "what waited is sent";
  // The stall held the link without losing it, so seat 0 is not waiting for a reconnect.
  EXPECT_FALSE(host_->awaitingReconnect(0));
}

TEST_F(LeavingTest, APeerCannotFillTheLog) {
  start(options(1));
  alice_ = logIn("alice");
  run(1'100);
  const std::size_t before = log_.size();
  std::vector<std::uint8_t> flood;
  // Each of the 500 rounds appends one undecodable packet and one packet of type 24, and all 1'000
  // arrive in a single receive.
  for (int i = 0; i < 500; ++i) {
    Packet garbage;
    garbage.setType(200);
    garbage.setU8(100, 0xab);
    flood.insert(flood.end(), garbage.bytes().begin(), garbage.bytes().end());
    Packet keepAlive;
    keepAlive.setType(24);
    keepAlive.setU8(6, 1);
    flood.insert(flood.end(), keepAlive.bytes().begin(), keepAlive.bytes().end());
  }
  deliver(host_->receive(alice_, flood));
  // Of the 500 undecodable packets only the first is logged in this second; of the 500 others,
  // only 50.
  EXPECT_EQ(logCount("recv conn=1 type=200 (unknown)"), 1u) << "one line a second";
  EXPECT_EQ(logCount("recv conn=1 KeepAlive"), 50u);
  // The bound allows at most 52 new lines for the 1'000 packets.
  EXPECT_LE(log_.size() - before, 52u);
  for (const std::string& line : log_)
    EXPECT_EQ(line.find("bytes="), std::string::npos) << "no dump: " << line;

  run(1'100);
  deliver(host_->receive(alice_, flood));
  // A second later the dropped counts are reported: 500 - 1 = 499 undecodable packets, and 500 -
  // 50 = 450 input lines left out.
  EXPECT_TRUE(logHas("recv conn=1 undecodable: 499 more in the last second, the last of type=200"));
  EXPECT_TRUE(logHas("log conn=1: left out 450 lines about its input in the last second"));
}

}  // namespace
}  // namespace quorral::server::session
