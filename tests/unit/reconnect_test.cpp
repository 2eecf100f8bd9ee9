// A connection lost during a hand: the attempts every 3 seconds on the virtual clock,
// the reconnect request, the server's answer, and giving up after 21 attempts.
#include "connect/reconnect.h"

#include <gtest/gtest.h>

#include "connect/leaving.h"
#include "seated_fixture.h"

namespace quorral::testing {
namespace {

constexpr std::uint16_t kTag = 0x0301;  // the tag of every server packet here

class ReconnectTest : public SeatedTest {
 protected:
  void SetUp() override {
    SeatedTest::SetUp();
    ctx.session.g_bHandActive = true;
    ASSERT_EQ(ctx.session.SessionTag, kTag);
  }
  // The server goes away; the pump's link watch notices within two ticks.
  void LoseTheLink() {
    platform.serverCloses(platform.now() + 10);
    platform.runFor(120);
    ASSERT_FALSE(core.ended()) << core.endReason();
    ASSERT_TRUE(ReconnectionRunning(ctx));
    lostAt = platform.now();
  }
  // Packets of the reconnect type the client wrote to the socket.
  std::vector<Packet> ReconnectRequests() const {
    std::vector<Packet> requests;
    for (const Packet& p : SentSinceSeated())
      if (p.type() == 28) requests.push_back(p);
    return requests;
  }
  void Answer(std::uint8_t result) {
    platform.serverSends(platform.now() + 10, Bytes(ServerPacket(29, {{15, result}}, 0x0999)));
    platform.runFor(150);
  }

