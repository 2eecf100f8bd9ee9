// Players quitting a game, coins running out and the server closing the table: what the
// user is told, which seats go, and whether the client stays, minimised, or ends.
#include <gtest/gtest.h>

#include "hand_fixture.h"
#include "media/dialogs.h"
#include "seated_fixture.h"

namespace quorral::testing {
namespace {

// Quit kinds read from field 15 of the quit packet; kinds 0 and 2 leave the table as it was, as
// the test with cases below shows.
constexpr std::uint8_t kQuitOne = 1, kCoinShortage = 3;

// Type 16 carries the seats still present in field 6 and the kind in field 15; callers pass 15
// minus the bits of the seats that left, so 15 - kTop says only Top went and 15 names nobody.
Packet QuitPacket(std::uint8_t kind, std::uint8_t present) {
  return ServerPacket(16, {{6, present}, {15, kind}});
}

// The server's text goes GBK-encoded into the packet, and the client shows it unchanged as the
// notice.
Packet TableClosedPacket(const Text& text) {
  Packet packet = ServerPacket(22);
  packet.setBytes({16, 200}, gbk::encode(text));
  return packet;
}

class SessionEndTest : public SeatedTest {
 protected:
  void SetUp() override {
    SeatedTest::SetUp();
    // What the table showed while the client let no event in.
    platform.duringSleep = [this](int ms) {
      sleptMs += ms;
      lineWhileAsleep = SystemLine(0);
      tallyWhileAsleep = ctx.Hero.visible;
      boardWhileAsleep = ctx.Score.visible;
      pumpTicksAtSleep = platform.timerFires[TimerId::TimerBong];
    };
  }
  // The 2-second pause let no event in: no pump tick ran from its start to the end of
  // the message's handling.
  void ExpectPausedWithoutEvents() {
    // A total of 2000 means exactly one pause was taken, as no other path in these tests sleeps.
    EXPECT_EQ(sleptMs, 2000);
    EXPECT_EQ(platform.timerFires[TimerId::TimerBong], pumpTicksAtSleep);
  }

  int sleptMs = 0;
  Text lineWhileAsleep;
  bool tallyWhileAsleep = false;
  bool boardWhileAsleep = false;
  // Starts at -1, which no fire count can equal, so a test whose pause never happened fails the
  // tick check.
  int pumpTicksAtSleep = -1;
};

// The parameter says whether the quit arrives during a hand or between hands.
class AnotherPlayerQuits : public SessionEndTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AnotherPlayerQuits, TheTableStaysWithTheNoticeAndOneSeatCleared) {
  const bool handActive = GetParam();
  // Exactly one of the hand and the ready clock is running going in, and both must be stopped
  // afterwards.
  ctx.session.g_bHandActive = handActive;
  ctx.session.readyClockRunning = !handActive;
  const std::int64_t before = platform.now();
  Receive(QuitPacket(kQuitOne, 15 - kTop));

  ASSERT_FALSE(core.ended()) << core.endReason();
  ExpectPausedWithoutEvents();
  // The pause runs on the fake clock, so the time moved on by exactly its length.
  EXPECT_EQ(platform.now() - before, 2000);
  EXPECT_FALSE(ctx.session.g_bHandActive);
  EXPECT_FALSE(ctx.session.readyClockRunning);
  // Only Cara's seat is cleared; the table stays up with the notice over it.
  EXPECT_TRUE(ctx.MainForm.Nid[2].text.empty());
  EXPECT_TRUE(ctx.seating.profiles[2].displayName.empty());
  EXPECT_TRUE(ctx.rules.g_Players[2].Name.empty());
  EXPECT_FALSE(ctx.MainForm.Nid[1].text.empty());
  EXPECT_FALSE(ctx.MainForm.Nid[3].text.empty());
  // Down from the fixture's four seated players.
  EXPECT_EQ(ctx.session.seatedCount, 3);
  EXPECT_FALSE(ctx.session.g_bTableCleared);
  EXPECT_EQ(SystemLine(0), u"Cara退出了游戏！ 9:5:7");
  EXPECT_TRUE(tallyWhileAsleep);
  EXPECT_TRUE(ctx.frmOtherExit.visible);
  EXPECT_EQ(ctx.frmOtherExit.Label1.text, u"玩家Cara退出了游戏！游戏结束！");
  EXPECT_FALSE(ctx.MainForm.minimised);
  // No lobby restore and a live socket: the client stays at the table.
  EXPECT_EQ(lobbyRestores(), 0);
  EXPECT_EQ(platform.socketState(), SocketState::Connected);
}

INSTANTIATE_TEST_SUITE_P(DuringAHandAndBetweenHands, AnotherPlayerQuits, ::testing::Bool());

// A hidden table keeps the tally window hidden, but the quit notice is still shown.
TEST_F(SessionEndTest, HiddenTableDoesNotShowTheTally) {
  ctx.session.tableHidden = true;
  Receive(QuitPacket(kQuitOne, 15 - kLeft));
  EXPECT_FALSE(ctx.Hero.visible);
  EXPECT_TRUE(ctx.frmOtherExit.visible);
}

// State is not reset between cases, so each case also proves the cases before it changed nothing.
TEST_F(SessionEndTest, QuitMessagesThatNameNobodyChangeNothing) {
  const struct {
    std::uint8_t kind, present;
  } cases[] = {{0, 15 - kTop}, {2, 15 - kTop}, {kQuitOne, 15}, {kCoinShortage, 15}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << int(c.kind) << " present " << int(c.present));
    ctx.session.g_bHandActive = true;
    Receive(QuitPacket(c.kind, c.present));
    EXPECT_FALSE(core.ended());
    EXPECT_TRUE(ctx.session.g_bHandActive);
    EXPECT_EQ(ctx.session.seatedCount, 4);
    EXPECT_FALSE(ctx.frmOtherExit.visible);
    EXPECT_EQ(sleptMs, 0);
  }
}

