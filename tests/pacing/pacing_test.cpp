// The real client core on the fake platform against the reference server's session layer,
// on one virtual clock. The client takes a packet only on a 50 ms pump tick after a whole
// quiet tick, then one a tick, into a ring of 127 packets; the server paces each
// connection's packets in bursts. These tests check that the pacing keeps a client that
// pumps as the real one does from being overrun or starved over a whole game, a
// reconnection's catch-up and a busy chat: every packet the server sends reaches its
// handler, the ring never fills, and the client plays on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "client_fixture.h"
#include "link/send.h"
#include "link/session_state.h"
#include "paced_server.h"
#include "session/handlers.h"
#include "session/start_button.h"

namespace quorral::testing {
namespace {

constexpr int kStepMs = 10;
constexpr int kRingPackets = kRingSize / static_cast<int>(kPacketSize) - 1;  // 127

class ClientAgainstPacedServer : public ClientTest {
 protected:
  void Start(std::vector<std::string> options) {
    options.insert(options.end(), {"--seed", "11", "--computer-delay-ms", "150"});
    server_ = std::make_unique<pacing::PacedServer>(options);
#define QUORRAL_COUNT_HANDLED(number, name)                                          \
  ctx.handlers.name = [this, inner = ctx.handlers.name](SessionContext& c,           \
                                                        const wire::name& message) { \
    ++handled_[number];                                                              \
    inner(c, message);                                                               \
  };
    QUORRAL_RECEIVED_MESSAGES(QUORRAL_COUNT_HANDLED)
#undef QUORRAL_COUNT_HANDLED
    Launch();
  }

  // One step of the virtual clock: the client runs, what it wrote reaches the server, the
  // server's released bursts reach the client's socket.
  void Step() {
    platform.runFor(kStepMs);
    if (platform.connectCount != connectsSeen_ || platform.closeCount != closesSeen_) {
      connectsSeen_ = platform.connectCount;
      closesSeen_ = platform.closeCount;
      if (connection_) server_->close(*connection_);
      connection_.reset();
    }
    if (!connection_ && platform.socketState() == SocketState::Connected) {
      connection_ = server_->open();
      ++connectionsOpened_;
    }
    for (; sentSeen_ < platform.sent.size(); ++sentSeen_)
      if (connection_) Apply(server_->receive(*connection_, platform.sent[sentSeen_].bytes));
    Apply(server_->advance(platform.now()));
    mostWaiting_ = std::max(mostWaiting_, RingFill(ctx.session.RecvRead, ctx.session.RecvWrite) /
                                              static_cast<int>(kPacketSize));
  }

  void Apply(const pacing::ServerOutput& output) {
    if (!passing_) return;
    for (const auto& send : output.sends) {
      if (!connection_ || send.connection != *connection_) continue;
      Deliver(send.bytes);
      ++sent_[send.bytes[3]];
    }
    for (const std::uint32_t hungUp : output.hangUps) {
      if (!connection_ || hungUp != *connection_) continue;
      platform.serverCloses(slowLink_ ? std::max(linkFreeAt_, platform.now()) : platform.now());
    }
    if (watch_) watch_(output);
  }

  // At once, or over the slow link one byte at a time, each after the bytes before it.
  void Deliver(const std::vector<std::uint8_t>& bytes) {
    if (!slowLink_) {
      platform.serverSends(platform.now(), bytes);
      return;
    }
    std::uniform_int_distribution<int> pause(slowLink_->minPauseMs, slowLink_->maxPauseMs);
    for (const std::uint8_t byte : bytes) {
      linkFreeAt_ = std::max(linkFreeAt_, platform.now()) + pause(linkRandom_);
      platform.serverSends(linkFreeAt_, {byte});
    }
  }

  void RunUntil(const std::function<bool()>& done, std::int64_t limitMs) {
    const std::int64_t end = platform.now() + limitMs;
    while (!done() && platform.now() < end && !core.ended()) Step();
  }