  std::int64_t lostAt = 0;
};

TEST_F(ReconnectTest, LossBetweenHandsGoesStraightBackToTheLobby) {
  ctx.session.g_bHandActive = false;
  ctx.session.g_bSpectator = true;
  platform.serverCloses(platform.now() + 10);
  platform.runFor(120);
  EXPECT_FALSE(core.ended());
  EXPECT_FALSE(ReconnectionRunning(ctx));
  EXPECT_EQ(lobbyRestores(), 1);
  EXPECT_TRUE(ctx.MainForm.minimised);
}

TEST_F(ReconnectTest, AttemptsComeEveryThreeSecondsAndStopAfterTwentyOne) {
  platform.serverMode = FakePlatform::ServerMode::Refuses;
  LoseTheLink();
  EXPECT_FALSE(ctx.session.g_bLoggedIn);
  EXPECT_TRUE(ctx.timers.TimerKeepAlive.enabled());
  const int connects = platform.connectCount;

  platform.runUntil(lostAt + 2900);
  EXPECT_EQ(platform.connectCount, connects) << "the first attempt waits about 3 s";
  for (int attempt = 1; attempt <= 21; ++attempt) {
    SCOPED_TRACE(attempt);
    platform.runUntil(lostAt + 3000 * attempt + 100);
    EXPECT_EQ(platform.connectCount, connects + attempt);
    EXPECT_EQ(ctx.session.g_iReconnectTries, attempt);
    EXPECT_EQ(SystemLine(0), u"正在重新连接服务器...");
    EXPECT_TRUE(ctx.session.g_bHandActive);
    EXPECT_EQ(lobbyRestores(), 0);
  }
  // The 22nd tick gives up.
  platform.runUntil(lostAt + 66000 + 100);
  ASSERT_FALSE(core.ended()) << core.endReason();
  EXPECT_EQ(platform.connectCount, connects + 21);
  EXPECT_EQ(lobbyRestores(), 1);
  EXPECT_TRUE(ctx.MainForm.minimised);
  EXPECT_FALSE(ReconnectionRunning(ctx));
  EXPECT_FALSE(ctx.timers.TimerCount.enabled());
  EXPECT_TRUE(ctx.frmOtherExit.visible);
  EXPECT_EQ(ctx.frmOtherExit.Label1.text, u"网络已断开,请退出大厅重新登陆游戏");
  EXPECT_TRUE(ReconnectRequests().empty());
  platform.runFor(30000);
  EXPECT_EQ(platform.connectCount, connects + 21);
}

TEST_F(ReconnectTest, AnAttemptSendsTheLoginTurnedIntoTheReconnectRequest) {
  LoseTheLink();
  platform.runUntil(lostAt + 3300);
  const std::vector<Packet> requests = ReconnectRequests();
  ASSERT_EQ(requests.size(), 1u);
  const Packet& request = requests[0];
  EXPECT_EQ(request[260], 0x01);
  EXPECT_EQ(request[261], 0x03);
  EXPECT_EQ(request[16], 'a');
  EXPECT_EQ(request[20], 'e');
  EXPECT_EQ(request[21], 0);
  EXPECT_EQ(request[32], 's');  // the verification string, unchanged
  EXPECT_TRUE(ctx.session.g_bAwaitingLogin);
  EXPECT_TRUE(ctx.session.g_bLinkWatch);
  EXPECT_EQ(ctx.session.LoginPacket, request);
}

TEST_F(ReconnectTest, AcceptedReconnectLogsBackIn) {
  LoseTheLink();
  platform.runUntil(lostAt + 3300);
  Answer(1);
  ASSERT_FALSE(core.ended()) << core.endReason();
  EXPECT_TRUE(ctx.session.g_bLoggedIn);
  EXPECT_TRUE(ctx.session.reconnected);
  EXPECT_FALSE(ctx.session.g_bAwaitingLogin);
  EXPECT_EQ(ctx.MainForm.Sysmsg[0].rows, std::vector<Text>{u"正在重连服务器，请等待...！"});
  EXPECT_TRUE(ctx.MainForm.Sysmsg[1].rows.empty());
  EXPECT_FALSE(ReconnectionRunning(ctx));
  // The answer keeps the session's tag.
  EXPECT_EQ(ctx.session.SessionTag, kTag);
  const int connects = platform.connectCount;
  platform.runFor(10000);
  EXPECT_EQ(platform.connectCount, connects);
}

TEST_F(ReconnectTest, RefusedReconnectEndsTheClientAfterTheBox) {
  LoseTheLink();
  platform.runUntil(lostAt + 3300);
  Answer(0);
  EXPECT_TRUE(core.ended());
  ASSERT_EQ(platform.messageBoxes.size(), 1u);
  EXPECT_EQ(platform.messageBoxes[0].text, u"重连服务器失败，退出后请重新入座！");
  EXPECT_EQ(lobbyRestores(), 1);
}

// A restarted server refuses the request and hangs up. While the refusal's box waits for
// the user, no attempt is made, nothing else is sent and no other notice comes up.
TEST_F(ReconnectTest, RefusalStopsTheAttemptsBeforeItsBoxWaits) {
  LoseTheLink();
  platform.runUntil(lostAt + 3300);
  ASSERT_EQ(ReconnectRequests().size(), 1u);
  const int connects = platform.connectCount;
  const std::size_t sent = platform.sent.size();
  bool attemptsRunning = true;
  platform.whileMessageBoxWaits = [&](const FakePlatform::Box&) {
    attemptsRunning = ReconnectionRunning(ctx) || ctx.timers.TimerCount.enabled() ||
                      ctx.timers.TimerReconnect.enabled();
    // The server hangs up, and no later connection gets through: attempts left running
    // would give up after a minute with a notice of their own.
    platform.serverCloses(platform.now());
    platform.serverMode = FakePlatform::ServerMode::Refuses;
    platform.runFor(120'000);  // the user reads the box for two minutes
  };
  Answer(0);
  EXPECT_FALSE(attemptsRunning);
  EXPECT_EQ(platform.connectCount, connects);
  EXPECT_EQ(platform.sent.size(), sent);
  EXPECT_FALSE(ctx.frmOtherExit.visible) << "a second notice";
  ASSERT_EQ(platform.messageBoxes.size(), 1u);
  EXPECT_EQ(platform.messageBoxes[0].text, u"重连服务器失败，退出后请重新入座！");
  EXPECT_TRUE(core.ended());
  EXPECT_EQ(lobbyRestores(), 1);
}

TEST_F(SeatedTest, ReconnectAnswerWithoutARequestIsIgnored) {
  const Text line = SystemLine(0);
  for (const std::uint8_t result : {0, 1}) {
    SCOPED_TRACE(int(result));
    platform.serverSends(platform.now() + 10, Bytes(ServerPacket(29, {{15, result}})));
    platform.runFor(150);
    ASSERT_FALSE(core.ended()) << core.endReason();
    EXPECT_TRUE(platform.messageBoxes.empty());
    EXPECT_FALSE(ctx.session.reconnected);
    EXPECT_TRUE(ctx.session.g_bLoggedIn);
    EXPECT_EQ(SystemLine(0), line);
  }
}

TEST_F(ReconnectTest, ASecondAnswerToOneRequestIsIgnored) {
  LoseTheLink();
  platform.runUntil(lostAt + 3300);
  Answer(1);
  Answer(0);
  EXPECT_FALSE(core.ended());
  EXPECT_TRUE(platform.messageBoxes.empty());
}

// The connection comes back but the answer does not: the window goes at the next tick
// without counting; when that connection breaks too, the attempts start over from 0.
TEST_F(ReconnectTest, ConnectionBackWithoutAnAnswerAndLostAgainStartsOver) {
  LoseTheLink();
  platform.runUntil(lostAt + 6100);
  EXPECT_FALSE(ReconnectionRunning(ctx));
  EXPECT_EQ(ctx.session.g_iReconnectTries, 1);
  platform.serverCloses(platform.now() + 10);
  platform.runFor(150);
  ASSERT_TRUE(ReconnectionRunning(ctx));
  EXPECT_EQ(ctx.session.g_iReconnectTries, 0);
  platform.runFor(3300);
  EXPECT_EQ(ReconnectRequests().size(), 2u);
}

// The hand's result was already in the ring when the link broke: the pump found the loss
// first and started the attempts, then handled the result. Nothing is left to get back
// into, so the table is left as for a loss between hands — never kept, dead, on screen.
TEST_F(ReconnectTest, HandOverMeanwhileStopsTheAttemptsAndLeavesTheTable) {
  platform.serverMode = FakePlatform::ServerMode::Refuses;
  LoseTheLink();
  platform.runUntil(lostAt + 3100);
  const int connects = platform.connectCount;
  const int restores = lobbyRestores();
  ctx.session.g_bHandActive = false;
  platform.runFor(3000);
  EXPECT_FALSE(ReconnectionRunning(ctx));
  EXPECT_FALSE(ctx.timers.TimerCount.enabled());
  EXPECT_FALSE(core.ended());
  EXPECT_EQ(lobbyRestores(), restores + 1);
  EXPECT_TRUE(ctx.MainForm.minimised);
  EXPECT_EQ(ctx.session.seatedCount, 0);
  EXPECT_TRUE(ctx.frmOtherExit.visible) << "the user is told why the table went";
  EXPECT_EQ(ctx.frmOtherExit.Label1.text, u"已经与服务器断开连接，请重新入座！");
  platform.runFor(10000);
  EXPECT_EQ(platform.connectCount, connects);
}

TEST_F(ReconnectTest, LobbyRequestsDuringTheAttempts) {
  platform.serverMode = FakePlatform::ServerMode::Refuses;
  LoseTheLink();
  platform.runUntil(lostAt + 3100);
  const int attempted = platform.connectCount;
  core.onLobbyMessage(kAskState);
  core.onLobbyMessage(kLeaveWhenFree);
  core.onLobbyMessage(kConnectAgain);  // the attempts already connect again
  EXPECT_EQ(PostedSinceSeated(), (std::vector<int>{1125, 1125}));
  EXPECT_TRUE(ReconnectionRunning(ctx));
  EXPECT_EQ(platform.connectCount, attempted);

  const int connects = platform.connectCount;
  core.onLobbyMessage(kLeaveNow);
  EXPECT_EQ(PostedSinceSeated().back(), 1024);
  EXPECT_FALSE(ReconnectionRunning(ctx));
  EXPECT_EQ(LeavePacketsSent(), 0);
  platform.runFor(10000);
  EXPECT_EQ(platform.connectCount, connects);
  EXPECT_FALSE(core.ended());
}

// Half a packet had arrived when the link broke: it is dropped, so the answer on the new
// connection is read in its frame.
TEST_F(ReconnectTest, PartOfAPacketFromTheLostConnectionIsDropped) {
  std::vector<std::uint8_t> half = Bytes(ServerPacket(19));
  half.resize(100);
  platform.serverSends(platform.now() + 5, half);
  LoseTheLink();
  platform.runUntil(lostAt + 3300);
  Answer(1);
  ASSERT_FALSE(core.ended()) << core.endReason();
  EXPECT_TRUE(ctx.session.g_bLoggedIn);
}

TEST_F(ReconnectTest, ConnectAgainAfterAReconnectionSendsTheReconnectRequest) {
  LoseTheLink();
  platform.runUntil(lostAt + 3300);
  Answer(1);
  const std::int64_t leaveAt = platform.now();
  core.onLobbyMessage(kLeaveNow);
  EXPECT_EQ(LeavePacketsSent(), 1);
  EXPECT_EQ(platform.now() - leaveAt, 800) << "a reconnected session waits longer";

  core.onLobbyMessage(kConnectAgain);
  platform.runFor(200);
  const std::vector<Packet> requests = ReconnectRequests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1][260], 0x01);
  EXPECT_EQ(requests[1][261], 0x03);
  // Its answer is the reconnect answer; a refusal ends the client as after a loss.
  Answer(1);
  EXPECT_TRUE(ctx.session.g_bLoggedIn);
}

}  // namespace
}  // namespace quorral::testing