// Clearing the user's own bit ends the client and drops the connection without any message box.
TEST_F(SessionEndTest, TheUsersOwnQuitClosesTheClient) {
  Receive(QuitPacket(kQuitOne, 15 - kUser));
  EXPECT_TRUE(core.ended());
  EXPECT_NE(platform.socketState(), SocketState::Connected);
  EXPECT_TRUE(platform.messageBoxes.empty());
}

// A spectator ends at any player's quit, with one message box and no notice window.
TEST_F(SessionEndTest, ASpectatorsWatchEndsWhenAPlayerQuits) {
  ctx.session.g_bSpectator = true;
  Receive(QuitPacket(kQuitOne, 15 - kRight));
  EXPECT_TRUE(core.ended());
  ASSERT_EQ(platform.messageBoxes.size(), 1u);
  EXPECT_EQ(platform.messageBoxes[0].text, u"有用户退出，旁观结束！");
}

// Seat mask of the players who ran out, the system line expected during the pause, and the notice
// expected afterwards.
struct ShortageCase {
  std::uint8_t broke;
  const char16_t* line;
  const char16_t* notice;
};

// The seats that ran out of coins, as in "UserAndLeft".
std::string BrokeSeats(std::uint8_t broke) {
  std::string names;
  // The fixed order User, Left, Top, Right also names the parameterised tests, so each case yields
  // a distinct name of letters only.
  for (const auto& [seat, name] : {std::pair{kUser, "User"}, std::pair{kLeft, "Left"},
                                   std::pair{kTop, "Top"}, std::pair{kRight, "Right"}}) {
    if (!(broke & seat)) continue;
    if (!names.empty()) names += "And";
    names += name;
  }
  return names;
}

// googletest finds this overload by argument lookup and uses it to print a failing case.
void PrintTo(const ShortageCase& c, std::ostream* os) {
  *os << BrokeSeats(c.broke) << " short of coins";
}

class CoinShortage : public SessionEndTest, public ::testing::WithParamInterface<ShortageCase> {};

// The line names the user after the other players, while the notice calls the user 您 and joins
// with 以及 when others ran out too.
const ShortageCase kShortageCases[] = {
    {kLeft | kRight, u"玩家Bob，Dan金币不够，退出游戏！",
     u"Bob，Dan的金币不够，退出游戏！游戏结束！"},
    {kUser, u"玩家，alice金币不够，退出游戏！", u"您的金币不够，退出游戏！游戏结束！"},
    {kUser | kLeft, u"玩家Bob，alice金币不够，退出游戏！",
     u"Bob以及您的金币不够，退出游戏！游戏结束！"},
    {kTop | kLeft | kRight, u"玩家Bob，Cara，Dan金币不够，退出游戏！",
     u"Bob，Cara，Dan的金币不够，退出游戏！游戏结束！"},
};

