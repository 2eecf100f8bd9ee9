// People leaving, losing the link and coming back, through the SessionHost on
// a virtual clock: quits during a hand and between hands, the reconnect
// grace with its stand-in, the reconnect and its catch-up, coin shortage,
// the console's close-table, fault injection and the log's bounds.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/deal_file.h"
#include "session/session_host.h"
#include "wire/messages.h"

namespace quorral::server::session {
namespace {

using wire::Packet;

// Seat 0 holds the 2 of hearts (it can call) and both jokers; nobody else
// calls with the computer players' calls off. The kitty's fourth card, the
// 7 of clubs (id 18), draws seat 2 when nobody calls in a first hand.
constexpr std::string_view kDeal = R"(
seat0: 2h SJ BJ 3s 4s 5s 6s 7s 8s 9s 10s Js
seat1: 2d 3d 4d 5d 6d 7d 8d 9d 10d Jd Qd Kd
seat2: 2c 3c 4c 5c 6c 8c 9c 10c Jc Qc Kc Ac
seat3: 2s Qs Ks As 3h 4h 5h 6h 7h 8h 9h 10h
kitty: Ad Jh Qh 7c Kh Ah
)";

const std::string kSecret = "pw-1234";

// A client as the test plays it: what it was sent, in bursts, and how its
// connection ended.
struct Peer {
  std::vector<Packet> got;
  // When each burst arrived and how many packets it held.
  std::vector<std::pair<std::int64_t, std::size_t>> bursts;
  bool closed = false;
  bool reset = false;
  std::int64_t endedAt = -1;
};

class LeavingTest : public testing::Test {
 protected:
  void start(ServerOptions options) {
    options.computerCalls = computer::CallStyle::Never;
    options.computerChat = false;
    options.deck = std::get<game::Deck>(game::parseDealText(kDeal));
    host_.emplace(options, [this](std::string_view line) {
      log_.emplace_back(std::to_string(now_) + " " + std::string(line));
    });
  }

  ServerOptions options(int people, std::int64_t computerDelayMs = 100) {
    ServerOptions each;
    each.people = people;
    each.computerDelayMs = computerDelayMs;
    return each;
  }

  ConnectionId logIn(const std::string& user) {
    const ConnectionId id = host_->open("peer");
    receive(id, wire::encodeLogin({user, kSecret}));
    return id;
  }

  void receive(ConnectionId id, const Packet& packet) {
    const auto& bytes = packet.bytes();
    deliver(host_->receive(id, std::span(bytes.data(), bytes.size())));
  }

  // A packet from a client: its type and fields as offset/value.
  void send(ConnectionId id, std::initializer_list<std::pair<std::size_t, std::uint8_t>> fields) {
    Packet packet;
    for (const auto& [offset, value] : fields) packet.setU8(offset, value);
    receive(id, packet);
  }

  void ready(ConnectionId id, std::uint8_t mask) { send(id, {{3, 16}, {6, mask}, {15, 1}}); }
  void dealShown(ConnectionId id, std::uint8_t mask) { send(id, {{3, 2}, {6, mask}, {8, 3}}); }

  Packet reconnectRequest(std::uint16_t tag, const std::string& user = "alice",
                          const std::string& secret = kSecret) {
    Packet packet = wire::encodeLogin({user, secret});
    packet.setType(28);
    packet.setSessionTag(tag);
    return packet;
  }

  void deliver(const Outcome& outcome) {
    std::map<ConnectionId, std::size_t> counts;
    for (const Send& each : outcome.sends) {
      peers_[each.to].got.push_back(each.packet);
      ++counts[each.to];
    }
    for (const auto& [id, count] : counts) peers_[id].bursts.emplace_back(now_, count);
    for (const ConnectionId id : outcome.closes) {
      peers_[id].closed = true;
      peers_[id].endedAt = now_;
    }
    for (const ConnectionId id : outcome.resets) {
      peers_[id].reset = true;
      peers_[id].endedAt = now_;
    }
  }

  void run(std::int64_t ms) {
    const std::int64_t end = now_ + ms;
    for (now_ += 50; now_ <= end; now_ += 50) deliver(host_->advance(now_));
    now_ = end;
  }

  // Runs until `done` holds, at most limitMs; whether it did.
  template <class Done>
  bool runUntil(Done done, std::int64_t limitMs) {
    for (std::int64_t waited = 0; waited < limitMs; waited += 50) {
      if (done()) return true;
      run(50);
    }
    return done();
  }

  std::vector<Packet> ofType(ConnectionId id, std::uint8_t type) const {
    std::vector<Packet> found;
    if (const auto peer = peers_.find(id); peer != peers_.end())
      for (const Packet& packet : peer->second.got)
        if (packet.type() == type) found.push_back(packet);
    return found;
  }

