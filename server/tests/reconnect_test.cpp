// People who lost the link coming back through the SessionHost on a virtual clock: the
// reconnect and its catch-up at each moment of a hand, refused reconnects, and a seat
// taken back by a login.

#include <gtest/gtest.h>

#include "leaving_fixture.h"

namespace quorral::server::session {
namespace {

using namespace testing_support;
using wire::Packet;

TEST_F(LeavingTest, AReconnectMidPlayIsBroughtUpToTheHandAsItStands) {
  startTwoPeopleInPlay();
  ASSERT_TRUE(runUntil([&] { return plays(bob_).size() >= 6; }, 60'000));
  const Packet originalDeal = ofType(alice_, 1).at(0);
  const std::uint16_t oldTag = *host_->tagOf(alice_);
  host_->close(alice_);
  run(30'000);

  // The answer must be exactly a type-29 accept (byte 15 = 1) and a full deal. The deal lists the
  // original 12 ids, held and already played, while the seat now holds fewer.
  const ConnectionId back = host_->open("peer");
  receive(back, reconnectRequest(oldTag));
  const Peer& peer = peers_[back];
  ASSERT_EQ(peer.got.size(), 2u);
  EXPECT_EQ(peer.got[0].type(), 29);
  EXPECT_EQ(peer.got[0].u8(15), 1);
  const Packet deal = peer.got[1];
  ASSERT_EQ(deal.type(), 1);
  EXPECT_EQ(deal.u8(8), 12) << "a full deal clears the client's table";
  EXPECT_EQ(cardIds(deal), cardIds(originalDeal)) << "the cards held and those played";
  const std::size_t held = host_->match().hand()->hand(0).size();
  EXPECT_LT(held, 12u);
  EXPECT_EQ(deal.u8(13), 4) << "the dealer is known by now";
  // The reconnect keeps seat 0, and the deal already carries the new connection's session tag.
  EXPECT_EQ(host_->seatOf(back), 0);
  EXPECT_EQ(deal.sessionTag(), *host_->tagOf(back));

  // Nothing of the hand until the client has shown the deal.
  run(2'000);
  EXPECT_EQ(peer.got.size(), 2u);
  EXPECT_TRUE(host_->match().standsIn(0)) << "the stand-in plays on meanwhile";

  // Showing the deal takes the seat back and releases the catch-up as the second burst; that
  // burst's size bounds the slice of got taken as the table.
  dealShown(back, 1);
  EXPECT_FALSE(host_->match().standsIn(0));
  ASSERT_EQ(peer.bursts.size(), 2u) << "the rest of the table comes as one burst";
  const std::size_t catchUpSize = peer.bursts[1].second;
  const std::vector<Packet> table(peer.got.begin() + 2,
                                  peer.got.begin() + 2 + static_cast<std::ptrdiff_t>(catchUpSize));
  // The catch-up opens with the type-2 announcement and the first lead. Packets are compared
  // untagged because each connection has its own tag.
  ASSERT_GE(table.size(), 2u);
  EXPECT_EQ(table[0].type(), 2);
  EXPECT_EQ(table[0].u8(8), 4) << "the kitty-trump announcement";
  EXPECT_EQ(table[1].type(), 6);
  EXPECT_EQ(table[1].u8(253), 1) << "the first lead's trump";
  EXPECT_EQ(untagged(table[1]), untagged(ofType(bob_, 6).at(0)));

  // Live again: what happens next reaches the client as it happens (the
  // clocks wait for the catch-up to be shown first).
  run(40'000);

  // Every play of the hand, exactly as bob, who never lost his link, saw it.
  std::vector<Packet> caughtUp;
  // Every catch-up packet after the first two must be a play, in the order bob saw them.
  for (std::size_t i = 2; i < table.size(); ++i) {
    ASSERT_EQ(table[i].type(), 6);
    caughtUp.push_back(untagged(table[i]));
  }
  const std::vector<Packet> bobSaw = plays(bob_);
  ASSERT_GE(bobSaw.size(), caughtUp.size());
  for (std::size_t i = 0; i < caughtUp.size(); ++i)
    EXPECT_EQ(caughtUp[i], untagged(bobSaw[i])) << "play " << i;
  // After the 40 s run the client has more plays than the catch-up held, and each matches bob's
  // stream at the same position.
  const std::vector<Packet> backSaw = plays(back);
  EXPECT_GT(backSaw.size(), caughtUp.size()) << "later plays arrive live";
  for (std::size_t i = 0; i < std::min(backSaw.size(), bobSaw.size()); ++i)
    EXPECT_EQ(untagged(backSaw[i]), untagged(bobSaw[i])) << "play " << i;

  // The seat's own plays in the catch-up are the deal's cards it no
  // longer holds.
  std::size_t seat0Cards = 0;
  // Seat 0's plays carry mask 1 at byte 6; summing their counts at byte 17 shows the catch-up
  // includes cards the seat had already played.
  for (const Packet& play : caughtUp)
    if (play.u8(6) == 1) seat0Cards += play.u8(17);
  EXPECT_GT(seat0Cards, 0u);

  // Pacing: no burst exceeds kMaxBurst, and each burst starts at least (previous size + 2) ticks
  // after the one before; a burst of 5 holds the next back 7 ticks.
  for (const auto& [at, count] : peer.bursts) EXPECT_LE(count, SendPacer::kMaxBurst);
  for (std::size_t i = 1; i < peer.bursts.size(); ++i)
    EXPECT_GE(peer.bursts[i].first - peer.bursts[i - 1].first,
              static_cast<std::int64_t>(peer.bursts[i - 1].second + 2) * SendPacer::kTickMs)
        << "burst " << i;
  EXPECT_TRUE(logHas("reconnect conn=3 seat=1 tag="));
  EXPECT_TRUE(logHas("caught up conn=3 seat=1 phase=playing"));
}

TEST_F(LeavingTest, AReconnectAtTheKittyGivesTheKittyBackToBury) {
  // The stand-in takes its time, so the kitty is still to bury.
  start(options(1, 5'000));
  alice_ = logIn("alice");
  ready(alice_, 1);
  run(500);
  // Alice calls hearts with the 2 of hearts and becomes the dealer.
  send(alice_, {{3, 2}, {6, 1}, {8, 1}, {9, 2}, {10, 1}, {12, 4}, {13, 1}, {14, 1}});
  dealShown(alice_, 1);
  // Type 3 carries the six kitty cards, and the link drops while the kitty is still to bury.
  ASSERT_TRUE(runUntil([&] { return !ofType(alice_, 3).empty(); }, 30'000));
  const Packet kitty = ofType(alice_, 3).back();
  ASSERT_EQ(kitty.u8(8), 6);
  const std::uint16_t oldTag = *host_->tagOf(alice_);
  host_->close(alice_);
  run(1'000);

  // The reconnect's deal holds only the cards first dealt, and byte 13 = 1 names seat 0 as dealer.
  const ConnectionId back = host_->open("peer");
  receive(back, reconnectRequest(oldTag));
  ASSERT_EQ(peers_[back].got.size(), 2u);
  EXPECT_EQ(cardIds(peers_[back].got[1]), cardIds(ofType(alice_, 1).at(0)))
      << "the dealt cards, without the kitty";
  EXPECT_EQ(peers_[back].got[1].u8(13), 1) << "the caller deals";
  run(300);
  dealShown(back, 1);
  run(300);

  // After the deal is shown, the catch-up is the call (type 2) and the kitty again (type 3), both
  // for seat mask 1.
  const std::vector<Packet>& got = peers_[back].got;
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[2].type(), 2);
  EXPECT_EQ(got[2].u8(8), 1) << "the call";
  EXPECT_EQ(got[2].u8(6), 1);
  EXPECT_EQ(got[3].type(), 3);
  EXPECT_EQ(got[3].u8(6), 1);
  EXPECT_EQ(untagged(got[3]), untagged(kitty)) << "the same six cards";

  // Alice buries the kitty herself.
  Packet bury;
  // A type-4 bury for seat mask 1 gives back six cards, one byte each at 16-21, copied from the
  // last byte of each four-byte card entry in the kitty packet.
  bury.setU8(3, 4);
  bury.setU8(6, 1);
  for (std::size_t i = 0; i < 6; ++i) bury.setU8(16 + i, kitty.u8(16 + 4 * i + 3));
  receive(back, bury);
  run(500);
  // The bury is accepted: one type-4 answer, and the first play follows.
  EXPECT_FALSE(logHas("refused conn=2 bury"));
  ASSERT_EQ(ofType(back, 4).size(), 1u);
  EXPECT_EQ(ofType(back, 6).size(), 1u) << "play begins";
}

TEST_F(LeavingTest, AReconnectAfterTheHandEndedGetsItsResult) {
  startTwoPeopleInPlay();
  const std::uint16_t oldTag = *host_->tagOf(alice_);
  host_->close(alice_);
  // The hand finishes without alice within 89 s, yet seat 0 still awaits her. Her reconnect then
  // gets the accept and the same type-9 result bob got, with no deal.
  ASSERT_TRUE(runUntil([&] { return !ofType(bob_, 9).empty(); }, 89'000))
      << "bob's clock and the stand-in finish the hand within the grace";
  EXPECT_TRUE(host_->awaitingReconnect(0));

  const ConnectionId back = host_->open("peer");
  receive(back, reconnectRequest(oldTag));
  const std::vector<Packet>& got = peers_[back].got;
  ASSERT_GE(got.size(), 2u);
  EXPECT_EQ(got[0].type(), 29);
  EXPECT_EQ(got[0].u8(15), 1);
  EXPECT_EQ(untagged(got[1]), untagged(ofType(bob_, 9).at(0)));
  EXPECT_EQ(ofType(back, 1).size(), 0u) << "no deal between hands";
}

// Each case restarts a table, drops alice's link, waits, then sends a reconnect that is wrong in
// one respect. Every case must get a lone refusal (type 29, byte 15 = 0), a closed link and no
// seat.
TEST_F(LeavingTest, ReconnectsThatNameNoWaitingSeatAreRefused) {
  const struct {
    std::string_view what;
    bool wrongTag;
    std::string user;
    std::string secret;
    std::int64_t waitMs;
  } cases[] = {
      {"wrong tag", true, "alice", kSecret, 1'000},
      {"wrong name", false, "mallory", kSecret, 1'000},
      {"wrong verification", false, "alice", "guess", 1'000},
      {"grace over", false, "alice", kSecret, 91'000},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.what);
    peers_.clear();
    log_.clear();
    startTwoPeopleInPlay();
    const std::uint16_t oldTag = *host_->tagOf(alice_);
    host_->close(alice_);
    // A wait of 91 s lies past the grace, while an 89 s wait in the previous test still fell
    // within it.
    run(each.waitMs);
    const ConnectionId back = host_->open("peer");
    // XOR with a non-zero constant always changes the tag.
    const std::uint16_t tag = each.wrongTag ? static_cast<std::uint16_t>(oldTag ^ 0x5a5a) : oldTag;
    receive(back, reconnectRequest(tag, each.user, each.secret));
    const std::vector<Packet>& got = peers_[back].got;
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].type(), 29);
    EXPECT_EQ(got[0].u8(15), 0);
    EXPECT_TRUE(peers_[back].closed);
    EXPECT_EQ(host_->seatOf(back), std::nullopt);
    EXPECT_TRUE(logHas("reconnect conn=3 refused: "));
    // No log line may contain the real secret, whichever part of the request was wrong.
    for (const std::string& line : log_) EXPECT_EQ(line.find(kSecret), std::string::npos) << line;
  }
}

TEST_F(LeavingTest, APersonWhoLeftTheHandTakesTheSeatBackAndPlaysOn) {
  startTwoPeopleInPlay();
  ASSERT_TRUE(runUntil([&] { return plays(bob_).size() >= 5; }, 60'000));
  const Packet originalDeal = ofType(alice_, 1).at(0);
  // Alice quits the hand rather than losing her link; bob is told with one type-16 packet.
  leave(alice_, 1);
  run(500);
  ASSERT_EQ(ofType(bob_, 16).size(), 1u) << "bob is told of the quit";
  const std::size_t bobsInfos = ofType(bob_, 20).size();

  // Her name alone does not give the seat: another verification gets the
  // answer of a full table.
  const ConnectionId impostor = host_->open("peer");
  receive(impostor, wire::encodeLogin({"alice", "guess"}));
  ASSERT_EQ(peers_[impostor].got.size(), 1u);
  EXPECT_EQ(peers_[impostor].got[0].type(), 18);
  EXPECT_EQ(peers_[impostor].got[0].u8(15), 2);
  EXPECT_EQ(host_->seatOf(impostor), std::nullopt);
  EXPECT_TRUE(host_->match().standsIn(0));

  // The real login returns an accept with her own seat mask, four type-20 descriptions starting
  // with her own at mask 1, and a deal with the original 12 ids.
  const ConnectionId back = logIn("alice");
  const std::vector<Packet>& got = peers_[back].got;
  ASSERT_EQ(got.size(), 6u) << "the login's answer, the four players, the deal";
  EXPECT_EQ(got[0].type(), 18);
  EXPECT_EQ(got[0].u8(15), 1);
  EXPECT_EQ(got[0].u8(6), 1) << "her own seat";
  EXPECT_EQ(host_->seatOf(back), 0);
  std::set<int> described;
  for (std::size_t i = 1; i <= 4; ++i) {
    ASSERT_EQ(got[i].type(), 20);
    EXPECT_EQ(got[i].u8(6), 1) << "the receiver's seat";
    described.insert(got[i].u8(226));
  }
  EXPECT_EQ(got[1].u8(226), 1) << "she hears of herself first";
  EXPECT_EQ(got[1].text({168, 16}), "alice") << "the same account, not alice#2";
  EXPECT_EQ(coinsOf(got[1]), 20'000);
  EXPECT_EQ(described, (std::set<int>{1, 2, 4, 8}));
  ASSERT_EQ(got[5].type(), 1);
  EXPECT_EQ(got[5].u8(8), 12);
  EXPECT_EQ(cardIds(got[5]), cardIds(originalDeal)) << "the catch-up a reconnection gets";
  run(500);
  EXPECT_TRUE(host_->match().standsIn(0)) << "the stand-in plays on while the deal is shown";

  dealShown(back, 1);
  EXPECT_FALSE(host_->match().standsIn(0));
  run(1'000);
  EXPECT_GE(plays(back).size(), 5u) << "the plays so far";
  EXPECT_TRUE(logHas("caught up conn=4 seat=1 phase=playing"));
  EXPECT_EQ(ofType(bob_, 20).size(), bobsInfos)
      << "nobody else is told during the hand: a player sitting down resets a client's table";

  // The hand is played out: 48 cards reach her, 12 for each of the four seats, and she gets the
  // result once.
  ASSERT_TRUE(runUntil([&] { return !ofType(bob_, 9).empty(); }, 400'000));
  EXPECT_EQ(cardsPlayed(back), 48u);
  EXPECT_EQ(ofType(back, 9).size(), 1u) << "she gets the hand's result";
  EXPECT_FALSE(logHas("seat=1 free")) << "the seat is hers again, not freed";
  EXPECT_FALSE(host_->match().standsIn(0));
  EXPECT_EQ(logCount("refused computer"), 0u);

  // Now bob sees her seated again, with the coins the hand left her.
  const std::vector<Packet>& bobGot = peers_[bob_].got;
  // Her new PlayerInfo is the first type 20 after the result. It is not ready, and its coins are
  // 20 000 adjusted by the result for seat 0; bob gets exactly one more PlayerInfo.
  const auto result = std::find_if(bobGot.begin(), bobGot.end(),
                                   [](const Packet& packet) { return packet.type() == 9; });
  const auto info =
      std::find_if(result, bobGot.end(), [](const Packet& packet) { return packet.type() == 20; });
  ASSERT_NE(info, bobGot.end()) << "a PlayerInfo for her after the result";
  EXPECT_EQ(info->u8(226), 1);
  EXPECT_EQ(info->text({168, 16}), "alice");
  EXPECT_EQ(info->u8(208), 0) << "not ready yet";
  EXPECT_EQ(coinsOf(*info), coinsAfter(*result, 0, 20'000));
  EXPECT_EQ(ofType(bob_, 20).size(), bobsInfos + 1);

  // And the next hand is dealt to both once they are ready.
  ready(back, 1);
  ready(bob_, 2);
  run(1'000);
  // Each count includes the earlier deal: her login's catch-up for her, the first hand's deal for
  // bob.
  EXPECT_EQ(ofType(back, 1).size(), 2u);
  EXPECT_EQ(ofType(bob_, 1).size(), 2u);
}

TEST_F(LeavingTest, ALoginAfterALostLinkTakesTheSeatBackBetweenHands) {
  // Her client took the lost link for one between hands and went back to
  // the lobby; she sits down again with a login, not a reconnect.
  startTwoPeopleInPlay();
  host_->close(alice_);
  ASSERT_TRUE(runUntil([&] { return !ofType(bob_, 9).empty(); }, 89'000));
  ASSERT_TRUE(host_->awaitingReconnect(0));
  const std::size_t bobsInfos = ofType(bob_, 20).size();

  // A login after the hand ended returns her to seat 0 for the next hand: an accept, four
  // descriptions, no deal, and nothing new for bob.
  const ConnectionId back = logIn("alice");
  run(500);
  EXPECT_EQ(host_->seatOf(back), 0);
  EXPECT_FALSE(host_->awaitingReconnect(0));
  EXPECT_FALSE(host_->match().standsIn(0));
  ASSERT_EQ(ofType(back, 18).size(), 1u);
  EXPECT_EQ(ofType(back, 18)[0].u8(15), 1);
  EXPECT_EQ(ofType(back, 20).size(), 4u);
  EXPECT_TRUE(ofType(back, 1).empty()) << "no hand to catch up with";
  EXPECT_EQ(ofType(bob_, 20).size(), bobsInfos)
      << "bob never stopped showing her: a second PlayerInfo for her name would be refused";
  EXPECT_TRUE(
      logHas("returned conn=3 seat=1 account=\"alice\": sat down again at the seat "
             "it lost the link at; seated for the next hand"));

  ready(back, 1);
  ready(bob_, 2);
  run(1'000);
  // This is her first deal, while bob's count of two includes the hand in which she lost the link.
  EXPECT_EQ(ofType(back, 1).size(), 1u);
  EXPECT_EQ(ofType(bob_, 1).size(), 2u);
}

}  // namespace
}  // namespace quorral::server::session