TEST_P(CoinShortage, NamesThePlayersAndTakesTheUserBackToTheLobby) {
  const ShortageCase& c = GetParam();
  ctx.session.g_bHandActive = true;
  Receive(QuitPacket(kCoinShortage, static_cast<std::uint8_t>(15 - c.broke)));

  ASSERT_FALSE(core.ended()) << core.endReason();
  ExpectPausedWithoutEvents();
  EXPECT_EQ(lineWhileAsleep, c.line);
  // The seat is given up: socket closed, lobby restored once and the table minimised.
  EXPECT_EQ(platform.socketState(), SocketState::Closed);
  EXPECT_EQ(lobbyRestores(), 1);
  EXPECT_TRUE(ctx.MainForm.minimised);
  EXPECT_FALSE(ctx.session.g_bHandActive);
  EXPECT_EQ(ctx.session.seatedCount, 0);
  EXPECT_FALSE(ctx.timers.TimerBong.enabled());
  // The notice outlives the tear-down so that it can be read over the lobby.
  EXPECT_TRUE(ctx.frmOtherExit.visible);
  EXPECT_EQ(ctx.frmOtherExit.Label1.text, c.notice);
}

INSTANTIATE_TEST_SUITE_P(Cases, CoinShortage, ::testing::ValuesIn(kShortageCases),
                         [](const auto& test) { return BrokeSeats(test.param.broke); });

// Only the score board stands during the pause; the tally does not, and the tear-down hides the
// board.
TEST_F(SessionEndTest, CoinShortageShowsTheScoreBoardWhileTheTableIsUp) {
  Receive(QuitPacket(kCoinShortage, 15 - kLeft));
  // The board is up during the pause, until the tear-down clears and hides it.
  EXPECT_TRUE(boardWhileAsleep);
  EXPECT_FALSE(tallyWhileAsleep);
  EXPECT_FALSE(ctx.Score.visible);
}

// A spectator's client ends here but still restores the lobby once.
TEST_F(SessionEndTest, ASpectatorsWatchEndsAtACoinShortage) {
  ctx.session.g_bSpectator = true;
  Receive(QuitPacket(kCoinShortage, 15 - kTop));
  EXPECT_TRUE(core.ended());
  EXPECT_EQ(lobbyRestores(), 1);
  ASSERT_EQ(platform.messageBoxes.size(), 1u);
  EXPECT_EQ(platform.messageBoxes[0].text, u"有用户退出，旁观结束！");
}

TEST_F(SessionEndTest, ClosedTableShowsTheServersTextAndGoesBackToTheLobby) {
  ctx.session.g_bHandActive = true;
  Receive(TableClosedPacket(u"本桌已被管理员关闭"));
  ASSERT_FALSE(core.ended()) << core.endReason();
  ExpectPausedWithoutEvents();
  EXPECT_TRUE(tallyWhileAsleep);
  EXPECT_EQ(lobbyRestores(), 1);
  EXPECT_TRUE(ctx.MainForm.minimised);
  EXPECT_EQ(platform.socketState(), SocketState::Closed);
  EXPECT_EQ(ctx.session.seatedCount, 0);
  EXPECT_TRUE(ctx.frmOtherExit.visible);
  EXPECT_EQ(ctx.frmOtherExit.Label1.text, u"本桌已被管理员关闭");
}

TEST_F(SessionEndTest, ClosedTableWithoutALobbyEndsTheClient) {
  // With the lobby window gone there is nothing to go back to, so the client ends.
  platform.removeWindow(u"Harrowmere");
  Receive(TableClosedPacket(u"bye"));
  EXPECT_TRUE(core.ended());
}

TEST_F(SessionEndTest, ClosedTableDuringTheDealStopsTheAnimation) {
  DealFields deal;
  deal.cards = PlainHand();
  // The close lands at 1200 ms, partway through the deal animation.
  platform.serverSends(platform.now() + 10, Bytes(DealPacket(deal)));
  // The animation takes about 2.5 s; the table closes in the middle of it.
  platform.serverSends(platform.now() + 1200, Bytes(TableClosedPacket(u"closed")));
  platform.runFor(6000);

  ASSERT_FALSE(core.ended()) << core.endReason();
  EXPECT_FALSE(ctx.hand.g_bDealing);
  EXPECT_TRUE(ctx.frmOtherExit.visible);
  // Fewer than all 12 cards were shown, so the animation was cut short.
  EXPECT_LT(ctx.hand.g_iDealtShown, 12);
  for (const Packet& p : SentSinceSeated())
    EXPECT_FALSE(p.type() == 2 && p[8] == 3) << "the deal was reported finished";
  // All 33 card picture slots are hidden after the close.
  for (int slot = 0; slot < 33; ++slot) EXPECT_FALSE(ctx.MainForm.cardImage0[slot].visible);
}

}  // namespace
}  // namespace quorral::testing