  // How many cards the plays a client was shown put on the table.
  std::size_t cardsPlayed(ConnectionId id) const {
    std::size_t cards = 0;
    for (const Packet& play : plays(id)) cards += play.u8(15) == 2 ? play.u8(144) : play.u8(17);
    return cards;
  }

  // The plays a client was shown: PlayTurns that carry cards.
  std::vector<Packet> plays(ConnectionId id) const {
    std::vector<Packet> found;
    for (const Packet& packet : ofType(id, 6))
      if (packet.u8(17) != 0) found.push_back(packet);
    return found;
  }

  std::size_t logCount(std::string_view part) const {
    return static_cast<std::size_t>(std::count_if(
        log_.begin(), log_.end(),
        [&](const std::string& line) { return line.find(part) != std::string::npos; }));
  }
  bool logHas(std::string_view part) const { return logCount(part) > 0; }

  static std::multiset<int> cardIds(const Packet& deal) {
    std::multiset<int> ids;
    for (int i = 0; i < deal.u8(8); ++i)
      ids.insert(deal.u8(16 + 4 * static_cast<std::size_t>(i) + 3));
    return ids;
  }

  // A little-endian number of the packet, as PlayerInfo and HandResult carry coins.
  static std::int64_t number(const Packet& packet, std::size_t offset, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = width; i-- > 0;) value = value << 8 | packet.u8(offset + i);
    return static_cast<std::int64_t>(value);
  }
  static std::int64_t coinsOf(const Packet& playerInfo) { return number(playerInfo, 96, 8); }

  // A seat's coins after the hand of this HandResult, from what it had before.
  static std::int64_t coinsAfter(const Packet& result, int seat, std::int64_t before) {
    const std::size_t block = 36 + 30 * static_cast<std::size_t>(seat);
    const std::int64_t change = number(result, block + 18, 8);
    return result.u8(block + 16) == 1 ? before + change : before - change;
  }

  void leave(ConnectionId id, std::uint8_t mask) { send(id, {{3, 16}, {6, mask}, {15, 0}}); }

  // The packet without its session tag, to compare what two connections got.
  static Packet untagged(Packet packet) {
    packet.setSessionTag(0);
    return packet;
  }

