// A person's connection through a hand's opening on the wire: the deal,
// calls, the answer round, the kitty, counters and the first lead, with
// computer players on the virtual clock and a scripted deal.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/deal_file.h"
#include "session/session_host.h"
#include "wire/messages.h"

namespace quorral::server::session {
namespace {

using wire::Packet;

// Seat 0 (the person) holds the 2 of hearts and both jokers; the kitty's
// fourth card is the 7 of clubs (id 18, which draws seat 2 in a first hand).
constexpr std::string_view kDeal = R"(
seat0: 2h SJ BJ 3s 4s 5s 6s 7s 8s 9s 10s Js
seat1: 2d 3d 4d 5d 6d 7d 8d 9d 10d Jd Qd Kd
seat2: 2c 3c 4c 5c 6c 8c 9c 10c Jc Qc Kc Ac
seat3: 2s Qs Ks As 3h 4h 5h 6h 7h 8h 9h 10h
kitty: Ad Jh Qh 7c Kh Ah
)";

constexpr std::uint8_t kTwoOfHearts = 26;
constexpr std::uint8_t kTwoOfDiamonds = 0;

class TableFlowTest : public testing::Test {
 protected:
  void start(std::optional<int> startDealer = std::nullopt) {
    ServerOptions options;
    options.computerDelayMs = 0;
    options.computerCalls = computer::CallStyle::Never;
    options.deck = std::get<game::Deck>(game::parseDealText(kDeal));
    options.startDealer = startDealer;
    host_.emplace(options, [this](std::string_view line) { log_.emplace_back(line); });
    id_ = host_->open("peer");
    deliver(host_->receive(id_, bytesOf(wire::encodeLogin({"alice", "x"}))));
    send({{3, 16}, {6, 1}, {15, 1}});
    // The login's burst holds back the next ones for its quiet time.
    run(1'000);
  }

  void deliver(const Outcome& outcome) {
    for (const Packet& packet : outcome.packetsTo(id_)) received_.push_back(packet);
  }

  static std::vector<std::uint8_t> bytesOf(const Packet& packet) {
    return {packet.bytes().begin(), packet.bytes().end()};
  }

  // A packet from the person, its type and fields given as offset/value.
  void send(std::initializer_list<std::pair<std::size_t, std::uint8_t>> fields) {
    Packet packet;
    for (const auto& [offset, value] : fields) packet.setU8(offset, value);
    deliver(host_->receive(id_, bytesOf(packet)));
  }

  void run(std::int64_t ms) {
    const std::int64_t end = now_ + ms;
    for (; now_ <= end; now_ += 50) deliver(host_->advance(now_));
    now_ = end;
  }

  std::vector<Packet> ofType(std::uint8_t type) const {
    std::vector<Packet> found;
    for (const Packet& packet : received_)
      if (packet.type() == type) found.push_back(packet);
    return found;
  }

  std::vector<Packet> trumpCalls(std::uint8_t subKind) const {
    std::vector<Packet> found;
    for (const Packet& packet : ofType(2))
      if (packet.u8(8) == subKind) found.push_back(packet);
    return found;
  }

  bool logHas(std::string_view part) const {
    for (const std::string& line : log_)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  void bury(const std::vector<std::uint8_t>& ids) {
    Packet packet;
    packet.setU8(3, 4);
    packet.setU8(6, 1);
    for (std::size_t i = 0; i < ids.size(); ++i) packet.setU8(16 + i, ids[i]);
    deliver(host_->receive(id_, bytesOf(packet)));
  }

  // The six kitty card ids the person was last given.
  std::vector<std::uint8_t> kittyIds() const {
    const Packet kitty = ofType(3).back();
    std::vector<std::uint8_t> ids;
    for (int i = 0; i < kitty.u8(8); ++i)
      ids.push_back(kitty.u8(16 + 4 * static_cast<std::size_t>(i) + 3));
    return ids;
  }

  std::optional<SessionHost> host_;
  ConnectionId id_ = 0;
  std::int64_t now_ = 0;
  std::vector<Packet> received_;
  std::vector<std::string> log_;
};

TEST_F(TableFlowTest, SeatsComputerPlayersAndDealsWhenThePersonIsReady) {
  start();
  const std::vector<Packet> infos = ofType(20);
  ASSERT_EQ(infos.size(), 4u);
  std::set<std::string> accounts;
  for (const Packet& info : infos) {
    EXPECT_EQ(info.u8(6), 1) << "byte 6 is the receiver's seat";
    accounts.insert(info.text({168, 16}));
    const std::string face = info.text({48, 16});
    EXPECT_TRUE(face[0] == 'm' || face[0] == 'w') << face;
    EXPECT_EQ(info.u8(208), info.u8(226) == 1 ? 0 : 1) << "computer players are ready";
  }
  EXPECT_EQ(accounts.size(), 4u) << "account names are the client's identities";
  EXPECT_EQ(infos[0].u8(226), 1) << "the person hears of itself first";

  ASSERT_EQ(ofType(23).size(), 1u);
  EXPECT_EQ(ofType(23)[0].text({16, 16}), "alice");
  EXPECT_EQ(ofType(23)[0].u8(15), 1);

  const std::vector<Packet> deals = ofType(1);
  ASSERT_EQ(deals.size(), 1u);
  const Packet& deal = deals[0];
  EXPECT_EQ(deal.u8(6), 1);
  EXPECT_EQ(deal.u8(8), 12);
  EXPECT_EQ(deal.u8(10), 2);
  EXPECT_EQ(deal.u8(11), 2);
  EXPECT_EQ(deal.u8(12), 2);
  EXPECT_EQ(deal.u8(13), 0) << "no dealer before the first hand's call";
  // The 2 of hearts: suit bit, rank, 0, id.
  EXPECT_EQ(deal.u8(16), 4);
  EXPECT_EQ(deal.u8(17), 2);
  EXPECT_EQ(deal.u8(18), 0);
  EXPECT_EQ(deal.u8(19), kTwoOfHearts);
  // The big joker, third: no suit bit.
  EXPECT_EQ(deal.u8(24), 0);
  EXPECT_EQ(deal.u8(25), 16);
  EXPECT_EQ(deal.u8(27), 53);
  EXPECT_EQ(deal.u8(16 + 4 * 12), 0) << "nothing after the twelfth card";
}

TEST_F(TableFlowTest, CallStandsThenWrongBurialIsRefusedAndTheKittyClockBuries) {
  start();
  // Called during the deal: suit 4 with the rank played 2.
  send({{3, 2}, {6, 1}, {8, 1}, {9, 2}, {10, 1}, {12, 4}, {13, 1}, {14, 1}});
  run(100);
  ASSERT_EQ(trumpCalls(1).size(), 1u);
  const Packet called = trumpCalls(1)[0];
  EXPECT_EQ(called.u8(6), 1);
  EXPECT_EQ(called.u8(13), 1) << "the first hand's caller deals";
  EXPECT_EQ(called.u8(14), 1);
  EXPECT_EQ(called.u8(15), 0);
  EXPECT_TRUE(trumpCalls(3).empty()) << "the round ends only when every client has shown the deal";

  send({{3, 2}, {6, 1}, {8, 3}});
  run(500);
  ASSERT_EQ(trumpCalls(3).size(), 1u);
  // In the first hand the caller answers nothing; the others passed.
  ASSERT_EQ(ofType(3).size(), 1u);
  EXPECT_EQ(ofType(3)[0].u8(6), 1);
  EXPECT_EQ(kittyIds().size(), 6u);

  // The 2 of diamonds is seat 1's.
  std::vector<std::uint8_t> wrong = kittyIds();
  wrong[0] = kTwoOfDiamonds;
  bury(wrong);
  EXPECT_TRUE(logHas("refused conn=1 bury cards=0,"));
  EXPECT_TRUE(logHas("buried cards not in hand"));
  run(1000);
  EXPECT_TRUE(ofType(4).empty());

  run(35'000);
  ASSERT_EQ(ofType(4).size(), 1u) << "the kitty clock buries";
  EXPECT_EQ(ofType(4)[0].u8(6), 1);
  ASSERT_EQ(ofType(6).size(), 1u);
  const Packet lead = ofType(6)[0];
  EXPECT_EQ(lead.u8(6), 1);
  EXPECT_EQ(lead.u8(8), 1) << "the kitty holder leads";
  EXPECT_EQ(lead.u8(15), 1);
  EXPECT_EQ(lead.u8(17), 0);
  EXPECT_EQ(lead.u8(253), 1);
  EXPECT_EQ(lead.u8(254), 4);
  EXPECT_EQ(lead.u8(255), 4);
}

TEST_F(TableFlowTest, NobodyCallsThenTheAnswerClockEndsInKittyTrumpMode) {
  start();
  send({{3, 2}, {6, 1}, {8, 3}});
  run(500);
  ASSERT_EQ(trumpCalls(3).size(), 1u);
  // The person stays silent past its own 10-second clock.
  run(11'000);
  EXPECT_TRUE(trumpCalls(4).empty());
  run(1'000);
  ASSERT_EQ(trumpCalls(4).size(), 1u);
  const Packet mode = trumpCalls(4)[0];
  EXPECT_EQ(mode.u8(6), 4) << "the 7 of clubs, id 18, draws seat 2";
  EXPECT_EQ(mode.u8(13), 4);

  run(500);
  ASSERT_EQ(ofType(3).size(), 1u);
  EXPECT_EQ(ofType(3)[0].u8(6), 4);
  EXPECT_EQ(ofType(3)[0].u8(8), 0) << "only the taker sees the kitty";
  ASSERT_EQ(ofType(4).size(), 1u);
  EXPECT_EQ(ofType(4)[0].u8(6), 4);
  // The computer player at seat 2 leads at once after the first PlayTurn.
  ASSERT_GE(ofType(6).size(), 1u);
  EXPECT_EQ(ofType(6)[0].u8(8), 4);
  EXPECT_EQ(ofType(6)[0].u8(255), 2) << "the turned-up card's suit is trump";
}

// Two people at the table; the second one's client never reports the deal shown. The
// first one's table goes on once the deal clock runs out, and the hand with it.
TEST_F(TableFlowTest, ASilentSeatHoldsTheDealNoLongerThanItsClock) {
  ServerOptions options;
  options.people = 2;
  options.computerDelayMs = 0;
  options.computerCalls = computer::CallStyle::Never;
  options.deck = std::get<game::Deck>(game::parseDealText(kDeal));
  host_.emplace(options, [this](std::string_view line) { log_.emplace_back(line); });
  id_ = host_->open("peer");
  const ConnectionId silent = host_->open("silent peer");
  deliver(host_->receive(id_, bytesOf(wire::encodeLogin({"alice", "x"}))));
  host_->receive(silent, bytesOf(wire::encodeLogin({"bob", "y"})));
  ASSERT_EQ(host_->seatOf(id_), 0);
  ASSERT_EQ(host_->seatOf(silent), 1);
  Packet ready;
  ready.setU8(3, 16);
  ready.setU8(6, 2);
  ready.setU8(15, 1);
  host_->receive(silent, bytesOf(ready));
  send({{3, 16}, {6, 1}, {15, 1}});
  run(1'000);
  ASSERT_EQ(ofType(1).size(), 1u) << "dealt";
  send({{3, 2}, {6, 1}, {8, 3}});

  run(13'000);
  EXPECT_TRUE(trumpCalls(3).empty()) << "the silent client still has time to show the deal";
  run(3'000);
  ASSERT_EQ(trumpCalls(3).size(), 1u) << "the deal clock opened the answer round";
  EXPECT_EQ(host_->match().hand()->phase(), game::Phase::Answering);

  // The silent seat is answered for by the round's clock, as in any round: nobody
  // called, so the kitty's card names trump and the hand goes on.
  send({{3, 2}, {6, 1}, {8, 3}});
  run(13'000);
  ASSERT_EQ(trumpCalls(4).size(), 1u);
  // Seat 2's computer player takes the kitty, buries it and leads.
  EXPECT_EQ(host_->match().hand()->phase(), game::Phase::Playing);
}

TEST_F(TableFlowTest, CounterAfterTheKittyHandsItToTheCounterer) {
  start(1);
  ASSERT_EQ(ofType(1).size(), 1u);
  EXPECT_EQ(ofType(1)[0].u8(13), 2) << "a later hand names its dealer";
  send({{3, 2}, {6, 1}, {8, 3}});
  run(500);
  send({{3, 2}, {6, 1}});
  run(500);
  // Nobody called: the dealer takes the kitty, buries, and the countering
  // round opens.
  ASSERT_EQ(trumpCalls(4).size(), 1u);
  ASSERT_EQ(ofType(4).size(), 1u);
  EXPECT_EQ(ofType(4)[0].u8(6), 2);
  EXPECT_TRUE(ofType(6).empty()) << "play waits for the countering round";

  // A suit counter cannot answer a trump from the kitty; the jokers can.
  send({{3, 2}, {6, 1}, {8, 2}, {9, 2}, {10, 2}, {12, 4}, {13, 2}, {14, 1}});
  EXPECT_TRUE(logHas("refused conn=1 counter suit=4"));
  send({{3, 2}, {6, 1}, {8, 2}, {9, 16}, {10, 2}, {12, 10}, {13, 2}, {14, 1}});
  run(100);
  ASSERT_EQ(trumpCalls(2).size(), 1u);
  EXPECT_EQ(trumpCalls(2)[0].u8(6), 1);
  EXPECT_EQ(trumpCalls(2)[0].u8(13), 2);
  EXPECT_EQ(trumpCalls(2)[0].u8(15), 1);
  ASSERT_EQ(ofType(3).size(), 2u);
  EXPECT_EQ(ofType(3)[1].u8(6), 1) << "the counterer holds the kitty now";
  ASSERT_EQ(kittyIds().size(), 6u);

  bury(kittyIds());
  run(500);
  ASSERT_EQ(ofType(4).size(), 2u);
  EXPECT_EQ(ofType(4)[1].u8(6), 1);
  ASSERT_EQ(ofType(6).size(), 1u) << "the computer players pass";
  EXPECT_EQ(ofType(6)[0].u8(8), 1);
  EXPECT_EQ(ofType(6)[0].u8(255), 9) << "the joker pair leaves no trump suit";
}

TEST_F(TableFlowTest, BadMessagesAreRefusedAndLogged) {
  start();
  const struct {
    std::vector<std::pair<std::size_t, std::uint8_t>> fields;
    std::string_view reason;
  } cases[] = {
      {{{3, 2}, {6, 1}, {8, 1}, {12, 3}}, "no suit 3 to call"},
      {{{3, 2}, {6, 1}, {8, 1}, {12, 10}}, "no suit 10 to call"},
      {{{3, 2}, {6, 1}, {8, 7}}, "unknown TrumpCall kind 7"},
      {{{3, 2}, {6, 2}, {8, 1}, {12, 4}}, "seat mask 2 is not this connection's (1)"},
      {{{3, 2}, {6, 1}, {8, 1}, {12, 8}}, "no card of the rank played in suit 8"},
      {{{3, 4}, {6, 1}, {16, 200}}, "during the deal only calls are taken"},
      {{{3, 16}, {6, 1}, {15, 1}}, "a hand is being played"},
      {{{3, 7}, {6, 1}, {17, 0}, {18, 1}}, "refused conn=1 PlayCards: card count 0"},
      {{{3, 7}, {6, 1}, {17, 1}, {18, 1}, {22, 26}}, "play cards=26: during the deal"},
  };
  for (const auto& each : cases) {
    Packet packet;
    for (const auto& [offset, value] : each.fields) packet.setU8(offset, value);
    const std::size_t before = received_.size();
    deliver(host_->receive(id_, bytesOf(packet)));
    run(200);
    EXPECT_EQ(received_.size(), before) << each.reason;
    EXPECT_TRUE(logHas(each.reason)) << each.reason;
  }
  EXPECT_TRUE(trumpCalls(1).empty());
}

// Seat 2 takes the kitty (nobody calls; clubs are trump from the 7 of
// clubs), buries its plain cards and leads trumps; the person, holding the
// 2 of hearts and the jokers as its only trumps, must follow with one.
TEST_F(TableFlowTest, PlaysAreJudgedBroadcastAndPlayedForOnTimeOut) {
  start();
  send({{3, 2}, {6, 1}, {8, 3}});
  run(13'000);
  ASSERT_EQ(trumpCalls(4).size(), 1u);
  const auto turnOfPerson = [&] {
    const std::vector<Packet> turns = ofType(6);
    return !turns.empty() && turns.back().u8(8) == 1;
  };
  ASSERT_TRUE(turnOfPerson()) << "seats 2 and 3 played at once";
  const std::vector<Packet> trick = ofType(6);
  ASSERT_EQ(trick.size(), 3u);
  EXPECT_EQ(trick[1].u8(6), 4);
  EXPECT_EQ(trick[1].u8(20), 1) << "seat 2 leads a trump";

  const auto play = [&](std::uint8_t id) {
    send({{3, 7}, {6, 1}, {15, 1}, {17, 1}, {18, 1}, {22, id}});
  };
  // A refused play is replaced at once by the play the seat's clock would make (its
  // cheapest trump, the two of hearts), so the seat's cards and its client's never part;
  // a play after that comes too late.
  play(kTwoOfDiamonds);
  EXPECT_TRUE(logHas("refused conn=1 play cards=0: cards not in hand"));
  EXPECT_TRUE(logHas("played for seat=1 instead"));
  ASSERT_GE(ofType(6).size(), 4u);
  play(kTwoOfHearts);
  EXPECT_TRUE(logHas("refused conn=1 play cards=26: not this seat's turn"));
  run(500);
  const Packet mine = ofType(6)[3];
  EXPECT_EQ(mine.u8(6), 1);
  EXPECT_EQ(mine.u8(17), 1);
  EXPECT_EQ(mine.u8(18), 1);
  EXPECT_EQ(mine.u8(20), 1);
  EXPECT_EQ(mine.u8(22), 2);
  EXPECT_EQ(mine.u8(23), 4);

  // Seat 1 ends the trick; whoever wins, the hand goes on by itself and
  // the person is played for whenever its turn runs out.
  run(1'000);
  ASSERT_GE(ofType(6).size(), 5u);
  EXPECT_EQ(ofType(6)[4].u8(15), 1) << "the fourth play ends the trick";
  // When the person's turn arrived; -1 while it is not the person's turn.
  std::int64_t turnSince = -1;
  int playedFor = 0;
  for (int step = 0; step < 4'000 && ofType(9).empty(); ++step) {
    const std::size_t before = ofType(6).size();
    run(50);
    const std::vector<Packet> turns = ofType(6);
    for (std::size_t i = before; i < turns.size(); ++i) {
      if (turns[i].u8(6) == 1 && turnSince >= 0) {
        const std::int64_t waited = now_ - turnSince;
        EXPECT_GE(waited, 13'500) << "the play clock outlasts the client's";
        EXPECT_LE(waited, 14'500);
        turnSince = -1;
        ++playedFor;
      }
      if (turns[i].u8(8) == 1) turnSince = now_;
    }
  }
  ASSERT_EQ(ofType(9).size(), 1u) << "the hand ends with its result";
  EXPECT_GT(playedFor, 0);

  int played = 0;
  for (const Packet& turn : ofType(6)) played += turn.u8(15) == 2 ? turn.u8(144) : turn.u8(17);
  EXPECT_EQ(played, 48);

  const Packet result = ofType(9)[0];
  EXPECT_EQ(result.u8(16), 6) << "the kitty";
  int winners = 0;
  int nextDealer = -1;
  for (std::size_t seat = 0; seat < 4; ++seat) {
    const std::size_t block = 36 + 30 * seat;
    EXPECT_EQ(result.u8(block + 27), 1u << seat);
    EXPECT_EQ(result.u8(block + 6) == 1 || result.u8(block + 6) == 2, seat == 2) << "seat 2 dealt";
    if (result.u8(block + 6) == 4) nextDealer = static_cast<int>(seat);
    winners += result.u8(block + 16);
  }
  EXPECT_EQ(winners, 2);
  ASSERT_GE(nextDealer, 0);
  EXPECT_TRUE(logHas("sent conn=1 HandResult stake=100 "));
  EXPECT_TRUE(logHas(" | seat=4 table="));

  // Ready again: the next hand is dealt by the next dealer, the levels
  // carried on.
  send({{3, 16}, {6, 1}, {15, 1}});
  run(1'000);
  ASSERT_EQ(ofType(1).size(), 2u);
  const Packet deal = ofType(1)[1];
  EXPECT_EQ(deal.u8(13), 1u << nextDealer);
  EXPECT_EQ(deal.u8(12), nextDealer % 2 == 0 ? deal.u8(10) : deal.u8(11));
}

// The person calls, takes the kitty and leads 3, 4, 5 of spades as a throw;
// seat 3 holds the Q, K and A of spades, so the throw fails and the 3 is
// played alone.
TEST_F(TableFlowTest, AFailedThrowShowsTheForcedAndTheReturnedCards) {
  start();
  send({{3, 2}, {6, 1}, {8, 1}, {12, 4}});
  send({{3, 2}, {6, 1}, {8, 3}});
  run(500);
  bury(kittyIds());
  run(500);
  ASSERT_EQ(ofType(6).size(), 1u);
  ASSERT_EQ(ofType(6)[0].u8(8), 1) << "the caller leads";

  // The client lists units last selected first.
  send({{3, 7},
        {6, 1},
        {15, 2},
        {17, 3},
        {18, 3},
        {19, 8},
        {21, 1},
        {22, 1},
        {23, 42},
        {25, 1},
        {26, 41},
        {28, 1},
        {29, 40}});
  ASSERT_EQ(ofType(6).size(), 2u);
  const Packet failed = ofType(6)[1];
  EXPECT_EQ(failed.u8(6), 1);
  EXPECT_EQ(failed.u8(8), 2);
  EXPECT_EQ(failed.u8(15), 2);
  EXPECT_EQ(failed.u8(17), 3) << "the attempted throw";
  EXPECT_EQ(failed.u8(18), 3);
  EXPECT_EQ(failed.u8(19), 8);
  EXPECT_EQ(failed.u8(144), 1) << "one card played instead";
  EXPECT_EQ(failed.u8(148), 3);
  EXPECT_EQ(failed.u8(149), 8);
  std::set<int> returned;
  for (std::size_t k = 0; k < 2; ++k) {
    const std::size_t at = 151 + 4 * k;
    returned.insert(failed.u8(at));
    EXPECT_EQ(failed.u8(at + 3), 8) << "the suit last";
  }
  EXPECT_EQ(returned, (std::set<int>{41, 42}));

  // The 4 and 5 went back to the person's hand; the 3 left it.
  std::set<int> held;
  for (const rules::Card& card : host_->match().hand()->hand(0)) held.insert(card.id);
  EXPECT_TRUE(held.count(41) && held.count(42));
  EXPECT_FALSE(held.count(40));
  EXPECT_EQ(held.size(), 11u);
}

}  // namespace
}  // namespace quorral::server::session