  void SitDownAndStart() {
    RunUntil([&] { return handled_[20] >= 4; }, 10'000);
    ASSERT_EQ(handled_[20], 4) << "the four players described";
    RunUntil([] { return false; }, 1'000);
    PressStartButton(ctx);
  }

  // Counting starts afresh, e.g. once a reconnection has opened its connection.
  void ForgetCounts() {
    sent_.clear();
    handled_.clear();
  }

  // Every packet the server sent on the counted connections was handled, type by type.
  void ExpectEverythingHandled() {
    RunUntil([] { return false; }, 5'000);  // what is on its way is taken
    EXPECT_FALSE(core.ended()) << core.endReason();
    EXPECT_EQ(handled_, sent_);
    EXPECT_EQ(ctx.session.RecvRead, ctx.session.RecvWrite) << "nothing left waiting";
    EXPECT_LT(mostWaiting_, kRingPackets);
  }

  std::size_t LogLines(const std::string& part) const {
    return static_cast<std::size_t>(std::count_if(
        server_->log().begin(), server_->log().end(),
        [&](const std::string& line) { return line.find(part) != std::string::npos; }));
  }

  std::unique_ptr<pacing::PacedServer> server_;
  std::optional<std::uint32_t> connection_;
  int connectionsOpened_ = 0;
  int connectsSeen_ = 0;
  int closesSeen_ = 0;
  std::size_t sentSeen_ = 0;
  std::map<int, int> sent_;     // by type, to the client's connection
  std::map<int, int> handled_;  // by type, by the client's handlers
  int mostWaiting_ = 0;         // whole packets in the receive ring
  // Sees everything the server sends, after the client got its part.
  std::function<void(const pacing::ServerOutput&)> watch_;
  // A slow link hands the client the server's bytes one at a time, a pause drawn from
  // this range before each; the bytes queue on it as they do in a slow network.
  struct SlowLink {
    int minPauseMs = 1;
    int maxPauseMs = 5;
  };
  std::optional<SlowLink> slowLink_;
  std::mt19937 linkRandom_{11};
  std::int64_t linkFreeAt_ = 0;  // when the link has passed on all it was given
  // Off: what the server sends from then on is no longer passed on, nor counted.
  bool passing_ = true;
};

TEST_F(ClientAgainstPacedServer, AWholeGameOnAutoPlay) {
  Start({"--auto-threshold", "1"});
  SitDownAndStart();
  RunUntil([&] { return server_->gamesWon() >= 1; }, 4 * 3600'000);
  ASSERT_EQ(server_->gamesWon(), 1) << "hands settled: " << server_->handsSettled();
  EXPECT_GE(server_->handsSettled(), 4);
  EXPECT_EQ(connectionsOpened_, 1);
  // The client's plays and the server's rules agree: nothing it played was refused.
  EXPECT_EQ(LogLines("refused conn=1 play"), 0u);
  EXPECT_EQ(LogLines("computer player stands in"), 0u);
  ExpectEverythingHandled();
  EXPECT_EQ(handled_[9], server_->handsSettled()) << "every settlement shown";
  std::cout << "a whole game: " << server_->handsSettled() << " hands, " <<
      [&] {
        int n = 0;
        for (const auto& [type, count] : sent_) n += count;
        return n;
      }() << " packets to the client in "
            << platform.now() / 1000 << " s, at most " << mostWaiting_ << " waiting in its ring\n";
}

// The server refuses one of the user's plays (a test mode) and plays for the seat instead:
// the client puts its cards back and takes the server's out, so both hold the same cards
// from then on, says why in the system lines, and the hand is played out with no other
// refusal.
TEST_F(ClientAgainstPacedServer, ARefusedPlayLeavesBothHandsTheSame) {
  Start({"--auto-threshold", "1", "--refuse-play", "2"});
  SitDownAndStart();
  const auto clientIds = [&] {
    std::vector<int> ids;
    for (const HandEntry& entry : HeldCards(ctx.rules.g_Players[0]))
      ids.push_back(CardId(entry.Value));
    std::sort(ids.begin(), ids.end());
    return ids;
  };
  const auto serverIds = [&] {
    std::vector<int> ids = server_->heldCardIds(0);
    std::sort(ids.begin(), ids.end());
    return ids;
  };
  RunUntil([&] { return LogLines("played for seat") > 0; }, 600'000);
  ASSERT_EQ(LogLines("refused by --refuse-play"), 1u);
  // The replacement's echo reaches the client and is handled.
  RunUntil([&] { return ctx.rules.playedCount == 0 && clientIds() == serverIds(); }, 5'000);
  EXPECT_EQ(clientIds(), serverIds());
  EXPECT_EQ(ctx.MainForm.Sysmsg[1].rows.back(), u"您的出牌未被服务器接受，已由系统代您出牌。");
  // Every later play of the hand is taken, and the hands stay the same after each.
  const int settledBefore = server_->handsSettled();
  while (server_->handsSettled() == settledBefore && !core.ended() && platform.now() < 3'600'000) {
    Step();
    if (ctx.rules.playedCount == 0)
      ASSERT_EQ(clientIds(), serverIds()) << "at " << platform.now() << " ms";
  }
  EXPECT_EQ(server_->handsSettled(), settledBefore + 1);
  EXPECT_EQ(LogLines("refused conn=1 play"), 1u);
  ExpectEverythingHandled();
}

// Every byte of the server reaches the client on its own, 1 to 5 ms after the one before:
// a packet takes about 0.8 s to arrive, and the client's pump, which takes a packet only
// after a quiet tick, sees no quiet tick while a burst trickles in, however many packets
// queue on the link meanwhile. The user still logs in, is seated and plays a hand to its
// settlement on auto-play, and every packet the link brought is handled.
TEST_F(ClientAgainstPacedServer, ASlowLinkStillPlaysAHandToItsSettlement) {
  slowLink_ = SlowLink{};
  Start({"--auto-threshold", "1", "--computer-calls", "first-chance"});
  SitDownAndStart();
  RunUntil([&] { return handled_[9] >= 1; }, 3'600'000);
  ASSERT_EQ(handled_[9], 1) << "the settlement shown; hands settled: " << server_->handsSettled();
  EXPECT_EQ(LogLines("recv conn=1 TrumpCall deal-shown"), 1u);
  // The next hand's packets are left out, so that the link runs dry.
  passing_ = false;
  RunUntil([&] { return platform.now() > linkFreeAt_; }, 600'000);
  ExpectEverythingHandled();
  // The user's own plays may come late and be refused when the server's play clock has
  // played for it meanwhile; the link itself holds. No play breaks the follow rule.
  EXPECT_EQ(LogLines("follow suit"), 0u);
  EXPECT_EQ(LogLines("closed conn=1"), 0u);
  EXPECT_EQ(connectionsOpened_, 1);
  // Whole packets waited in the ring while the rest of their burst trickled in.
  EXPECT_GE(mostWaiting_, 2);
}

// The server breaks the user's link once, at one of five moments of a hand, the way its
// --fault option does it for the real program: closed (FIN), reset (RST) or stalled. To
// the client core a reset is a close like any other (the difference lies in the socket
// below it, which the end-to-end test covers). A closed or reset link in a hand brings a
// reconnection with the session tag, a catch-up taken whole and the hand settled on the
// new connection; at the hand's end, the settlement already shown, it takes the user back
// to the lobby with the leave notice instead. A stall keeps the link: the table waits and
// goes on. Nothing the client plays is refused, nor is its reconnection.
struct LinkFault {
  const char* phase;
  const char* kind;
};

void PrintTo(const LinkFault& fault, std::ostream* os) {
  *os << fault.phase << ':' << fault.kind;
}

class CatchUp : public ClientAgainstPacedServer, public ::testing::WithParamInterface<LinkFault> {
 protected:
  using ClientAgainstPacedServer::LogLines;
  // Lines starting with `head` that hold `part` further on.
  std::size_t LogLines(const std::string& head, const std::string& part) const {
    return static_cast<std::size_t>(
        std::count_if(server_->log().begin(), server_->log().end(), [&](const std::string& line) {
          return line.starts_with(head) && line.find(part, head.size()) != std::string::npos;
        }));
  }
};

TEST_P(CatchUp, TheHandIsSettledOnTheLinkTheClientHolds) {
  const std::string phase = GetParam().phase;
  const std::string kind = GetParam().kind;
  const std::string plan = phase + ':' + kind;  // a stall of the server's default length
  Start({"--auto-threshold", "1", "--computer-calls", "first-chance", "--fault", plan});
  SitDownAndStart();
  const std::string fired = "fault " + plan + " fired conn=1";
  RunUntil([&] { return LogLines(fired) > 0; }, 600'000);
  ASSERT_EQ(LogLines(fired), 1u);

  int settledOn = 1;  // the connection the client holds
  if (kind == "stall") {
    RunUntil([&] { return LogLines("fault stall over conn=1") > 0; }, 30'000);
    ASSERT_EQ(LogLines("fault stall over conn=1"), 1u);
  } else if (phase == "end") {
    // The settlement was shown before the link broke: no hand runs, so the client gives
    // up the table, and the lobby comes back with the notice of the lost server over it.
    const int restoresBefore = lobbyRestores();
    RunUntil([&] { return ctx.frmOtherExit.visible; }, 10'000);
    EXPECT_TRUE(ctx.frmOtherExit.visible) << "no notice of the lost server";
    EXPECT_EQ(ctx.frmOtherExit.Label1.text, Text(u"已经与服务器断开连接，请重新入座！"));
    EXPECT_GT(lobbyRestores(), restoresBefore) << "the lobby did not come back";
    // Well past the attempts a reconnection would make: none is made, the client waits.
    RunUntil([] { return false; }, 70'000);
    EXPECT_EQ(LogLines("reconnect conn="), 0u);
  } else {
    RunUntil([&] { return connectionsOpened_ == 2; }, 30'000);
    ASSERT_EQ(connectionsOpened_, 2) << "the client reconnects";
    ForgetCounts();
    mostWaiting_ = 0;
    RunUntil([&] { return LogLines("reconnect conn=2 seat=1 ", ": accepted") > 0; }, 5'000);
    ASSERT_EQ(LogLines("reconnect conn=2 seat=1 ", ": accepted"), 1u);
    settledOn = 2;
  }

  RunUntil([&] { return server_->handsSettled() >= 1 && handled_[9] >= 1; }, 600'000);
  ASSERT_EQ(server_->handsSettled(), 1);
  EXPECT_EQ(connectionsOpened_, settledOn);
  EXPECT_EQ(LogLines("sent conn=" + std::to_string(settledOn) + " HandResult"), 1u)
      << "settled on the link the client holds";
  EXPECT_EQ(handled_[9], 1) << "the settlement shown";
  EXPECT_EQ(LogLines("refused conn=", " play"), 0u);
  EXPECT_EQ(LogLines("reconnect conn=", " refused"), 0u);
  if (settledOn == 2) {
    EXPECT_EQ(LogLines("caught up conn=2"), 1u);
    EXPECT_GT(sent_[1], 0) << "the deal again";
  }
  if (phase == "end" && kind != "stall") {
    // The table is given up: what came after the settlement was dropped with it.
    EXPECT_FALSE(core.ended()) << core.endReason();
  } else {
    ExpectEverythingHandled();
  }
}

std::vector<LinkFault> AllPhasesAndKinds() {
  std::vector<LinkFault> faults;
  for (const char* phase : {"deal", "calling", "kitty", "trick", "end"})
    for (const char* kind : {"close", "reset", "stall"}) faults.push_back({phase, kind});
  return faults;
}

// "trick", "reset": TrickReset.
std::string LinkFaultName(const ::testing::TestParamInfo<LinkFault>& info) {
  std::string name;
  for (const std::string part : {info.param.phase, info.param.kind})
    name += static_cast<char>(std::toupper(static_cast<unsigned char>(part[0]))) + part.substr(1);
  return name;
}

INSTANTIATE_TEST_SUITE_P(EveryPhaseAndKind, CatchUp, ::testing::ValuesIn(AllPhasesAndKinds()),
                         LinkFaultName);

// A second person at the table, driven here as a raw connection, sits down, is ready and
// never reports the deal shown (nor answers anything after): the deal clock lets the
// client's table go on, the other clocks answer for the silent seat, and the hand is
// played to its settlement.
TEST_F(ClientAgainstPacedServer, ASeatThatNeverShowsTheDealHoldsNobodyUp) {
  Start({"--people", "2", "--auto-threshold", "1"});
  RunUntil([&] { return handled_[18] == 1; }, 5'000);
  ASSERT_EQ(handled_[18], 1) << "the client logged in";
  std::vector<std::uint8_t> login(kPacketSize, 0);
  login[3] = 18;
  login[16] = 'b';
  login[17] = 'o';
  login[18] = 'b';
  login[32] = 'x';
  const std::uint32_t silent = server_->open();
  Apply(server_->receive(silent, login));
  std::vector<std::uint8_t> ready(kPacketSize, 0);
  ready[3] = 16;
  ready[6] = 2;  // seat 1
  ready[15] = 1;
  Apply(server_->receive(silent, ready));
  SitDownAndStart();
  RunUntil([&] { return server_->handsSettled() >= 1; }, 900'000);
  ASSERT_EQ(server_->handsSettled(), 1);
  EXPECT_EQ(LogLines("recv conn=2 TrumpCall deal-shown"), 0u);
  EXPECT_EQ(LogLines("refused conn=1"), 0u);
  ExpectEverythingHandled();
  EXPECT_EQ(handled_[9], 1) << "the settlement shown";
}

// Two more people at the table, driven here as raw connections, each sends a quick phrase
// five times a second for half a minute; the server passes on what its flood limit
// allows, and the computer players answer now and then. The client takes every line.
TEST_F(ClientAgainstPacedServer, ABusyChatIsTakenInFull) {
  Start({"--people", "3", "--computer-chat", "on"});
  RunUntil([&] { return handled_[18] == 1; }, 5'000);
  ASSERT_EQ(handled_[18], 1) << "the client logged in";
  std::vector<std::uint32_t> others;
  const auto raw = [](std::uint8_t type, std::initializer_list<std::pair<int, int>> fields,
                      const std::string& text = {}) {
    std::vector<std::uint8_t> bytes(kPacketSize, 0);
    bytes[3] = type;
    for (const auto& [offset, value] : fields) bytes[offset] = static_cast<std::uint8_t>(value);
    std::copy(text.begin(), text.end(), bytes.begin() + 16);
    return bytes;
  };
  for (const char* name : {"bob", "carol"}) {
    std::vector<std::uint8_t> login = raw(18, {}, std::string(name));  // the name at 16
    login[32] = 'x';                                                   // a verification string
    others.push_back(server_->open());
    Apply(server_->receive(others.back(), login));
  }
  // 谢谢！ after "说道： ", in GBK: a quick phrase of the book.
  const std::string said = "\xcb\xb5\xb5\xc0\xa3\xba \xd0\xbb\xd0\xbb\xa3\xa1";
  const std::int64_t begin = platform.now();
  while (platform.now() < begin + 30'000 && !core.ended()) {
    if (platform.now() % 200 == 0)
      for (std::size_t i = 0; i < others.size(); ++i)
        Apply(server_->receive(
            others[i], raw(19, {{5, 1}, {6, 2 << i}}, std::string(i ? "carol" : "bob") + said)));
    Step();
  }
  ExpectEverythingHandled();
  EXPECT_GT(sent_[19], 2 * 30) << "lines from both, at least one a second each";
  EXPECT_EQ(LogLines("too many lines, too fast") > 0, true) << "the flood limit was reached";
  std::cout << "a busy chat: " << sent_[19] << " lines to the client, at most " << mostWaiting_
            << " waiting in its ring\n";
}

// On a loaded machine, where the client's pump ticks at 52 ms (about 19.2 packets a second
// at best, a little below the 19.5 measured on a busy machine), the server's pacing rule
// lets out 10,000 chat lines, given one at a time or a hundred at a time whenever it has
// sent the last: the client takes every one and its ring never fills.
class TenThousandLines : public ClientAgainstPacedServer,
                         public ::testing::WithParamInterface<int> {};

TEST_P(TenThousandLines, AtTheRulesOwnRateOnALoadedMachine) {
  platform.timerLatenessMs = 2;
  Start({"--computer-chat", "off"});
  std::optional<std::uint16_t> tag;
  watch_ = [&](const pacing::ServerOutput& output) {
    for (const auto& send : output.sends)
      if (connection_ && send.connection == *connection_ && send.bytes[3] == 18)
        tag = static_cast<std::uint16_t>(send.bytes[260] | send.bytes[261] << 8);
  };
  RunUntil([&] { return handled_[20] >= 4; }, 10'000);
  ASSERT_TRUE(tag.has_value()) << "the client logged in";
  RunUntil([] { return false; }, 1'000);

  constexpr int kLines = 10'000;
  pacing::PaceRule rule;
  int queued = 0;
  while (!core.ended() && (queued < kLines || !rule.idle())) {
    if (rule.idle() && queued < kLines) {
      std::vector<std::vector<std::uint8_t>> event;
      for (int i = 0; i < GetParam(); ++i, ++queued)
        event.push_back(pacing::ChatLineBytes(0, "line " + std::to_string(queued), *tag));
      rule.queue(event);
    }
    for (const std::vector<std::uint8_t>& bytes : rule.release(platform.now())) {
      platform.serverSends(platform.now(), bytes);
      ++sent_[19];
    }
    Step();
  }
  // The last burst takes the client up to a hundred ticks.
  RunUntil([&] { return handled_[19] == kLines; }, 30'000);
  ExpectEverythingHandled();
  EXPECT_EQ(handled_[19], kLines);
  std::cout << "ten thousand lines, " << GetParam() << " at a time: taken in "
            << platform.now() / 1000 << " s, at most " << mostWaiting_ << " waiting in the ring\n";
}

INSTANTIATE_TEST_SUITE_P(Bursts, TenThousandLines, ::testing::Values(1, 100),
                         [](const auto& param) {
                           return param.param == 1 ? std::string("OneAtATime")
                                                   : std::string("AHundredAtATime");
                         });

struct Churn {
  const char* name;
  // From ever new addresses, so that the server's login limit per address does not help.
  bool newAddresses;
};

void PrintTo(const Churn& churn, std::ostream* os) {
  *os << churn.name;
}

class LoginChurn : public ClientAgainstPacedServer, public ::testing::WithParamInterface<Churn> {
 protected:
  // A raw connection that logs in as `name`; its seat mask, 0 if refused.
  std::uint8_t LogIn(std::uint32_t connection, const std::string& name) {
    std::vector<std::uint8_t> login(kPacketSize, 0);
    login[3] = 18;
    std::copy(name.begin(), name.end(), login.begin() + 16);
    login[32] = 'x';  // a verification string
    const pacing::ServerOutput output = server_->receive(connection, login);
    Apply(output);
    for (const auto& send : output.sends)
      if (send.connection == connection && send.bytes[3] == 18 && send.bytes[15] == 1)
        return send.bytes[6];
    return 0;
  }

  void ReadyOrLeave(std::uint32_t connection, std::uint8_t seatMask, bool ready) {
    std::vector<std::uint8_t> packet(kPacketSize, 0);
    packet[3] = 16;
    packet[6] = seatMask;
    packet[15] = ready ? 1 : 0;
    Apply(server_->receive(connection, packet));
  }

  // Another person sits down at the free seat and says ready, the client having said so
  // already: how long until the client has taken the deal. The person then reports each
  // deal shown (the server's clocks play for it) and leaves once the hand is settled.
  std::int64_t TimeToDeal(const std::string& peer) {
    const int dealsBefore = handled_[1];
    const int settledBefore = server_->handsSettled();
    const std::uint32_t bob = server_->open(peer);
    const std::uint8_t mask = LogIn(bob, "bob");
    EXPECT_NE(mask, 0) << "bob is seated";
    bool dealt = false;
    watch_ = [&, bob](const pacing::ServerOutput& output) {
      for (const auto& send : output.sends)
        dealt = dealt || (send.connection == bob && send.bytes[3] == 1);
    };
    RunUntil([] { return false; }, 500);
    const std::int64_t ready = platform.now();
    ReadyOrLeave(bob, mask, true);
    RunUntil([&] { return handled_[1] > dealsBefore; }, 120'000);
    EXPECT_GT(handled_[1], dealsBefore) << "the client was dealt";
    const std::int64_t took = platform.now() - ready;
    RunUntil([&] { return dealt; }, 10'000);
    std::vector<std::uint8_t> shown(kPacketSize, 0);
    shown[3] = 2;
    shown[6] = mask;
    shown[8] = 3;
    Apply(server_->receive(bob, shown));
    RunUntil([&] { return server_->handsSettled() > settledBefore; }, 3'600'000);
    EXPECT_GT(server_->handsSettled(), settledBefore) << "the hand was played out";
    watch_ = nullptr;
    RunUntil([] { return false; }, 3'000);
    ReadyOrLeave(bob, mask, false);
    server_->close(bob);
    return took;
  }
};

// Beside a seated client, a peer connects, logs in, leaves and hangs up twenty times every
// 10 ms for 30 s. The client's next deal comes within a second of the time it takes with
// no churn, and the client takes every packet it was sent.
TEST_P(LoginChurn, LeavesTheSeatedClientsPaceAlone) {
  Start({"--people", "2", "--auto-threshold", "1", "--quiet"});
  RunUntil([&] { return handled_[18] == 1; }, 5'000);
  ASSERT_EQ(handled_[18], 1) << "the client logged in";
  RunUntil([] { return false; }, 1'000);
  PressStartButton(ctx);
  RunUntil([] { return false; }, 1'000);
  const std::int64_t normal = TimeToDeal("10.0.0.2:40000");
  ASSERT_EQ(server_->handsSettled(), 1);
  PressStartButton(ctx);
  RunUntil([] { return false; }, 1'000);

  const int sentBefore = [&] {
    int n = 0;
    for (const auto& [type, count] : sent_) n += count;
    return n;
  }();
  int cycles = 0;
  int seated = 0;
  const std::int64_t begin = platform.now();
  while (platform.now() < begin + 30'000 && !core.ended()) {
    for (int i = 0; i < 20; ++i, ++cycles) {
      const std::uint32_t churn = GetParam().newAddresses
                                      ? server_->open("10." + std::to_string(1 + cycles / 65536) +
                                                      '.' + std::to_string(cycles / 256 % 256) +
                                                      '.' + std::to_string(cycles % 256) + ":50001")
                                      : server_->open();
      if (const std::uint8_t mask = LogIn(churn, "churn")) {
        ++seated;
        ReadyOrLeave(churn, mask, false);
      }
      server_->close(churn);
    }
    Step();
  }
  const int sentDuringChurn = [&] {
    int n = 0;
    for (const auto& [type, count] : sent_) n += count;
    return n;
  }() - sentBefore;
  ASSERT_FALSE(core.ended()) << core.endReason();
  RunUntil([] { return false; }, 1'000);

  const std::int64_t afterChurn = TimeToDeal("10.0.0.2:40001");
  EXPECT_LE(afterChurn, normal + 1'000)
      << "the deal after the churn, against " << normal << " ms without it";
  EXPECT_GT(seated, GetParam().newAddresses ? 50'000 : 50) << "the churn took the free seat";
  EXPECT_LT(sentDuringChurn, 2 * 30 * 7) << "at most what the pacing lets out, and in practice few";
  EXPECT_EQ(connectionsOpened_, 1);
  ExpectEverythingHandled();
  std::cout << "a login churn (" << GetParam().name << "): " << cycles << " cycles, " << seated
            << " seated, " << sentDuringChurn << " packets to the client meanwhile; its deal "
            << afterChurn << " ms after the last ready, " << normal << " ms without churn\n";
}

INSTANTIATE_TEST_SUITE_P(
    Peers, LoginChurn, ::testing::Values(Churn{"one address", false}, Churn{"new addresses", true}),
    [](const auto& param) {
      return std::string(param.param.newAddresses ? "NewAddresses" : "OneAddress");
    });

}  // namespace
}  // namespace quorral::testing