  // Two people (alice at seat 0, bob at seat 1) in a first hand played in
  // kitty-trump mode, seat 2 leading: both showed the deal and let the
  // answer clock run out.
  void startTwoPeopleInPlay(std::int64_t computerDelayMs = 100, int graceS = 90) {
    ServerOptions two = options(2, computerDelayMs);
    two.reconnectGraceS = graceS;
    start(two);
    alice_ = logIn("alice");
    bob_ = logIn("bob");
    ready(alice_, 1);
    ready(bob_, 2);
    run(500);
    dealShown(alice_, 1);
    dealShown(bob_, 2);
    ASSERT_TRUE(runUntil([&] { return !ofType(bob_, 6).empty(); }, 20'000));
  }

  std::optional<SessionHost> host_;
  std::map<ConnectionId, Peer> peers_;
  std::int64_t now_ = 0;
  std::vector<std::string> log_;
  ConnectionId alice_ = 0;
  ConnectionId bob_ = 0;
};

TEST_F(LeavingTest, AQuitDuringTheHandIsToldAndAComputerPlayerFinishesIt) {
  startTwoPeopleInPlay();
  ASSERT_TRUE(runUntil([&] { return plays(bob_).size() >= 5; }, 60'000));
  send(alice_, {{3, 16}, {6, 1}, {15, 0}});
  run(500);

  const std::vector<Packet> quits = ofType(bob_, 16);
  ASSERT_EQ(quits.size(), 1u);
  EXPECT_EQ(quits[0].u8(15), 1) << "one player quit the running hand";
  EXPECT_EQ(quits[0].u8(6), 15 - 1) << "15 minus the quitter's mask";
  EXPECT_TRUE(ofType(alice_, 16).empty()) << "the quitter is not told";
  EXPECT_TRUE(ofType(bob_, 21).empty()) << "no PlayerLeft during a hand";
  EXPECT_TRUE(peers_[alice_].closed);
  EXPECT_TRUE(logHas("quit seat=1 account=\"alice\": left the hand"));

  // Bob's own turns are played by the play clock.
  ASSERT_TRUE(runUntil([&] { return !ofType(bob_, 9).empty(); }, 400'000))
      << "the hand goes on to its result";
  EXPECT_EQ(cardsPlayed(bob_), 48u) << "every card is played, seat 0's by a computer player";
  EXPECT_TRUE(logHas("seat=1 free: the computer player finished the hand"));
  EXPECT_EQ(logCount("refused computer"), 0u);

  // The seat is empty for the next login.
  const ConnectionId carol = logIn("carol");
  EXPECT_EQ(host_->seatOf(carol), 0);
}

TEST_F(LeavingTest, LeavingBetweenHandsIsAPlayerLeft) {
  for (const bool byLeavePacket : {true, false}) {
    SCOPED_TRACE(byLeavePacket ? "leave packet" : "hang-up");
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
    return play.u8(6) == 1;
  })) << "the stand-in plays seat 0's turns";
  run(1'500);
  const std::vector<Packet> quits = ofType(bob_, 16);
  ASSERT_EQ(quits.size(), 1u);
  EXPECT_EQ(quits[0].u8(15), 1);
  EXPECT_EQ(quits[0].u8(6), 14);
  EXPECT_FALSE(host_->awaitingReconnect(0));
  EXPECT_TRUE(logHas("not back within the reconnect grace of 30s"));
}

TEST_F(LeavingTest, AReconnectMidPlayIsBroughtUpToTheHandAsItStands) {
  startTwoPeopleInPlay();
  ASSERT_TRUE(runUntil([&] { return plays(bob_).size() >= 6; }, 60'000));
  const Packet originalDeal = ofType(alice_, 1).at(0);
  const std::uint16_t oldTag = *host_->tagOf(alice_);
  host_->close(alice_);
  run(30'000);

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
  EXPECT_EQ(host_->seatOf(back), 0);
  EXPECT_EQ(deal.sessionTag(), *host_->tagOf(back));

  // Nothing of the hand until the client has shown the deal.
  run(2'000);
  EXPECT_EQ(peer.got.size(), 2u);
  EXPECT_TRUE(host_->match().standsIn(0)) << "the stand-in plays on meanwhile";

  dealShown(back, 1);
  EXPECT_FALSE(host_->match().standsIn(0));
  ASSERT_EQ(peer.bursts.size(), 2u) << "the rest of the table comes as one burst";
  const std::size_t catchUpSize = peer.bursts[1].second;
  const std::vector<Packet> table(peer.got.begin() + 2,
                                  peer.got.begin() + 2 + static_cast<std::ptrdiff_t>(catchUpSize));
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
  for (std::size_t i = 2; i < table.size(); ++i) {
    ASSERT_EQ(table[i].type(), 6);
    caughtUp.push_back(untagged(table[i]));
  }
  const std::vector<Packet> bobSaw = plays(bob_);
  ASSERT_GE(bobSaw.size(), caughtUp.size());
  for (std::size_t i = 0; i < caughtUp.size(); ++i)
    EXPECT_EQ(caughtUp[i], untagged(bobSaw[i])) << "play " << i;
  const std::vector<Packet> backSaw = plays(back);
  EXPECT_GT(backSaw.size(), caughtUp.size()) << "later plays arrive live";
  for (std::size_t i = 0; i < std::min(backSaw.size(), bobSaw.size()); ++i)
    EXPECT_EQ(untagged(backSaw[i]), untagged(bobSaw[i])) << "play " << i;

  // The seat's own plays in the catch-up are the deal's cards it no
  // longer holds.
  std::size_t seat0Cards = 0;
  for (const Packet& play : caughtUp)
    if (play.u8(6) == 1) seat0Cards += play.u8(17);
  EXPECT_GT(seat0Cards, 0u);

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
  ASSERT_TRUE(runUntil([&] { return !ofType(alice_, 3).empty(); }, 30'000));
  const Packet kitty = ofType(alice_, 3).back();
  ASSERT_EQ(kitty.u8(8), 6);
  const std::uint16_t oldTag = *host_->tagOf(alice_);
  host_->close(alice_);
  run(1'000);

  const ConnectionId back = host_->open("peer");
  receive(back, reconnectRequest(oldTag));
  ASSERT_EQ(peers_[back].got.size(), 2u);
  EXPECT_EQ(cardIds(peers_[back].got[1]), cardIds(ofType(alice_, 1).at(0)))
      << "the dealt cards, without the kitty";
  EXPECT_EQ(peers_[back].got[1].u8(13), 1) << "the caller deals";
  run(300);
  dealShown(back, 1);
  run(300);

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
  bury.setU8(3, 4);
  bury.setU8(6, 1);
  for (std::size_t i = 0; i < 6; ++i) bury.setU8(16 + i, kitty.u8(16 + 4 * i + 3));
  receive(back, bury);
  run(500);
  EXPECT_FALSE(logHas("refused conn=2 bury"));
  ASSERT_EQ(ofType(back, 4).size(), 1u);
  EXPECT_EQ(ofType(back, 6).size(), 1u) << "play begins";
}

TEST_F(LeavingTest, AReconnectAfterTheHandEndedGetsItsResult) {
  startTwoPeopleInPlay();
  const std::uint16_t oldTag = *host_->tagOf(alice_);
  host_->close(alice_);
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
    run(each.waitMs);
    const ConnectionId back = host_->open("peer");
    const std::uint16_t tag = each.wrongTag ? static_cast<std::uint16_t>(oldTag ^ 0x5a5a) : oldTag;
    receive(back, reconnectRequest(tag, each.user, each.secret));
    const std::vector<Packet>& got = peers_[back].got;
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].type(), 29);
    EXPECT_EQ(got[0].u8(15), 0);
    EXPECT_TRUE(peers_[back].closed);
    EXPECT_EQ(host_->seatOf(back), std::nullopt);
    EXPECT_TRUE(logHas("reconnect conn=3 refused: "));
    for (const std::string& line : log_) EXPECT_EQ(line.find(kSecret), std::string::npos) << line;
  }
}

TEST_F(LeavingTest, APersonWhoLeftTheHandTakesTheSeatBackAndPlaysOn) {
  startTwoPeopleInPlay();
  ASSERT_TRUE(runUntil([&] { return plays(bob_).size() >= 5; }, 60'000));
  const Packet originalDeal = ofType(alice_, 1).at(0);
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

  ASSERT_TRUE(runUntil([&] { return !ofType(bob_, 9).empty(); }, 400'000));
  EXPECT_EQ(cardsPlayed(back), 48u);
  EXPECT_EQ(ofType(back, 9).size(), 1u) << "she gets the hand's result";
  EXPECT_FALSE(logHas("seat=1 free")) << "the seat is hers again, not freed";
  EXPECT_FALSE(host_->match().standsIn(0));
  EXPECT_EQ(logCount("refused computer"), 0u);

  // Now bob sees her seated again, with the coins the hand left her.
  const std::vector<Packet>& bobGot = peers_[bob_].got;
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
  EXPECT_EQ(ofType(back, 1).size(), 1u);
  EXPECT_EQ(ofType(bob_, 1).size(), 2u);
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
      EXPECT_NE(quits[0].u8(15), 0);
      EXPECT_NE(quits[0].u8(15), 1);
      EXPECT_NE(quits[0].u8(15), 2);
      EXPECT_EQ(quits[0].u8(6), 15 - 3) << "both seats concerned";
      EXPECT_EQ(host_->seatOf(id), std::nullopt) << "the seat is freed";
      EXPECT_FALSE(peers_[id].closed) << "the client reads the message before the link goes";
    }
    run(SessionHost::kHangUpLingerMs);
    EXPECT_TRUE(peers_[alice_].closed && peers_[bob_].closed);
    EXPECT_TRUE(logHas("coins seat=1 account=\"alice\" has 1199, a hand may cost 1200"));
  }
}

TEST_F(LeavingTest, CloseTableFromTheConsoleTellsEveryoneAndStartsAfresh) {
  startTwoPeopleInPlay();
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
  EXPECT_TRUE(host_->admin("   ").empty());
  deliver(host_->admin("close-table"));
  run(500);
  ASSERT_EQ(ofType(carol, 22).size(), 1u);
  EXPECT_EQ(ofType(carol, 22)[0].text({16, 200}),
            "\xb1\xbe\xd7\xc0\xd2\xd1\xb1\xbb\xb9\xdc\xc0\xed\xd4\xb1\xb9\xd8\xb1\xd5\xa3\xa1");
}

// The fault fires once the phase's packets have gone out: the last packet
// the connection got is the phase's.
TEST_F(LeavingTest, FaultsFireOnceAtTheirPhaseOnTheFirstPersonsConnection) {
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
      run(10'000);
      EXPECT_EQ(logCount(" fired "), 1u) << "once";
    }
}

TEST_F(LeavingTest, AStallHoldsTheConnectionAndTheClocksThenGoesOn) {
  ServerOptions faulty = options(2, 1'000);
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
  EXPECT_FALSE(host_->awaitingReconnect(0));
}

TEST_F(LeavingTest, APeerCannotFillTheLog) {
  start(options(1));
  alice_ = logIn("alice");
  run(1'100);
  const std::size_t before = log_.size();
  std::vector<std::uint8_t> flood;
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
  EXPECT_EQ(logCount("recv conn=1 type=200 (unknown)"), 1u) << "one line a second";
  EXPECT_EQ(logCount("recv conn=1 KeepAlive"), 50u);
  EXPECT_LE(log_.size() - before, 52u);
  for (const std::string& line : log_)
    EXPECT_EQ(line.find("bytes="), std::string::npos) << "no dump: " << line;

  run(1'100);
  deliver(host_->receive(alice_, flood));
  EXPECT_TRUE(logHas("recv conn=1 undecodable: 499 more in the last second, the last of type=200"));
  EXPECT_TRUE(logHas("log conn=1: left out 450 lines about its input in the last second"));
}

}  // namespace
}  // namespace quorral::server::session
