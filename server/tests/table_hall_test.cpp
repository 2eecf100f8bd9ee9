// The club hall: logins seated by their token at the table it names, each
// table apart, settlements kept in the store before anyone hears of them.

#include "hall/table_hall.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "club/table_token.h"
#include "memory_store.h"
#include "wire/layout.h"
#include "wire/messages.h"

namespace quorral::server::hall {
namespace {

using session::ConnectionId;
using testing_support::MemoryStore;
using wire::Packet;

// The Unix time every token is stamped with unless a test moves unixNow_; a token stamped an hour
// before it is refused as expired in TokensDecideWhoSitsDown.
constexpr std::int64_t kNow = 1'800'000'000;
// The hall is built with this secret and token() signs with it by default; the 'wrong signature'
// case signs with a different text to get a token the hall refuses.
const std::string kSecretText = "0123456789abcdef0123456789abcdef-test-secret";

// What one connection has been sent, filled in by deliver() from the hall's outcomes; closed and
// reset record whether the hall asked to close or reset it.
struct Peer {
  std::vector<Packet> got;
  bool closed = false;
  bool reset = false;

  // The login answer's result byte, 0 before any answer.
  int loginResult() const {
    // Only the first login reply counts; any later one is ignored.
    for (const Packet& packet : got)
      if (packet.type() == wire::type::kLoginReply) return packet.u8(15);
    return 0;
  }
  // True once any packet of that type has arrived, whatever its position or count.
  bool gotType(std::uint8_t type) const {
    for (const Packet& packet : got)
      if (packet.type() == type) return true;
    return false;
  }
};

class TableHallTest : public testing::Test {
 protected:
  // Each test starts with three accounts of 20'000 coins, the balance the settlement test checks
  // against.
  void SetUp() override {
    for (const char* name : {"alice", "bob", "carol"})
      store_->createAccount({name, "", 20'000, 0, 0, 0, 0});
  }

  // Computers that never call and never chat leave the person's timeouts and the server's play as
  // the only moves. This may run only once per test, because it moves owned_ into the hall.
  void open(int tables, int people = 1) {
    ServerOptions options;
    options.secretFile = "given";
    options.tables = tables;
    options.people = people;
    options.computerChat = false;
    options.computerDelayMs = 10;
    options.computerCalls = computer::CallStyle::Never;
    // The clock lambda reads unixNow_ on each call, so a test can change the token time after the
    // hall is open; the address is what the store records for each table.
    hall_.emplace(
        options, [this](std::string_view line) { log_.emplace_back(line); },
        ClubSetup{std::move(owned_), club::TableSecret::fromText(kSecretText),
                  [this] { return unixNow_; }, "127.0.0.1:24680"});
  }

  // Signs a token for the account and table at the current unixNow_, with the hall's own secret
  // unless another is given.
  std::string token(const std::string& account, const std::string& table,
                    const std::string& secret = kSecretText) {
    return club::signToken(club::newToken(account, table, unixNow_),
                           club::TableSecret::fromText(secret));
  }

  // Each call opens a fresh connection and sends exactly one login packet; the reply, and any
  // close, land in peers_ under the returned id.
  ConnectionId logIn(const std::string& user, const std::string& verification) {
    const ConnectionId id = hall_->open("127.0.0.1:5000");
    const Packet login = wire::encodeLogin({user, verification});
    deliver(hall_->receive(id, login.bytes()));
    return id;
  }

  // Ready for the deal, from the first seat (mask 1), where a lone person sits.
  void sayReady(ConnectionId id) {
    Packet ready;
    ready.setType(wire::type::kReadyLeave);
    ready.setU8(6, 1);
    ready.setU8(15, 1);
    deliver(hall_->receive(id, ready.bytes()));
  }

  // peers_ makes an entry on first mention, so a connection never named in an outcome reads as
  // having received nothing and not closed.
  void deliver(const session::Outcome& outcome) {
    for (const session::Send& each : outcome.sends) peers_[each.to].got.push_back(each.packet);
    for (const ConnectionId id : outcome.closes) peers_[id].closed = true;
    for (const ConnectionId id : outcome.resets) peers_[id].reset = true;
  }

  // The clocks run on; the server's clocks act for people who do not.
  template <class Done>
  bool runUntil(Done done, std::int64_t limitMs) {
    // Steps the hall's millisecond clock in 50 ms ticks and stops at the first tick where done()
    // holds; a 60'000 limit allows 1200 ticks. now_ carries over between calls, so a later run
    // continues from where the last one stopped.
    for (std::int64_t waited = 0; waited < limitMs; waited += 50) {
      now_ += 50;
      deliver(hall_->advance(now_));
      if (done()) return true;
    }
    return false;
  }

  // store_ is taken before open() moves owned_, so tests keep reaching the store through it after
  // the hall takes ownership.
  std::unique_ptr<MemoryStore> owned_ = std::make_unique<MemoryStore>();
  MemoryStore* store_ = owned_.get();
  // Left empty until open(), so each test picks its table and person counts after SetUp.
  std::optional<TableHall> hall_;
  std::map<ConnectionId, Peer> peers_;
  std::vector<std::string> log_;
  // now_ is the millisecond clock given to advance(); unixNow_ is the seconds clock that tokens
  // are made and checked with.
  std::int64_t now_ = 0;
  std::int64_t unixNow_ = kNow;
};

// With one person per table, seat 0 is left open and the other three are marked "*" for computers;
// tables are named main-1, main-2 after the server "main".
TEST_F(TableHallTest, OpensItsTablesInTheStoreWithTheirComputerSeats) {
  open(2);
  ASSERT_EQ(store_->tables.size(), 2u);
  const club::TableInfo& first = store_->tables.at("main-1");
  EXPECT_EQ(first.server, "main");
  EXPECT_EQ(first.address, "127.0.0.1:24680");
  EXPECT_EQ(first.seats, (std::vector<std::string>{"", "*", "*", "*"}));
  EXPECT_EQ(store_->heartbeats.size(), 1u);
}

TEST_F(TableHallTest, TokensDecideWhoSitsDown) {
  open(2, 2);
  // A table the store says another server runs, so a token for it must be refused here.
  store_->tables["other-1"] = {"other-1", "x", 100, 4, "other", "10.0.0.2:24680", {}};
  const auto refused = static_cast<int>(wire::LoginResult::VerificationFailed);
  const auto accepted = static_cast<int>(wire::LoginResult::Accepted);
  struct Case {
    std::string what;
    std::string login;
    std::string verification;
    int result;
  };
  std::string good = token("alice", "main-1");
  std::string tampered = token("alice", "main-1");
  // Writing B over an A and A over anything else always changes the character, so the signature no
  // longer matches.
  tampered[5] = tampered[5] == 'A' ? 'B' : 'A';
  // The token is made an hour in the past, then the clock is put back, so it is an hour old when
  // checked.
  unixNow_ = kNow - 3600;
  const std::string expired = token("bob", "main-1");
  unixNow_ = kNow;
  // The cases share one hall and run in order: "replayed" depends on "good" having been accepted
  // just before, and the last case seats bob at main-2 after all his refused tries.
  const Case cases[] = {
      {"good", "alice", good, accepted},
      {"replayed", "alice", good, refused},
      {"wrong signature", "bob", token("bob", "main-1", std::string(40, 'z')), refused},
      {"changed on the way", "alice", tampered, refused},
      {"expired", "bob", expired, refused},
      {"another server's table", "bob", token("bob", "other-1"), refused},
      {"a table nobody runs", "bob", token("bob", "nowhere-1"), refused},
      {"another account", "carol", token("bob", "main-2"), refused},
      {"not a token", "bob", "letmein", refused},
      {"good at the other table", "bob", token("bob", "main-2"), accepted},
  };
  for (const Case& each : cases) {
    const ConnectionId id = logIn(each.login, each.verification);
    EXPECT_EQ(peers_[id].loginResult(), each.result) << each.what;
    // Every refusal also closes the connection; an accepted one stays open.
    EXPECT_EQ(peers_[id].closed, each.result == refused) << each.what;
  }
  EXPECT_EQ(store_->tables.at("main-1").seats[0], "alice");
  EXPECT_EQ(store_->tables.at("main-2").seats[0], "bob");
  // The replayed token did not count as a second login for alice.
  EXPECT_EQ(store_->accounts.at("alice").logins, 1);
  // The log says why, and never holds the token.
  const std::string all = [&] {
    std::string text;
    for (const std::string& line : log_) text += line + '\n';
    return text;
  }();
  EXPECT_NE(all.find("the token was used before"), std::string::npos);
  EXPECT_NE(all.find("table other-1 is run by server other"), std::string::npos);
  EXPECT_NE(all.find("the token is for account bob"), std::string::npos);
  // The accepted token's text appears in no log line.
  EXPECT_EQ(all.find(good), std::string::npos);
}

TEST_F(TableHallTest, AnAccountSitsOnceAtATable) {
  // Two people per table, so a seat is still free when the same account tries again.
  open(1, 2);
  const ConnectionId first = logIn("alice", token("alice", "main-1"));
  const ConnectionId second = logIn("alice", token("alice", "main-1"));
  EXPECT_EQ(peers_[first].loginResult(), 1);
  EXPECT_EQ(peers_[second].loginResult(), static_cast<int>(wire::LoginResult::GameNotStarted));
}

TEST_F(TableHallTest, ANewTokenOfTheSameAccountTakesBackASeatLostDuringAHand) {
  open(1);
  const ConnectionId first = logIn("alice", token("alice", "main-1"));
  sayReady(first);
  // Waits until the deal arrives so that a hand is in progress when the connection drops, which is
  // what leaves seat 0 awaiting reconnection.
  ASSERT_TRUE(runUntil([&] { return peers_[first].gotType(wire::type::kDeal); }, 60'000));
  hall_->close(first);
  ASSERT_TRUE(hall_->table("main-1")->awaitingReconnect(0));
  const ConnectionId again = logIn("alice", token("alice", "main-1"));
  EXPECT_EQ(peers_[again].loginResult(), 1);
  EXPECT_FALSE(hall_->table("main-1")->awaitingReconnect(0));
  EXPECT_EQ(hall_->table("main-1")->seatAccounts()[0], "alice");
}

TEST_F(TableHallTest, AStoreAwayAtALoginRefusesItAndTheTablePlaysOn) {
  // With the store away, bob at a table already open and carol at one not yet open are both
  // refused, while alice stays seated and main-1 keeps running.
  open(1, 2);
  const ConnectionId alice = logIn("alice", token("alice", "main-1"));
  store_->away = true;
  const auto notStarted = static_cast<int>(wire::LoginResult::GameNotStarted);
  // At an open table the book cannot claim the token; a table not yet open cannot be
  // looked up.
  const ConnectionId bob = logIn("bob", token("bob", "main-1"));
  const ConnectionId carol = logIn("carol", token("carol", "main-9"));
  EXPECT_EQ(peers_[bob].loginResult(), notStarted);
  EXPECT_EQ(peers_[carol].loginResult(), notStarted);
  EXPECT_FALSE(peers_[alice].reset);
  EXPECT_NE(hall_->table("main-1"), nullptr);
  store_->away = false;
  EXPECT_EQ(peers_[logIn("bob", token("bob", "main-1"))].loginResult(), 1);
}

TEST_F(TableHallTest, AFirstPacketThatIsNoLoginOrNeverComesIsHungUp) {
  open(1);
  const ConnectionId chatter = hall_->open("127.0.0.1:5001");
  Packet chat;
  chat.setType(wire::type::kChatLine);
  deliver(hall_->receive(chatter, chat.bytes()));
  EXPECT_TRUE(peers_[chatter].closed);
  const ConnectionId silent = hall_->open("127.0.0.1:5002");
  // The 100 ms margin is two ticks past the deadline for the first packet.
  EXPECT_TRUE(
      runUntil([&] { return peers_[silent].closed; }, TableHall::kFirstPacketWithinMs + 100));
}

TEST_F(TableHallTest, ASettledHandIsInTheStoreBeforeItsResultGoesOut) {
  open(1);
  const ConnectionId alice = logIn("alice", token("alice", "main-1"));
  ASSERT_EQ(peers_[alice].loginResult(), 1);
  sayReady(alice);
  // Alice never moves: her clocks run out and the server plays for her.
  ASSERT_TRUE(
      runUntil([&] { return peers_[alice].gotType(wire::type::kHandResult); }, 30 * 60'000));
  ASSERT_EQ(store_->hands.size(), 1u);
  const club::HandSettlement& hand = store_->hands.begin()->second;
  EXPECT_EQ(hand.handKey, "main-1/1/1");
  ASSERT_EQ(hand.seats.size(), 1u);
  EXPECT_EQ(hand.seats[0].account, "alice");
  // The balance moves by exactly the settled amount, and exactly one of wins and losses was
  // counted.
  EXPECT_EQ(store_->accounts.at("alice").coins, 20'000 + hand.seats[0].coins);
  EXPECT_EQ(store_->accounts.at("alice").wins + store_->accounts.at("alice").losses, 1);
}

TEST_F(TableHallTest, AStoreThatCannotKeepTheHandClosesThatTableAlone) {
  open(2);
  const ConnectionId alice = logIn("alice", token("alice", "main-1"));
  const ConnectionId bob = logIn("bob", token("bob", "main-2"));
  sayReady(alice);
  // Failure is switched on after alice is ready, so only main-1's settlement fails: her connection
  // is reset, no result is sent, main-1 is removed and no hand is stored.
  store_->failSettlements = true;
  ASSERT_TRUE(runUntil([&] { return peers_[alice].reset; }, 30 * 60'000));
  EXPECT_FALSE(peers_[alice].gotType(wire::type::kHandResult));
  EXPECT_EQ(hall_->table("main-1"), nullptr);
  EXPECT_TRUE(store_->hands.empty());
  // Bob's table plays on.
  EXPECT_FALSE(peers_[bob].reset);
  // Bob's table settles once the store accepts settlements again.
  store_->failSettlements = false;
  sayReady(bob);
  EXPECT_TRUE(runUntil([&] { return peers_[bob].gotType(wire::type::kHandResult); }, 30 * 60'000));
}

}  // namespace
}  // namespace quorral::server::hall
