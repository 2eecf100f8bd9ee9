// People leaving through the SessionHost on a virtual clock: quits during a hand and
// between hands, the reconnect grace with its stand-in, coming back with the coins they
// left with, coin shortage and the console's close-table.

#include <gtest/gtest.h>

#include "leaving_fixture.h"

namespace quorral::server::session {
namespace {

using namespace testing_support;
using wire::Packet;

// Alice quits with the same packet leave() sends: 16 at byte 3, her seat mask 1 at byte 6 and 0 at
// byte 15. Waiting for five plays first puts the quit inside a running hand rather than before its
// first card.
TEST_F(LeavingTest, AQuitDuringTheHandIsToldAndAComputerPlayerFinishesIt) {
  startTwoPeopleInPlay();
  ASSERT_TRUE(runUntil([&] { return plays(bob_).size() >= 5; }, 60'000));
  send(alice_, {{3, 16}, {6, 1}, {15, 0}});
  run(500);

  const std::vector<Packet> quits = ofType(bob_, 16);
  ASSERT_EQ(quits.size(), 1u);
  EXPECT_EQ(quits[0].u8(15), 1) << "one player quit the running hand";
  // Seat masks have one bit per seat, so the table that remains is 15 minus the leaver's bit:
  // alice's 1 leaves 14, the bits of seats 1 to 3.
  EXPECT_EQ(quits[0].u8(6), 15 - 1) << "15 minus the quitter's mask";
  EXPECT_TRUE(ofType(alice_, 16).empty()) << "the quitter is not told";
  EXPECT_TRUE(ofType(bob_, 21).empty()) << "no PlayerLeft during a hand";
  EXPECT_TRUE(peers_[alice_].closed);
  // The log counts seats from 1, so alice at seat 0 appears as seat=1.
  EXPECT_TRUE(logHas("quit seat=1 account=\"alice\": left the hand"));

  // Bob's own turns are played by the play clock.
  ASSERT_TRUE(runUntil([&] { return !ofType(bob_, 9).empty(); }, 400'000))
      << "the hand goes on to its result";
  // Four seats of twelve cards each make the 48; the six kitty cards are not counted.
  EXPECT_EQ(cardsPlayed(bob_), 48u) << "every card is played, seat 0's by a computer player";
  EXPECT_TRUE(logHas("seat=1 free: the computer player finished the hand"));
  EXPECT_EQ(logCount("refused computer"), 0u);

  // The seat is empty for the next login.
  const ConnectionId carol = logIn("carol");
  // Once the computer player has finished the hand, the next login is given seat 0.
  EXPECT_EQ(host_->seatOf(carol), 0);
}

TEST_F(LeavingTest, LeavingBetweenHandsIsAPlayerLeft) {
  for (const bool byLeavePacket : {true, false}) {
    SCOPED_TRACE(byLeavePacket ? "leave packet" : "hang-up");
    // Clearing peers_ and starting a fresh host each pass keeps one pass's packets and seats from
    // counting in the next.
    peers_.clear();
    start(options(2));
    alice_ = logIn("alice");
    bob_ = logIn("bob");
    if (byLeavePacket)
      send(alice_, {{3, 16}, {6, 1}, {15, 0}});
    else
      host_->close(alice_);
    run(1'000);
    const std::vector<Packet> left = ofType(bob_, 21);
    ASSERT_EQ(left.size(), 1u);
    // The leaver's name is read from the 16-byte text field at offset 16.
    EXPECT_EQ(left[0].text({16, 16}), "alice");
    EXPECT_TRUE(ofType(bob_, 16).empty());
    EXPECT_FALSE(host_->awaitingReconnect(0)) << "no grace between hands";
    EXPECT_EQ(host_->seatOf(logIn("carol")), 0);
  }
}

TEST_F(LeavingTest, ALostLinkGetsTheGraceThenCountsAsAQuit) {
  // The hand's throws end it within the default grace; a shorter one ends
  // first.
  startTwoPeopleInPlay(100, 30);
  const std::size_t playsBefore = plays(bob_).size();
  host_->close(alice_);
  EXPECT_TRUE(host_->awaitingReconnect(0));
  EXPECT_TRUE(host_->match().standsIn(0));

  run(29'000);
  EXPECT_TRUE(ofType(bob_, 16).empty()) << "nobody is told during the grace";
  const std::vector<Packet> all = plays(bob_);
  const std::vector<Packet> since(all.begin() + static_cast<std::ptrdiff_t>(playsBefore),
                                  all.end());
  EXPECT_TRUE(std::any_of(since.begin(), since.end(), [](const Packet& play) {
    // Byte 6 of a play is the player's seat mask, so 1 picks out seat 0's plays made since the
    // hang-up.
    return play.u8(6) == 1;
  })) << "the stand-in plays seat 0's turns";
  // 29 s plus 1.5 s passes the 30-second grace, and the 50 ms clock steps make sure the quit falls
  // inside this run.
  run(1'500);
  const std::vector<Packet> quits = ofType(bob_, 16);
  ASSERT_EQ(quits.size(), 1u);
  EXPECT_EQ(quits[0].u8(15), 1);
  // 14 is 15 minus seat 0's bit 1, the same as for a quit by packet.
  EXPECT_EQ(quits[0].u8(6), 14);
  EXPECT_FALSE(host_->awaitingReconnect(0));
  EXPECT_TRUE(logHas("not back within the reconnect grace of 30s"));
}

TEST_F(LeavingTest, ALeaverSitsDownAgainWithTheCoinsTheyLeftWith) {
  startTwoPeopleInPlay();
  leave(alice_, 1);
  ASSERT_TRUE(runUntil([&] { return !ofType(bob_, 9).empty(); }, 400'000));
  ASSERT_TRUE(logHas("seat=1 free: the computer player finished the hand"));
  // The hand she left counts for her, as the stand-in finished it: leaving
  // cannot dodge a losing hand.
  const std::int64_t leftWith = coinsAfter(ofType(bob_, 9).at(0), 0, 20'000);
  ASSERT_NE(leftWith, 20'000) << "the scripted hand moves coins";

  // Each case logs in as alice on a new connection. A wrong verification still seats her, but as a
  // newcomer with 20,000 coins, while the right one brings back leftWith. Leaving at the end of
  // each case frees seat 0 for the next case.
  const struct {
    std::string_view what;
    std::string secret;
    std::int64_t coins;
  } cases[] = {
      {"another verification: a newcomer's coins", "guess", 20'000},
      {"her own verification: her coins", kSecret, leftWith},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.what);
    const std::size_t bobsInfos = ofType(bob_, 20).size();
    const ConnectionId id = host_->open("peer");
    receive(id, wire::encodeLogin({"alice", each.secret}));
    run(500);
    ASSERT_EQ(host_->seatOf(id), 0);
    const std::vector<Packet> infos = ofType(id, 20);
    ASSERT_FALSE(infos.empty());
    EXPECT_EQ(coinsOf(infos[0]), each.coins);
    // Bob must get exactly one new PlayerInfo for her, and it must carry the coins she sees.
    ASSERT_EQ(ofType(bob_, 20).size(), bobsInfos + 1);
    EXPECT_EQ(coinsOf(ofType(bob_, 20).back()), each.coins) << "bob sees the same";
    leave(id, 1);
    run(500);
  }
}

TEST_F(LeavingTest, PeopleShortOfCoinsLeaveAtTheNextDeal) {
  // A hand may cost the stake (100) times 12 levels.
  for (const std::int64_t coins : {1'199, 1'200}) {
    SCOPED_TRACE(coins);
    peers_.clear();
    ServerOptions each = options(2);
    each.personCoins = coins;
    start(each);
    alice_ = logIn("alice");
    bob_ = logIn("bob");
    ready(alice_, 1);
    ready(bob_, 2);
    run(1'000);
    if (coins >= 1'200) {
      EXPECT_EQ(ofType(alice_, 1).size(), 1u) << "dealt";
      continue;
    }
    EXPECT_TRUE(ofType(alice_, 1).empty()) << "no deal";
    for (const ConnectionId id : {alice_, bob_}) {
      const std::vector<Packet> quits = ofType(id, 16);
      ASSERT_EQ(quits.size(), 1u);
      // The reason byte only has to differ from 0, 1 and 2; 1 is the value the quit during a hand
      // carries.
      EXPECT_NE(quits[0].u8(15), 0);
      EXPECT_NE(quits[0].u8(15), 1);
      EXPECT_NE(quits[0].u8(15), 2);
      // 15 − 3 = 12: alice's bit 1 and bob's bit 2 are both named in one message.
      EXPECT_EQ(quits[0].u8(6), 15 - 3) << "both seats concerned";
      EXPECT_EQ(host_->seatOf(id), std::nullopt) << "the seat is freed";
      EXPECT_FALSE(peers_[id].closed) << "the client reads the message before the link goes";
    }
    // Only after kHangUpLingerMs has passed are both connections closed.
    run(SessionHost::kHangUpLingerMs);
    EXPECT_TRUE(peers_[alice_].closed && peers_[bob_].closed);
    EXPECT_TRUE(logHas("coins seat=1 account=\"alice\" has 1199, a hand may cost 1200"));
  }
}

TEST_F(LeavingTest, CloseTableFromTheConsoleTellsEveryoneAndStartsAfresh) {
  startTwoPeopleInPlay();
  // The admin outcome goes through deliver like any other, so its packets reach peers_ at the
  // current clock.
  deliver(host_->admin("close-table 本桌维护，请稍后再来"));
  run(500);
  for (const ConnectionId id : {alice_, bob_}) {
    const std::vector<Packet> closed = ofType(id, 22);
    ASSERT_EQ(closed.size(), 1u);
    // GBK of the text, ending with a zero byte.
    EXPECT_EQ(closed[0].text({16, 200}),
              "\xb1\xbe\xd7\xc0\xce\xac\xbb\xa4\xa3\xac\xc7\xeb\xc9\xd4\xba\xf3\xd4\xd9"
              "\xc0\xb4");
    EXPECT_FALSE(peers_[id].closed);
  }
  run(SessionHost::kHangUpLingerMs);
  EXPECT_TRUE(peers_[alice_].closed && peers_[bob_].closed);
  // The log holds the table text as escaped bytes, not as raw text.
  EXPECT_TRUE(logHas("admin close-table text=\"\\xb1\\xbe"));
  EXPECT_FALSE(host_->match().handRunning());

  // A new game at the same server.
  const ConnectionId carol = logIn("carol");
  const ConnectionId dave = logIn("dave");
  EXPECT_EQ(host_->seatOf(carol), 0);
  ready(carol, 1);
  ready(dave, 2);
  run(2'000);
  ASSERT_EQ(ofType(carol, 1).size(), 1u);
  EXPECT_EQ(ofType(carol, 1)[0].u8(13), 0) << "a game's first hand again";

  // What the console cannot carry out is refused and changes nothing.
  for (const std::string_view line : {"open-table", "close-table \xff\xfe"}) {
    EXPECT_TRUE(host_->admin(line).empty()) << line;
  }
  EXPECT_TRUE(logHas("admin refused: unknown command \"open-table\""));
  EXPECT_TRUE(logHas("admin refused close-table: the text is not UTF-8"));
  // A line of blanks also gives an empty outcome.
  EXPECT_TRUE(host_->admin("   ").empty());
  // close-table with no text still sends a text, and its bytes are checked below as they stand.
  deliver(host_->admin("close-table"));
  run(500);
  ASSERT_EQ(ofType(carol, 22).size(), 1u);
  EXPECT_EQ(ofType(carol, 22)[0].text({16, 200}),
            "\xb1\xbe\xd7\xc0\xd2\xd1\xb1\xbb\xb9\xdc\xc0\xed\xd4\xb1\xb9\xd8\xb1\xd5\xa3\xa1");
}

}  // namespace
}  // namespace quorral::server::session
